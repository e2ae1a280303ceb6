// What a picture holds in the Win32 form: a top-down 32-bit DIB section that GDI draws on.
#pragma once

#include "os/Windows.h"
// A method of the canvas has the name of a GDI call.
#undef TextOut

#include <cstdint>

#include "ui/Graphics.h"

namespace ui {

struct PictureData {
  PictureData(int width, int height);
  PictureData(const PictureData& other);
  PictureData& operator=(const PictureData&) = delete;
  ~PictureData();

  int width = 0;
  int height = 0;
  HBITMAP bitmap = nullptr;
  // 0x00RRGGBB, row by row from the top.
  std::uint32_t* pixels = nullptr;
};

namespace win32 {

// Draws the picture at x, y; a transparent one leaves out its transparent colour.
// At x, y, stretched to width x height without smoothing.
void DrawPicture(HDC dc, int x, int y, int width, int height, const TBitmap& picture);
// The picture as an icon for a window's title bar; null for an empty one.
HICON IconOf(const TBitmap& picture);

}  // namespace win32
}  // namespace ui
