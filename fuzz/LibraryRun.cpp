// The library's run with other limits, through its own seam: apart from the fuzz target,
// whose component headers cannot meet libzip's in one file.
#include "LibraryRun.h"

#include "unzlib/Extraction.h"

// The library's exported entry point, which the component finds by name.
extern "C" std::int32_t UNZ_CALLCONV UnzLibExec(void* block) noexcept;

namespace fuzzing {

void RunLibrary(const UnzipParamBlock& block, bool streamed, bool oneThread) {
  unzlib::Limits limits;
  if (streamed) limits.memoryBound = 0;
  if (oneThread) limits.threads = 1;
  unzlib::Extraction(block, limits).Run();
}

void RunExported(UnzipParamBlock& block) {
  UnzLibExec(&block);
}

}  // namespace fuzzing
