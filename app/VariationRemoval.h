// Taking the variation's sections out of Aircraft.cfg: the copies in the sections fltsim.1,
// fltsim.2, ... up to the first section without keys, and the sections after them, up to that
// gap, numbered down so that no gap is left. Only the number in a section line changes; every
// other byte of the file stays.
#pragma once

#include <string>
#include <vector>

namespace app {

struct InstalledCopy {
  int number = 0;       // of its section fltsim.N
  std::string texture;  // its texture= value as read; empty when it has none
};

struct VariationRemoval {
  std::vector<InstalledCopy> copies;  // in section order; none when nothing is installed
  std::string text;                   // the file without them
  int renumbered = 0;                 // sections after them, numbered down
  // The texture= values of the sections that stay: their folders are not touched.
  std::vector<std::string> keptTextures;
};

VariationRemoval PlanRemoval(const std::string& text, const std::string& variation);

}  // namespace app
