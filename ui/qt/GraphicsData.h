// What a picture holds, for the layer's own code.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>

#include "ui/Graphics.h"

namespace ui {

struct PictureData {
  QImage image;
};

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
// A transparent bitmap leaves out the pixels of its transparent colour.
QPixmap ToPixmap(const TBitmap& bitmap);

}  // namespace ui
