// The icon file Explorer shows holds the window's picture, pixel for pixel, at each size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/resources/IconFile.h"
#include "app/resources/Pictures.h"

namespace {

std::uint32_t Read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

TEST(IconFile, EachImageIsThePictureWithItsTransparentColourLeftOut) {
  const int sizes[] = {16, 32, 48, 256};
  std::vector<ui::TBitmap> pictures;
  for (int size : sizes) pictures.push_back(app::ProgramIconAt(size));
  const std::string file = app::IconFile(pictures);
  ASSERT_EQ(file.substr(0, 6), std::string("\0\0\1\0\4\0", 6));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(sizes[i]);
    const int size = sizes[i];
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(static_cast<unsigned char>(file[entry]), size == 256 ? 0 : size);
    const std::size_t image = Read32(file, entry + 12);
    ASSERT_LE(image + Read32(file, entry + 8), file.size());
    EXPECT_EQ(Read32(file, image + 4), static_cast<std::uint32_t>(size));
    EXPECT_EQ(Read32(file, image + 8), static_cast<std::uint32_t>(2 * size));
    const std::size_t colour = image + 40;
    const std::size_t mask = colour + 4u * size * size;
    const int maskRow = (size + 31) / 32 * 4;
    ui::TBitmap& picture = pictures[i];
    int clear = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int row = size - 1 - y;  // bottom-up
        const std::uint32_t bgra = Read32(file, colour + 4u * (row * size + x));
        const bool masked = (file[mask + row * maskRow + x / 8] & (0x80 >> (x % 8))) != 0;
        const ui::TColor pixel = picture.Canvas().Pixel(x, y);
        if (pixel == ui::clFuchsia) {
          ++clear;
          ASSERT_TRUE(masked && bgra == 0) << x << "," << y;
        } else {
          const ui::TColor shown = (bgra & 0xFF) << 16 | (bgra & 0xFF00) | ((bgra >> 16) & 0xFF);
          ASSERT_TRUE(!masked && bgra >> 24 == 0xFF && shown == pixel) << x << "," << y;
        }
      }
    }
    // The round picture's corners are clear, its middle is not.
    EXPECT_GT(clear, size * size / 10);
    EXPECT_LT(clear, size * size / 2);
  }
  EXPECT_EQ(app::ProgramIcon().Width(), 32);
}

// The remover looks like a remover: the program's picture, with a red disc and its white bar
// at the lower right, and nothing else changed.
TEST(IconFile, TheRemoversPictureIsTheProgramsWithARemovalMark) {
  for (int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    ui::TBitmap program = app::ProgramIconAt(size);
    ui::TBitmap remover = app::RemoverIconAt(size);
    // The mark's disc: its nine sixteenths of the picture, its pen's width around.
    const int left = size - size * 9 / 16;
    const int pen = std::max(1, size / 32);
    int changed = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (program.Canvas().Pixel(x, y) == remover.Canvas().Pixel(x, y)) continue;
        ++changed;
        EXPECT_TRUE(x >= left - pen && y >= left - pen) << x << "," << y;
      }
    }
    EXPECT_GT(changed, size * size / 8);
    const int middle = left + size * 9 / 16 / 2;
    EXPECT_EQ(remover.Canvas().Pixel(middle, middle), ui::clWhite);
    EXPECT_EQ(remover.Canvas().Pixel(middle, left + (middle - left) / 2), ui::clRed);
  }
}

TEST(IconFile, PicturesThatAreNoIconAreRefused) {
  EXPECT_THROW(app::IconFile({ui::TBitmap(32, 16, ui::TPixelFormat::pf32bit)}),
               std::invalid_argument);
  EXPECT_THROW(app::IconFile({ui::TBitmap(512, 512, ui::TPixelFormat::pf32bit)}),
               std::invalid_argument);
}

}  // namespace
