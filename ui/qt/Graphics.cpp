/*
 * Keeps a bitmap's pixels in a QImage and draws on them for TCanvas. The canvas holds no painter:
 * a shape or text call returns on an empty bitmap, otherwise takes the image from Writable and
 * builds a CanvasPainter from the pen, brush and font as they are at that moment. On a pf4bit
 * bitmap the colours are snapped before they reach the image, which itself has 32 bits per pixel.
 */
#include "ui/Graphics.h"
#include "ui/StandardColors.h"

#include <QApplication>
#include <QBitmap>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

#include "ui/qt/GraphicsData.h"

namespace ui {
namespace {}  // namespace

// Red sits in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128 and blue 255.
QColor ToQColor(TColor color) {
  TColor rgb = ColorToRGB(color);
  return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color) {
  return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}

QPixmap ToPixmap(const TBitmap& bitmap) {
  // An empty bitmap may have no data at all, so this check must come before Data() is used.
  if (bitmap.Empty()) return QPixmap();
  QPixmap pixmap = QPixmap::fromImage(bitmap.Data()->image);
  if (bitmap.Transparent) {
    // Only pixels of exactly this colour are masked out; a near shade stays visible.
    pixmap.setMask(pixmap.createMaskFromColor(ToQColor(bitmap.TransparentColor)));
  }
  return pixmap;
}

// clBtnFace stands for a colour of the desktop and is looked up at each call, or taken as silver
// before an application object exists. It must be tested before the mask, which cuts off
// everything above the 24 colour bits.
TColor ColorToRGB(TColor color) {
  if (color == clBtnFace) {
    if (QApplication::instance() != nullptr) {
      return FromQColor(QApplication::palette().color(QPalette::Button));
    }
    return clSilver;
  }
  return color & 0xFFFFFF;
}

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : data_(std::make_shared<PictureData>()), format_(format), canvas_(*this) {
  data_->image = QImage(width, height, QImage::Format_RGB32);
  // QImage leaves its pixels uninitialised, so a new bitmap has to be filled.
  data_->image.fill(Qt::white);
}

// Dereferences data_, so callers check Empty first. References taken earlier may point to the
// shared picture rather than the new copy.
PictureData& TBitmap::Writable() {
  // The picture is shared with its copies and the controls that show it: drawing takes a
  // copy of its own first.
  if (data_.use_count() > 1) data_ = std::make_shared<PictureData>(*data_);
  return *data_;
}

bool TBitmap::Empty() const {
  return !data_ || data_->image.isNull();
}
int TBitmap::Width() const {
  return Empty() ? 0 : data_->image.width();
}
int TBitmap::Height() const {
  return Empty() ? 0 : data_->image.height();
}

namespace {

// A painter on the bitmap with the canvas's colours, snapped to the sixteen standard colours
// for a 4-bit bitmap.
class CanvasPainter {
 public:
  CanvasPainter(QImage& image, const TCanvas& canvas, bool fourBit) : painter_(&image) {
    // Smoothed edges would mix in shades between the pen and the background, which a 4-bit bitmap
    // must not hold.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    auto snap = [fourBit](TColor color) {
      TColor rgb = ColorToRGB(color);
      return fourBit ? NearestStandardColor(rgb) : rgb;
    };
    QPen pen(ToQColor(snap(canvas.PenColor)));
    pen.setWidth(canvas.PenWidth);
    painter_.setPen(pen);
    painter_.setBrush(ToQColor(snap(canvas.BrushColor)));
    QFont font(QString::fromStdString(canvas.Font.Name));
    font.setPixelSize(canvas.Font.Height);
    font.setBold(canvas.Font.Bold);
    font.setStyleStrategy(QFont::NoAntialias);
    painter_.setFont(font);
    // Kept aside because QPainter draws text in the pen's colour; TextOut swaps it in for its own
    // painter only.
    fontColor_ = ToQColor(snap(canvas.Font.Color));
  }
  QPainter& operator*() { return painter_; }
  QPainter* operator->() { return &painter_; }
  QColor fontColor() const { return fontColor_; }

 private:
  QPainter painter_;
  QColor fontColor_;
};

}  // namespace

// Right and bottom lie outside the area: 2, 3, 10, 8 fills columns 2 to 9 and rows 3 to 7.
void TCanvas::FillRect(int left, int top, int right, int bottom) {
  if (bitmap_.Empty()) return;
  CanvasPainter painter(bitmap_.Writable().image, *this, bitmap_.format_ == TPixelFormat::pf4bit);
  painter->fillRect(QRect(left, top, right - left, bottom - top), painter->brush());
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (bitmap_.Empty()) return;
  CanvasPainter painter(bitmap_.Writable().image, *this, bitmap_.format_ == TPixelFormat::pf4bit);
  // With a pen one pixel wide, drawRect covers one pixel more than its size, so one is taken off:
  // 2, 3, 10, 8 passes 7 by 4 and outlines the same pixels that FillRect would fill.
  painter->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (bitmap_.Empty()) return;
  CanvasPainter painter(bitmap_.Writable().image, *this, bitmap_.format_ == TPixelFormat::pf4bit);
  painter->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (bitmap_.Empty()) return;
  CanvasPainter painter(bitmap_.Writable().image, *this, bitmap_.format_ == TPixelFormat::pf4bit);
  QPolygon polygon;
  for (const TPoint& point : points) polygon << QPoint(point.X, point.Y);
  painter->drawPolygon(polygon);
}

void TCanvas::MoveTo(int x, int y) {
  pen_ = {x, y};
}

void TCanvas::LineTo(int x, int y) {
  if (!bitmap_.Empty()) {
    CanvasPainter painter(bitmap_.Writable().image, *this, bitmap_.format_ == TPixelFormat::pf4bit);
    painter->drawLine(pen_.X, pen_.Y, x, y);
  }
  // The position moves on even when the bitmap is empty and no line was drawn.
  pen_ = {x, y};
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (bitmap_.Empty()) return;
  CanvasPainter painter(bitmap_.Writable().image, *this, bitmap_.format_ == TPixelFormat::pf4bit);
  painter->setPen(painter.fontColor());
  painter->drawText(QRect(x, y, bitmap_.Width() - x, bitmap_.Height() - y),
                    Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(text.c_str()));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  // Checked before Writable, so a point outside the picture doesn't cost a copy of a shared one.
  if (bitmap_.Empty() || !bitmap_.data_->image.valid(x, y)) return;
  TColor rgb = ColorToRGB(color);
  if (bitmap_.format_ == TPixelFormat::pf4bit) rgb = NearestStandardColor(rgb);
  bitmap_.Writable().image.setPixelColor(x, y, ToQColor(rgb));
}

TColor TCanvas::Pixel(int x, int y) const {
  // A point outside can't be told from a black pixel by the result.
  if (bitmap_.Empty() || !bitmap_.data_->image.valid(x, y)) return clBlack;
  return FromQColor(bitmap_.data_->image.pixelColor(x, y));
}

}  // namespace ui
