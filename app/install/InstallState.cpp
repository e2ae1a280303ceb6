/*
 * Defines three namespace variables that start as zero, false and empty.
 */
#include "app/install/InstallState.h"

namespace app {

std::int32_t SlotNumber = 0;
bool OverwriteExisting = false;
std::string TexturePath;

}  // namespace app
