// The installer's program-wide state: where the variation goes, set at start and read by the
// install run.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// N of the section fltsim.N that the install run writes; 1 or more once the scan has ended.
extern std::int32_t SlotNumber;
// The user agreed to overwrite the installed copy in section N.
extern bool OverwriteExisting;
// ".\texture.N", the variation's texture folder.
extern std::string TexturePath;

}  // namespace app
