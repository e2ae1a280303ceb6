// The library's run with other limits, through its own seam: apart from the fuzz target,
// whose component headers cannot meet libzip's in one file.
#include "LibraryRun.h"

#include "unzlib/Extraction.h"

namespace fuzzing {

void RunLibrary(const UnzipParamBlock& block, bool streamed, bool oneThread) {
  unzlib::Limits limits;
  if (streamed) limits.memoryBound = 0;
  if (oneThread) limits.threads = 1;
  unzlib::Extraction(block, limits).Run();
}

}  // namespace fuzzing
