// The memory the process holds now, and the most it has held at once.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace testing_support {

inline long PeakResidentKiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The most from now on: the system forgets the peak so far.
inline void ForgetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

inline long ResidentKiB() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace testing_support
