// Where the variation goes: set by the main window's start checks, read by the install run.
#pragma once

#include <cstdint>
#include <string>

namespace app {

struct InstallState {
  // N of the section fltsim.N that the install run writes; 1 or more once the scan has ended.
  std::int32_t SlotNumber = 0;
  // The user agreed to overwrite the installed copy in section N.
  bool OverwriteExisting = false;
  // ".\texture.N", the variation's texture folder.
  std::string TexturePath;
};

}  // namespace app
