/*
 * Paints a progress bar with its percentage. SetProgress stores the value and queues a repaint,
 * and GaugeWidget reads the gauge's percentage and colours afresh when it paints. The gauge sets
 * the widget's pointer to itself after construction, and until then nothing is painted.
 */
#include "ui/Gauge.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "ui/qt/GraphicsData.h"

namespace ui {
namespace {

class GaugeWidget : public QWidget {
 public:
  const TGauge* gauge_ = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (gauge_ == nullptr) return;
    QPainter painter(this);
    QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(inside, ToQColor(gauge_->BackColor));
    // Rounds down: a gauge 200 wide has 198 pixels inside, and 33 percent fills 65 of them.
    int filled = inside.width() * gauge_->PercentDone() / 100;
    QRect bar(inside.left(), inside.top(), filled, inside.height());
    painter.fillRect(bar, ToQColor(gauge_->ForeColor));
    if (!gauge_->ShowText) return;
    // The text in the back colour over the bar and in the bar's colour beside it.
    QString text = QString::number(gauge_->PercentDone()) + '%';
    painter.setClipRect(bar);
    painter.setPen(ToQColor(gauge_->BackColor));
    painter.drawText(inside, Qt::AlignCenter, text);
    painter.setClipRect(
        QRect(inside.left() + filled, inside.top(), inside.width() - filled, inside.height()));
    painter.setPen(ToQColor(gauge_->ForeColor));
    painter.drawText(inside, Qt::AlignCenter, text);
  }
};

}  // namespace

TGauge::TGauge(TComponent* owner, TControl* parent) : TControl(owner, parent, new GaugeWidget) {
  static_cast<GaugeWidget*>(Widget())->gauge_ = this;
}

void TGauge::SetProgress(int value) {
  // clamp needs minValue_ to be no greater than maxValue_.
  progress_ = std::clamp(value, minValue_, maxValue_);
  Widget()->update();
}

}  // namespace ui
