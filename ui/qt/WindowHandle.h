// A window of the program as the Qt form of ui has it.
#pragma once

class QWidget;

namespace ui {

using TWindowHandle = QWidget*;

}  // namespace ui
