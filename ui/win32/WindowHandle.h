// A window of the program as Win32 has it: an HWND.
#pragma once

struct HWND__;

namespace ui {

using TWindowHandle = HWND__*;

}  // namespace ui
