// A window of the program as the platform's form of ui has it: an HWND under Win32, a widget
// under Qt.
#pragma once

#ifdef _WIN32
struct HWND__;
#else
class QWidget;
#endif

namespace ui {

#ifdef _WIN32
using TWindowHandle = HWND__*;
#else
using TWindowHandle = QWidget*;
#endif

}  // namespace ui
