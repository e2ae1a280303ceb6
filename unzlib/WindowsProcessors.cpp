/*
 * Counts the processors in the process's affinity mask, or gives 1 without one.
 */
#include "os/Windows.h"

#include "unzlib/Processors.h"

namespace unzlib {

unsigned UsableProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) || process == 0) {
    return 1;
  }
  unsigned count = 0;
  // Each step clears the lowest set bit: 1011 takes three.
  for (; process != 0; process &= process - 1) ++count;
  return count;
}

}  // namespace unzlib
