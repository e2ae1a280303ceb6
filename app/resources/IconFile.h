// The bytes of a Windows icon file (.ico) holding pictures of several sizes, as the resource
// compiler takes it for a program's main icon.
#pragma once

#include <string>
#include <vector>

#include "ui/Graphics.h"

namespace app {

// Each picture becomes one 32-bit image with an alpha channel and a mask; a transparent
// picture's transparent colour is left out. Pictures are square, 1 to 256 pixels.
std::string IconFile(std::vector<ui::TBitmap> pictures);

}  // namespace app
