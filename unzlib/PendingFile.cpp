// What a pending file is on every system: a fresh name of its own, taken only when it is new.
#include <algorithm>
#include <random>

#include "unzlib/TargetFolder.h"

namespace unzlib {

bool IsTemporaryName(const std::string& name) {
  const std::string front = ".unzlib-";
  const std::string back = ".part";
  if (name.size() <= front.size() + back.size() || name.compare(0, front.size(), front) != 0 ||
      name.compare(name.size() - back.size(), back.size(), back) != 0) {
    return false;
  }
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(front.size()),
                     name.end() - static_cast<std::ptrdiff_t>(back.size()),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool PendingFile::Create(const Folder& folder) {
  Discard();
  folder_ = folder;
  file_ = CreateUnnamed(folder);
  if (file_.valid()) return true;
  // Seeded once: a run makes a temporary name for every file it writes.
  static thread_local std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string name = TemporaryName(static_cast<std::uint32_t>(random()));
    bool taken = false;
    Handle file = CreateHeld(folder, name, taken);
    if (file.valid()) {
      file_ = std::move(file);
      temporary_ = name;
      return true;
    }
    if (!taken) return false;
  }
  return false;
}

}  // namespace unzlib
