// The sixteen standard colours that a 4-bit picture keeps.
#pragma once

#include "ui/Graphics.h"

namespace ui {

// The standard colour nearest to a colour.
TColor NearestStandardColor(TColor color);

}  // namespace ui
