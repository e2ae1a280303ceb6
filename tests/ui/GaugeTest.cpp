/*
 * Drives a gauge on a form through its range and checks the progress it reports, the percentage
 * worked out from it and the pixels painted for it. The application is declared first in each test
 * because the form takes its address; it is then also destroyed last.
 */
#include <gtest/gtest.h>

#include "Desktop.h"
#include "TestApplication.h"
#include "ui/Form.h"
#include "ui/Gauge.h"

namespace {

TEST(Gauge, AProgressOutsideTheRangeIsSetToTheNearestBound) {
  testing_support::TestApplication application;
  ui::TForm form(&application);
  ui::TGauge gauge(nullptr, &form);
  struct Case {
    int requested;
    int progress;
  } cases[] = {{0, 0}, {36, 36}, {100, 100}, {101, 100}, {-5, 0}, {1000000, 100}};
  for (const Case& c : cases) {
    gauge.SetProgress(c.requested);
    EXPECT_EQ(gauge.Progress(), c.progress) << c.requested;
    EXPECT_EQ(gauge.PercentDone(), c.progress) << c.requested;
  }
  gauge.SetProgress(36);
  gauge.AddProgress(3);
  EXPECT_EQ(gauge.Progress(), 39);
  // 39 + 70 would be 109, so a sum is held to the maximum as well.
  gauge.AddProgress(70);
  EXPECT_EQ(gauge.Progress(), 100);
}

TEST(Gauge, ShowsThePercentageOfItsRange) {
  testing_support::TestApplication application;
  ui::TForm form(&application);
  ui::TGauge gauge(nullptr, &form);
  gauge.SetMaxValue(200);
  gauge.SetProgress(50);
  EXPECT_EQ(gauge.PercentDone(), 25);
  // Raising the minimum above the progress of 50 lifts the progress to 100, which is 0% of the
  // range 100 to 200.
  gauge.SetMinValue(100);
  EXPECT_EQ(gauge.Progress(), 100);
  EXPECT_EQ(gauge.PercentDone(), 0);
}

TEST(Gauge, PaintsTheBarUpToThePercentage) {
  testing_support::TestApplication application;
  ui::TForm form(&application);
  ui::TGauge gauge(nullptr, &form);
  // At 50% of a width of 202 the bar ends near x = 101, well away from both sampled columns, 50
  // and 150.
  gauge.SetBounds(0, 0, 202, 20);
  gauge.ShowText = false;
  gauge.SetProgress(50);
  EXPECT_EQ(testing_support::ShownPixel(gauge.Widget(), 50, 10), ui::clNavy);
  EXPECT_EQ(testing_support::ShownPixel(gauge.Widget(), 150, 10), ui::clWhite);
}

}  // namespace
