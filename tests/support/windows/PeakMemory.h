// The memory the process holds now, and the most it has held at once.
#pragma once

#include "os/Windows.h"
// After windows.h, which it needs.
#include <psapi.h>

namespace testing_support {

inline PROCESS_MEMORY_COUNTERS MemoryCounters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return {};
  return counters;
}

inline long PeakResidentKiB() {
  return static_cast<long>(MemoryCounters().PeakWorkingSetSize / 1024);
}

// Windows keeps the peak of the whole process: a test that needs its own runs in a process of
// its own, as ctest runs every test.
inline void ForgetPeakResident() {}

inline long ResidentKiB() {
  return static_cast<long>(MemoryCounters().WorkingSetSize / 1024);
}

}  // namespace testing_support
