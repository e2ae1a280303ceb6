// The bytes of a Windows icon file (.ico) holding a picture at several sizes, as the resource
// compiler takes it for a program's main icon.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/Graphics.h"

namespace app {

// The sizes Windows asks a program's icon for, from the task bar's to Explorer's largest.
inline const std::vector<int> kIconSizes = {16, 20, 24, 32, 40, 48, 64, 256};
// Each image is drawn four times as large (`draw(size * 4, size)`: the drawing's size and the
// size it is drawn for) and scaled down, so that its edges are smooth: each pixel's alpha is
// the share of its sixteen that are not the picture's transparent colour, and its colour the
// mean of those. Images up to 64 pixels are 32-bit bitmaps with their mask, larger ones PNG,
// as Windows keeps them.
std::string IconFile(const std::function<ui::TBitmap(int size, int forSize)>& draw,
                     const std::vector<int>& sizes = kIconSizes);

// The bytes of a PNG image of size x size pixels, RGBA rows from the top.
std::string PngImage(int size, const std::string& rgba);

}  // namespace app
