// The pictures of the windows as the Qt form holds them, for the tests that compare them
// pixel for pixel.
#pragma once

#include <QImage>
#include <QSet>

#include "ui/Graphics.h"
#include "ui/qt/GraphicsData.h"

namespace testing_support {

inline QImage ImageOf(const ui::TBitmap& bitmap) {
  return bitmap.Empty() ? QImage() : bitmap.Data()->image;
}

inline int ColourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

}  // namespace testing_support
