// One run of the unzip library with its limits chosen: nothing read whole when streamed, only
// the caller's thread when oneThread.
#pragma once

#include "abi/UnzLib.h"

namespace fuzzing {

void RunLibrary(const UnzipParamBlock& block, bool streamed, bool oneThread);
// The same run through the entry point the component calls, as the component calls it.
void RunExported(UnzipParamBlock& block);

}  // namespace fuzzing
