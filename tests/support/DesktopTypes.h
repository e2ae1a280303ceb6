// What a test sees of the screen and does on it as a user, the same for both forms of the
// windows: the keys, a window's frame and place, its font.
#pragma once

#include <string>

namespace testing_support {

enum class Key { Return, Enter, Escape };

// The buttons a window's title bar offers.
struct FrameButtons {
  bool close = false;
  bool minimize = false;
  bool maximize = false;
};

struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int CentreX() const { return left + width / 2; }
  int CentreY() const { return top + height / 2; }
};

// The font a control shows its text in.
struct SeenFont {
  std::string family;
  int pixelSize = 0;
  bool bold = false;
};

enum class ChildKind { Edit, Button, Label };

}  // namespace testing_support
