/*
 * Keeps pictures as 32-bit device-independent bitmaps that both GDI and plain memory access can
 * reach. Copies of a TBitmap share one PictureData; the canvas calls Writable before drawing,
 * which splits off a copy when others hold it. Each drawing call builds a short-lived CanvasDC
 * with the canvas's pen, brush and font, and SetPixel and Pixel go to the memory directly after a
 * GdiFlush. DrawPicture and IconOf turn a finished picture into screen output and icons.
 */
#include "ui/Graphics.h"
#include "ui/StandardColors.h"

#include <cstring>

#include "os/WindowsText.h"
#include "ui/win32/GraphicsData.h"

namespace ui {
namespace {

// 0x00BBGGRR and the DIB's 0x00RRGGBB, each way.
std::uint32_t ToPixel(TColor color) {
  // Swaps the outer two bytes and drops the top one: 0x112233 becomes 0x332211. FromPixel makes
  // the same swap, so the two undo each other.
  return (color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
TColor FromPixel(std::uint32_t pixel) {
  return (pixel & 0xFF) << 16 | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

// The caller owns the bitmap, and the pixels live only as long as it does. At 32 bits a row needs
// no padding, so pixel (x, y) is at y * width + x. On failure both results are null.
HBITMAP MakeSection(int width, int height, std::uint32_t*& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  pixels = static_cast<std::uint32_t*>(bits);
  return bitmap;
}

// GDI on the bitmap with the canvas's colours, snapped to the sixteen standard colours for a
// 4-bit bitmap; no smoothing anywhere, so the colours stay what they are.
class CanvasDC {
 public:
  CanvasDC(PictureData& picture, const TCanvas& canvas, bool fourBit)
      : dc_(::CreateCompatibleDC(nullptr)) {
    auto snap = [fourBit](TColor color) {
      TColor rgb = ColorToRGB(color);
      return fourBit ? NearestStandardColor(rgb) : rgb;
    };
    previousBitmap_ = ::SelectObject(dc_, picture.bitmap);
    pen_ = ::CreatePen(PS_SOLID, canvas.PenWidth, snap(canvas.PenColor));
    brush_ = ::CreateSolidBrush(snap(canvas.BrushColor));
    // A negative height asks CreateFontW for the height of the characters and not of the whole
    // line cell: a Font.Height of 12 is passed as -12.
    font_ =
        ::CreateFontW(-canvas.Font.Height, 0, 0, 0, canvas.Font.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                      FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      NONANTIALIASED_QUALITY, DEFAULT_PITCH, os::Widen(canvas.Font.Name).c_str());
    previousPen_ = ::SelectObject(dc_, pen_);
    previousBrush_ = ::SelectObject(dc_, brush_);
    previousFont_ = ::SelectObject(dc_, font_);
    ::SetTextColor(dc_, snap(canvas.Font.Color));
    ::SetBkMode(dc_, TRANSPARENT);
  }
  // Pending drawing is finished first, so the pixels are complete for whoever reads them next. The
  // old objects then go back in, because GDI does not delete what is still selected, and a bitmap
  // can be selected into only one device context at a time.
  ~CanvasDC() {
    ::GdiFlush();
    ::SelectObject(dc_, previousFont_);
    ::SelectObject(dc_, previousBrush_);
    ::SelectObject(dc_, previousPen_);
    ::SelectObject(dc_, previousBitmap_);
    ::DeleteObject(font_);
    ::DeleteObject(brush_);
    ::DeleteObject(pen_);
    ::DeleteDC(dc_);
  }
  // A copy would free the same handles twice.
  CanvasDC(const CanvasDC&) = delete;
  CanvasDC& operator=(const CanvasDC&) = delete;
  HDC get() const { return dc_; }
  HBRUSH brush() const { return brush_; }

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HFONT font_;
  HGDIOBJ previousBitmap_, previousPen_, previousBrush_, previousFont_;
};

}  // namespace

PictureData::PictureData(int w, int h) : width(w), height(h) {
  bitmap = MakeSection(w, h, pixels);
  // A failed picture counts as 0 by 0 with no pixels, which TBitmap::Empty reports as empty.
  if (bitmap == nullptr) width = height = 0;
}

// Makes a bitmap of its own and copies the pixels, four bytes each. The flush lets drawing still
// queued on the other bitmap reach its memory before it is read.
PictureData::PictureData(const PictureData& other) : PictureData(other.width, other.height) {
  if (bitmap != nullptr && other.pixels != nullptr) {
    ::GdiFlush();
    std::memcpy(pixels, other.pixels, static_cast<std::size_t>(width) * height * 4);
  }
}

PictureData::~PictureData() {
  if (bitmap != nullptr) ::DeleteObject(bitmap);
}

TColor ColorToRGB(TColor color) {
  // The button face is looked up at each call, so it follows the user's current system colours.
  // Other colours just lose their top byte.
  if (color == clBtnFace) return static_cast<TColor>(::GetSysColor(COLOR_BTNFACE));
  return color & 0xFFFFFF;
}

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : data_(std::make_shared<PictureData>(width, height)), format_(format), canvas_(*this) {
  if (data_->pixels != nullptr) {
    // A new picture starts white, which is the same value in either byte order.
    for (int i = 0; i < width * height; ++i) data_->pixels[i] = 0xFFFFFF;
  }
}

// There must be data here, so callers check Empty first. A reference fetched before this call may
// belong to the shared picture, not the one to draw on.
PictureData& TBitmap::Writable() {
  // The picture is shared with its copies and the controls that show it: drawing takes a
  // copy of its own first.
  if (data_.use_count() > 1) data_ = std::make_shared<PictureData>(*data_);
  return *data_;
}

bool TBitmap::Empty() const {
  return !data_ || data_->pixels == nullptr || data_->width == 0 || data_->height == 0;
}
int TBitmap::Width() const {
  return Empty() ? 0 : data_->width;
}
int TBitmap::Height() const {
  return Empty() ? 0 : data_->height;
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
  if (bitmap_.Empty()) return;
  CanvasDC dc(bitmap_.Writable(), *this, bitmap_.format_ == TPixelFormat::pf4bit);
  RECT area{left, top, right, bottom};
  ::FillRect(dc.get(), &area, dc.brush());
}

// The pen draws the outline and the brush fills the inside, while FillRect uses the brush alone.
// Both leave out the right and bottom coordinates.
void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (bitmap_.Empty()) return;
  CanvasDC dc(bitmap_.Writable(), *this, bitmap_.format_ == TPixelFormat::pf4bit);
  ::Rectangle(dc.get(), left, top, right, bottom);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (bitmap_.Empty()) return;
  CanvasDC dc(bitmap_.Writable(), *this, bitmap_.format_ == TPixelFormat::pf4bit);
  ::Ellipse(dc.get(), left, top, right, bottom);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (bitmap_.Empty() || points.empty()) return;
  CanvasDC dc(bitmap_.Writable(), *this, bitmap_.format_ == TPixelFormat::pf4bit);
  std::vector<POINT> corners;
  for (const TPoint& point : points) corners.push_back({point.X, point.Y});
  ::Polygon(dc.get(), corners.data(), static_cast<int>(corners.size()));
}

void TCanvas::MoveTo(int x, int y) {
  // The position is kept in the canvas, because each drawing call gets a new device context that
  // starts at its own origin.
  pen_ = {x, y};
}

void TCanvas::LineTo(int x, int y) {
  if (!bitmap_.Empty()) {
    CanvasDC dc(bitmap_.Writable(), *this, bitmap_.format_ == TPixelFormat::pf4bit);
    ::MoveToEx(dc.get(), pen_.X, pen_.Y, nullptr);
    ::LineTo(dc.get(), x, y);
  }
  // The pen moves on even when there is nothing to draw on, so later lines start at the same place
  // either way. GDI leaves out a line's last pixel, which the next line then starts with.
  pen_ = {x, y};
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (bitmap_.Empty()) return;
  CanvasDC dc(bitmap_.Writable(), *this, bitmap_.format_ == TPixelFormat::pf4bit);
  std::wstring wide = os::Widen(text);
  ::TextOutW(dc.get(), x, y, wide.c_str(), static_cast<int>(wide.size()));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  // The pixel is written through a raw pointer, so a point outside has to be turned away here; GDI
  // clips only its own drawing.
  if (bitmap_.Empty() || x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return;
  TColor rgb = ColorToRGB(color);
  if (bitmap_.format_ == TPixelFormat::pf4bit) rgb = NearestStandardColor(rgb);
  PictureData& picture = bitmap_.Writable();
  ::GdiFlush();
  // The index uses the picture Writable returned, which may be a new copy.
  picture.pixels[y * picture.width + x] = ToPixel(rgb);
}

TColor TCanvas::Pixel(int x, int y) const {
  // A point outside reads as black, the same as a black pixel inside.
  if (bitmap_.Empty() || x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) {
    return clBlack;
  }
  ::GdiFlush();
  // Reads the shared data as it is; looking at a pixel needs no copy of its own.
  const PictureData& picture = *bitmap_.data_;
  return FromPixel(picture.pixels[y * picture.width + x] & 0xFFFFFF);
}

namespace win32 {

void DrawPicture(HDC dc, int x, int y, int width, int height, const TBitmap& picture) {
  if (picture.Empty()) return;
  std::shared_ptr<PictureData> data = picture.Data();
  HDC source = ::CreateCompatibleDC(dc);
  HGDIOBJ previous = ::SelectObject(source, data->bitmap);
  if (picture.Transparent) {
    // gdi32's own: msimg32 is no known system DLL, and one planted beside the program would
    // be loaded in its place.
    ::GdiTransparentBlt(dc, x, y, width, height, source, 0, 0, data->width, data->height,
                        ColorToRGB(picture.TransparentColor));
  } else {
    // COLORONCOLOR drops or repeats pixels and mixes none, so a resized picture keeps its exact
    // colours. The old mode is put back because the device context belongs to the caller.
    int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, x, y, width, height, source, 0, 0, data->width, data->height, SRCCOPY);
    ::SetStretchBltMode(dc, mode);
  }
  ::SelectObject(source, previous);
  ::DeleteDC(source);
}

// The caller owns the icon and frees it with DestroyIcon; an empty picture gives null.
HICON IconOf(const TBitmap& picture) {
  if (picture.Empty()) return nullptr;
  std::shared_ptr<PictureData> data = picture.Data();
  // The mask leaves out the transparent colour.
  PictureData mask(data->width, data->height);
  // A copy, since transparent pixels are blackened below and the picture itself must not change.
  PictureData colour(*data);
  std::uint32_t clear = ToPixel(ColorToRGB(picture.TransparentColor));
  for (int i = 0; i < data->width * data->height; ++i) {
    bool left = picture.Transparent && (data->pixels[i] & 0xFFFFFF) == clear;
    // White in the mask keeps the screen, and black in the colour bitmap then adds nothing to it,
    // so both are needed for a clear pixel. A mask of 0 shows the picture's own colour.
    mask.pixels[i] = left ? 0xFFFFFF : 0;
    if (left) colour.pixels[i] = 0;
  }
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask.bitmap;
  info.hbmColor = colour.bitmap;
  // CreateIconIndirect copies both bitmaps, so the local ones can be freed on return.
  return ::CreateIconIndirect(&info);
}

}  // namespace win32
}  // namespace ui
