/*
 * Counts the processors in the calling thread's affinity mask, and answers one when it cannot be
 * read.
 */
#include <sched.h>

#include <algorithm>

#include "unzlib/Processors.h"

namespace unzlib {

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
}

}  // namespace unzlib
