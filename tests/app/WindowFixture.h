// The program's two windows, created as the program entry creates them.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "ScopedVariable.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "app/install/MainForm.h"
#include "app/install/welcm.h"

namespace testing_support {

// An aircraft folder with the data folder and an Aircraft.cfg of the base aircraft, made the
// working folder.
class AircraftFolder {
 public:
  static constexpr char kBaseCfg[] =
      "[fltsim.0]\r\ntitle=Kestrow KV-7 D House\r\nsim=kv7mx\r\n\r\n"
      "[fltsim.1]\r\ntitle=Kestrow KV-7 D Northline\r\nsim=kv7mx\r\n";

  // The user's home is the folder too: no Wine prefix of the machine's own is looked into.
  explicit AircraftFolder(const char* cfg = kBaseCfg)
      : here_(folder_.path()), home_("HOME", Utf8(folder_.path())), prefix_("WINEPREFIX", {}) {
    std::filesystem::create_directory(folder_.path() / "kv7-VAL-data");
    if (cfg != nullptr) WriteFile(folder_.path() / "Aircraft.cfg", cfg);
  }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
  WorkingFolder here_;
  ScopedVariable home_;
  ScopedVariable prefix_;
};

class Windows : public ::testing::Test {
 protected:
  Windows() { CreateWindows(application); }

  static void CreateWindows(TestApplication& application) {
    application.CreateForm(app::Form1);
    application.CreateForm(app::Form2);
  }

  AircraftFolder aircraft;
  TestApplication application;
};

// How many colours a picture shows.
inline int ColourCount(ui::TBitmap picture) {
  std::set<ui::TColor> colours;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) colours.insert(picture.Canvas().Pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

// Whether two pictures show the same pixels.
inline bool SamePicture(ui::TBitmap a, ui::TBitmap b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Canvas().Pixel(x, y) != b.Canvas().Pixel(x, y)) return false;
    }
  }
  return true;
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
