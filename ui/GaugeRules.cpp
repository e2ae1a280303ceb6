// The gauge's range and percentage, the same on every platform.
#include <algorithm>

#include "ui/Gauge.h"

namespace ui {

void TGauge::SetMinValue(int value) {
  minValue_ = std::min(value, maxValue_);
  SetProgress(progress_);
}

void TGauge::SetMaxValue(int value) {
  maxValue_ = std::max(value, minValue_);
  SetProgress(progress_);
}

int TGauge::PercentDone() const {
  if (maxValue_ == minValue_) return 0;
  return static_cast<int>(100LL * (progress_ - minValue_) / (maxValue_ - minValue_));
}

}  // namespace ui
