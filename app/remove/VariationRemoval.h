// Taking the variation's sections out of Aircraft.cfg: the copies in the sections fltsim.1,
// fltsim.2, ... up to the first number without keys (every section of a number, where a file
// holds two), and the sections after them numbered down so that no gap is left. A copy with a
// trusted install record gives back exactly the lines its install added (and a gap it filled);
// without one its section line, keys and line ends go, and its comments stay. Every other byte
// of the file stays, a byte-order mark too.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/record/InstallRecord.h"

namespace app {

enum class RecordState { None, Trusted, Rejected };

struct InstalledCopy {
  int number = 0;       // of its section fltsim.N
  std::string texture;  // its texture= value as read; empty when it has none
  RecordState recordState = RecordState::None;
  std::optional<InstallRecord> record;  // when trusted
};

struct VariationRemoval {
  std::vector<InstalledCopy> copies;  // in section order; none when nothing is installed
  std::string text;                   // the file without them
  int renumbered = 0;                 // sections after them, numbered down
  // The texture= values of the sections that stay: their folders are not touched.
  std::vector<std::string> keptTextures;
};

// The install record for a texture= value; damaged tells a record that is there but unreadable.
using RecordLookup =
    std::function<std::optional<InstallRecord>(const std::string& texture, bool& damaged)>;

// only: when not 0, just the copy in the first section of that number (an install taken back).
VariationRemoval PlanRemoval(const std::string& text, const std::string& variation,
                             const RecordLookup& records = nullptr, int only = 0);

}  // namespace app
