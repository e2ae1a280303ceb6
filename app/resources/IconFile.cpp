#include "app/resources/IconFile.h"

#include <cstdint>
#include <stdexcept>

namespace app {
namespace {

void Put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(value >> 16));
}

// A BITMAPINFOHEADER of twice the height (colour rows, then mask rows), the colour rows
// bottom-up in BGRA, then the mask's rows, one bit a pixel padded to 32 bits.
std::string IconImage(ui::TBitmap& picture) {
  const int size = picture.Width();
  const int maskRow = (size + 31) / 32 * 4;
  std::string colour, mask;
  for (int y = size - 1; y >= 0; --y) {
    std::string maskBits(maskRow, '\0');
    for (int x = 0; x < size; ++x) {
      ui::TColor pixel = picture.Canvas().Pixel(x, y);
      bool clear = picture.Transparent && pixel == ui::ColorToRGB(picture.TransparentColor);
      colour += static_cast<char>(clear ? 0 : (pixel >> 16) & 0xFF);
      colour += static_cast<char>(clear ? 0 : (pixel >> 8) & 0xFF);
      colour += static_cast<char>(clear ? 0 : pixel & 0xFF);
      colour += static_cast<char>(clear ? 0 : 0xFF);
      if (clear) maskBits[x / 8] = static_cast<char>(maskBits[x / 8] | (0x80 >> (x % 8)));
    }
    mask += maskBits;
  }
  std::string image;
  Put32(image, 40);
  Put32(image, static_cast<std::uint32_t>(size));
  Put32(image, static_cast<std::uint32_t>(size * 2));
  Put16(image, 1);   // planes
  Put16(image, 32);  // bits a pixel
  Put32(image, 0);   // uncompressed
  Put32(image, static_cast<std::uint32_t>(colour.size() + mask.size()));
  Put32(image, 0);
  Put32(image, 0);
  Put32(image, 0);
  Put32(image, 0);
  return image + colour + mask;
}

}  // namespace

std::string IconFile(std::vector<ui::TBitmap> pictures) {
  std::vector<std::string> images;
  for (ui::TBitmap& picture : pictures) {
    if (picture.Width() != picture.Height() || picture.Width() < 1 || picture.Width() > 256)
      throw std::invalid_argument("an icon's pictures are square, 1 to 256 pixels");
    images.push_back(IconImage(picture));
  }
  std::string file;
  Put16(file, 0);
  Put16(file, 1);  // an icon, not a cursor
  Put16(file, static_cast<std::uint16_t>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = pictures[i].Width();
    file += static_cast<char>(size == 256 ? 0 : size);  // 0 stands for 256
    file += static_cast<char>(size == 256 ? 0 : size);
    file += '\0';  // no palette
    file += '\0';
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const std::string& image : images) file += image;
  return file;
}

}  // namespace app
