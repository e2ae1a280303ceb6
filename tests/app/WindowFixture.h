// The program's two windows, created as the program entry creates them.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <QWidget>

#include "TestApplication.h"
#include "app/MainForm.h"
#include "app/welcm.h"
#include "ui/GraphicsData.h"

namespace testing_support {

class Windows : public ::testing::Test {
 protected:
  Windows() {
    application.CreateForm(app::Form1);
    application.CreateForm(app::Form2);
  }

  TestApplication application;
};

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

struct Bounds {
  int left, top, width, height;
};

inline void ExpectBounds(const ui::TControl& control, Bounds bounds, const char* name) {
  EXPECT_EQ(control.Left(), bounds.left) << name;
  EXPECT_EQ(control.Top(), bounds.top) << name;
  if (bounds.width >= 0) {
    EXPECT_EQ(control.Width(), bounds.width) << name;
  }
  if (bounds.height >= 0) {
    EXPECT_EQ(control.Height(), bounds.height) << name;
  }
}

}  // namespace testing_support
