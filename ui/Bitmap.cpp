// A bitmap's copies: they share one picture, which the first to draw copies for itself.
#include "ui/Graphics.h"

namespace ui {

TBitmap::TBitmap() : canvas_(*this) {}

TBitmap::TBitmap(const TBitmap& other)
    : TransparentColor(other.TransparentColor),
      Transparent(other.Transparent),
      data_(other.data_),
      format_(other.format_),
      canvas_(*this) {}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this != &other) {
    data_ = other.data_;
    format_ = other.format_;
    TransparentColor = other.TransparentColor;
    Transparent = other.Transparent;
  }
  return *this;
}

TBitmap::~TBitmap() = default;

}  // namespace ui
