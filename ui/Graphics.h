// Colours, fonts and pictures, drawn on a canvas and shown in picture controls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// 0x00BBGGRR, as the system keeps colours.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
// The system's button-face colour.
inline constexpr TColor clBtnFace = 0xFF00000F;

// The colour a TColor stands for now, with system colours resolved.
TColor ColorToRGB(TColor color);

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = 11;  // pixels
  bool Bold = false;
  TColor Color = clBlack;
};

struct TPoint {
  int X;
  int Y;
};

class TBitmap;

// Draws on a bitmap with a brush for areas and a pen for lines; no smoothing, so a
// 16-colour bitmap keeps its colours.
class TCanvas {
 public:
  TColor BrushColor = clWhite;
  TColor PenColor = clBlack;
  int PenWidth = 1;
  TFont Font;

  void FillRect(int left, int top, int right, int bottom);
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  void Polygon(const std::vector<TPoint>& points);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void TextOut(int x, int y, const std::string& text);
  void SetPixel(int x, int y, TColor color);
  TColor Pixel(int x, int y) const;

 private:
  friend class TBitmap;
  explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
  TBitmap& bitmap_;
  TPoint pen_{0, 0};
};

enum class TPixelFormat { pf4bit, pf32bit };

struct PictureData;

// A bitmap picture. A 4-bit one keeps the sixteen standard colours only.
class TBitmap {
 public:
  TBitmap();
  TBitmap(int width, int height, TPixelFormat format);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  ~TBitmap();

  bool Empty() const;
  int Width() const;
  int Height() const;
  TPixelFormat PixelFormat() const { return format_; }
  TCanvas& Canvas() { return canvas_; }
  // Pixels of this colour are left out where the picture is shown as an icon.
  TColor TransparentColor = clFuchsia;
  bool Transparent = false;

  // Shared with the controls that show it.
  std::shared_ptr<PictureData> Data() const { return data_; }

 private:
  friend class TCanvas;
  PictureData& Writable();
  std::shared_ptr<PictureData> data_;
  TPixelFormat format_ = TPixelFormat::pf32bit;
  TCanvas canvas_;
};

}  // namespace ui
