// The percentage gauge: a horizontal bar with the percentage reached written in it.
#pragma once

#include "ui/Controls.h"

namespace ui {

class TGauge : public TControl {
 public:
  TGauge(TComponent* owner, TControl* parent);

  int MinValue() const { return minValue_; }
  int MaxValue() const { return maxValue_; }
  void SetMinValue(int value);
  void SetMaxValue(int value);
  // A progress outside the range is set to the nearest bound.
  void SetProgress(int value);
  int Progress() const { return progress_; }
  void AddProgress(int value) { SetProgress(progress_ + value); }
  // Percentage of the range reached, 0 to 100.
  int PercentDone() const;
  bool ShowText = true;
  TColor ForeColor = clNavy;
  TColor BackColor = clWhite;

 private:
  int minValue_ = 0;
  int maxValue_ = 100;
  int progress_ = 0;
};

}  // namespace ui
