// The component's icon is a picture of its own: drawing needs the platform's pictures.
#include <gtest/gtest.h>

#include "TestApplication.h"
#include "ui/Graphics.h"
#include "zip/ZipArch.h"

namespace {

using testing_support::TestApplication;

TEST(Settings, TheIconIsCopiedIntoTheComponentsOwn) {
  TestApplication application;
  zip::TZipArchiver z(&application);
  EXPECT_TRUE(z.SFXIcon().Empty());
  ui::TBitmap icon(32, 32, ui::TPixelFormat::pf4bit);
  z.SetSFXIcon(icon);
  EXPECT_EQ(z.SFXIcon().Width(), 32);
  // Drawing on the icon given leaves the component's copy as it was.
  icon.Canvas().SetPixel(1, 1, ui::clRed);
  ui::TBitmap kept = z.SFXIcon();
  EXPECT_EQ(icon.Canvas().Pixel(1, 1), ui::clRed);
  EXPECT_NE(kept.Canvas().Pixel(1, 1), ui::clRed);
}

}  // namespace
