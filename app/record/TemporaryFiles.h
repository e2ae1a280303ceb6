// What a run of either program that was cut off leaves behind it: the new copies of
// Aircraft.cfg and of the install records that never took their place (".Aircraft.cfg.XXXXXX"),
// the files of the folder's write test, an update's aside folder that no record names, and the
// unzip library's pending files in the texture folders that records name. Only files of those
// names, only in the aircraft folder and those texture folders.
#pragma once

#include "os/Env.h"

namespace app {

void RemoveTemporaryFiles(os::Env& env);

}  // namespace app
