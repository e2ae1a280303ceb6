// What a pending file is on every system: a fresh name of its own, taken only when it is new.
#include <algorithm>
#include <atomic>
#include <random>

#include "unzlib/TargetFolder.h"

namespace unzlib {
namespace {

std::atomic<bool> namedOnly{false};

}  // namespace

void UseNamedPendingFilesOnly(bool only) {
  namedOnly.store(only, std::memory_order_relaxed);
}

bool PendingFile::Create(const Folder& folder) {
  Discard();
  folder_ = folder;
  into_ = folder;
  file_ = namedOnly.load(std::memory_order_relaxed) ? Handle() : CreateUnnamed(folder);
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
