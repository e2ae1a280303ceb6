// The most memory the process has held at once.
#pragma once

#include "os/Windows.h"
// After windows.h, which it needs.
#include <psapi.h>

namespace testing_support {

inline long PeakResidentKiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return -1;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

}  // namespace testing_support
