// The most memory the process has held at once.
#pragma once

#include <sys/resource.h>

namespace testing_support {

inline long PeakResidentKiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace testing_support
