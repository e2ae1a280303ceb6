// The icon file Explorer shows holds the window's picture, pixel for pixel, at each size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <zlib.h>

#include "app/resources/IconFile.h"
#include "app/resources/Pictures.h"

namespace {

// Copies the bytes out because a field may start at an unaligned offset. The caller must make sure
// that four bytes follow `at`.
std::uint32_t Read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The image's RGBA rows, from the bitmap (bottom-up BGRA) or the PNG of the icon file.
std::string ImageRgba(const std::string& file, std::size_t image, std::size_t bytes, int size) {
  std::string rgba;
  if (file.compare(image, 8, "\x89PNG\r\n\x1A\n") == 0) {
    // One IDAT chunk after the IHDR, as the icon file writes it.
    std::size_t idat = image + 8 + 25;
    std::uint32_t length = __builtin_bswap32(Read32(file, idat));
    EXPECT_EQ(file.compare(idat + 4, 4, "IDAT"), 0);
    uLongf rowsSize = static_cast<uLongf>(size) * (size * 4 + 1);
    std::string rows(rowsSize, '\0');
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &rowsSize,
                         reinterpret_cast<const Bytef*>(file.data() + idat + 8), length),
              Z_OK);
    for (int y = 0; y < size; ++y) rgba += rows.substr(y * (size * 4 + 1) + 1, size * 4);
    return rgba;
  }
  EXPECT_EQ(Read32(file, image + 4), static_cast<std::uint32_t>(size));
  EXPECT_EQ(Read32(file, image + 8), static_cast<std::uint32_t>(2 * size));
  EXPECT_LE(40u + 4u * size * size, bytes);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const char* bgra = file.data() + image + 40 + 4 * ((size - 1 - y) * size + x);
      rgba += {bgra[2], bgra[1], bgra[0], bgra[3]};
    }
  }
  return rgba;
}

// Every size Windows asks for, the large one as PNG; edges smooth (alpha between clear and
// opaque along the disc), the corners clear, the middle opaque, and the disc clear of the
// image's edges.
TEST(IconFile, EachSizeIsSmoothAndTheLargeOneIsPng) {
  const std::string file = app::IconFile(&app::ProgramIconAt);
  const std::vector<int>& sizes = app::kIconSizes;
  ASSERT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
  ASSERT_EQ(file.substr(0, 4), std::string("\0\0\1\0", 4));
  ASSERT_EQ(static_cast<std::size_t>(static_cast<unsigned char>(file[4])), sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const int size = sizes[i];
    SCOPED_TRACE(size);
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(static_cast<unsigned char>(file[entry]), size == 256 ? 0 : size);
    const std::size_t bytes = Read32(file, entry + 8);
    const std::size_t image = Read32(file, entry + 12);
    ASSERT_LE(image + bytes, file.size());
    EXPECT_EQ(file.compare(image, 4, "\x89PNG") == 0, size > 64);
    const std::string rgba = ImageRgba(file, image, bytes, size);
    ASSERT_EQ(rgba.size(), 4u * size * size);
    auto alpha = [&](int x, int y) {
      return static_cast<unsigned char>(rgba[4 * (y * size + x) + 3]);
    };
    int between = 0;
    for (int p = 0; p < size * size; ++p) {
      unsigned char a = static_cast<unsigned char>(rgba[4 * p + 3]);
      between += a > 0 && a < 255 ? 1 : 0;
    }
    EXPECT_GT(between, size / 2) << "smooth edges";
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(size - 1, size - 1), 0);
    EXPECT_EQ(alpha(size / 2, 0), 0) << "the disc touches no edge";
    EXPECT_EQ(alpha(0, size / 2), 0);
    EXPECT_EQ(alpha(size / 2, size / 2), 255);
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
    // At size 32 the disc starts at 14 and the pen is 1 wide, so a change left of or above 13
    // fails.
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
    // At size 32 the middle is 14 + 9 = 23, on the white bar; the second probe, at y = 18, lies
    // above the bar on the red.
    const int middle = left + size * 9 / 16 / 2;
    EXPECT_EQ(remover.Canvas().Pixel(middle, middle), ui::clWhite);
    EXPECT_EQ(remover.Canvas().Pixel(middle, left + (middle - left) / 2), ui::clRed);
  }
}

TEST(IconFile, PicturesThatAreNoIconAreRefused) {
  auto oblong = [](int size, int) {
    return ui::TBitmap(size, size / 2, ui::TPixelFormat::pf32bit);
  };
  EXPECT_THROW(app::IconFile(oblong, {32}), std::invalid_argument);
  EXPECT_THROW(app::IconFile(&app::ProgramIconAt, {512}), std::invalid_argument);
}

}  // namespace
