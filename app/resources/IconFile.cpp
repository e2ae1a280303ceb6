/*
 * Turns a drawing callback into the bytes of an icon file, held wholly in memory. For each size,
 * IconFile has the picture drawn enlarged, Smoothed averages it down to RGBA rows from the top,
 * and BitmapImage or PngImage encodes those rows. Only then is the directory written, since its
 * entries need the finished images' lengths and offsets. The icon and bitmap fields are
 * little-endian through Put16 and Put32, while PNG's are big-endian through PutBig32.
 */
#include "app/resources/IconFile.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace app {
namespace {

constexpr int kSamples = 4;  // a side of the square of drawn pixels behind one image pixel
constexpr int kLargestBitmap = 64;

void Put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(value >> 16));
}

void PutBig32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The picture scaled down by kSamples: RGBA rows from the top.
std::string Smoothed(ui::TBitmap& drawn, int size) {
  std::string rgba;
  rgba.reserve(static_cast<std::size_t>(size) * size * 4);
  const ui::TColor clear = ui::ColorToRGB(drawn.TransparentColor);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      unsigned red = 0, green = 0, blue = 0, opaque = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          ui::TColor pixel = drawn.Canvas().Pixel(x * kSamples + sx, y * kSamples + sy);
          // Clear samples add neither colour nor count, so the transparent colour does not tint
          // the picture's edges.
          if (drawn.Transparent && pixel == clear) continue;
          red += pixel & 0xFF;
          green += (pixel >> 8) & 0xFF;
          blue += (pixel >> 16) & 0xFF;
          ++opaque;
        }
      }
      unsigned all = kSamples * kSamples;
      // A pixel with no opaque sample becomes 0, 0, 0, 0, which also avoids dividing by zero.
      rgba += static_cast<char>(opaque == 0 ? 0 : red / opaque);
      rgba += static_cast<char>(opaque == 0 ? 0 : green / opaque);
      rgba += static_cast<char>(opaque == 0 ? 0 : blue / opaque);
      // Rounded to nearest: 8 of 16 samples give (2040 + 8) / 16 = 128, and all 16 give 255. A
      // single one still gives 16, so alpha is 0 only where no sample was opaque, which
      // BitmapImage's mask relies on.
      rgba += static_cast<char>((opaque * 255 + all / 2) / all);
    }
  }
  return rgba;
}

// A BITMAPINFOHEADER of twice the height (colour rows, then mask rows), the colour rows
// bottom-up in BGRA, then the mask's rows, one bit a pixel padded to 32 bits: set where the
// image is wholly clear.
std::string BitmapImage(int size, const std::string& rgba) {
  // Bits rounded up to whole 32-bit words, in bytes: size 20 gives 4, size 40 gives 8.
  const int maskRow = (size + 31) / 32 * 4;
  std::string colour, mask;
  for (int y = size - 1; y >= 0; --y) {
    std::string maskBits(static_cast<std::size_t>(maskRow), '\0');
    for (int x = 0; x < size; ++x) {
      const char* pixel = rgba.data() + 4 * (static_cast<std::size_t>(y) * size + x);
      colour += pixel[2];
      colour += pixel[1];
      colour += pixel[0];
      colour += pixel[3];
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      if (pixel[3] == 0) maskBits[x / 8] = static_cast<char>(maskBits[x / 8] | (0x80 >> (x % 8)));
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

// The length counts the data alone, but the checksum covers the four type letters as well.
void PutChunk(std::string& png, const char* type, const std::string& data) {
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  std::string typed = std::string(type, 4) + data;
  png += typed;
  PutBig32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                 static_cast<uInt>(typed.size()))));
}

}  // namespace

// Expects 4 * size * size bytes in rgba.
std::string PngImage(int size, const std::string& rgba) {
  std::string rows;
  for (int y = 0; y < size; ++y) {
    rows += '\0';  // no filter
    rows += rgba.substr(4 * static_cast<std::size_t>(y) * size, 4 * static_cast<std::size_t>(size));
  }
  // compressBound gives the worst case, so the buffer suffices; compress2 then replaces packedSize
  // with the length used, and the string is cut to it.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("the icon's image could not be compressed");
  }
  packed.resize(packedSize);
  std::string header;
  PutBig32(header, static_cast<std::uint32_t>(size));
  PutBig32(header, static_cast<std::uint32_t>(size));
  // The length is given because the zero bytes would otherwise end the string early.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, plain
  std::string png = "\x89PNG\r\n\x1A\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  return png;
}

std::string IconFile(const std::function<ui::TBitmap(int size, int forSize)>& draw,
                     const std::vector<int>& sizes) {
  std::vector<std::string> images;
  for (int size : sizes) {
    // A directory entry has one byte for each side, so 256 is the most it can express.
    if (size < 1 || size > 256) throw std::invalid_argument("an icon's images are 1 to 256 pixels");
    ui::TBitmap drawn = draw(size * kSamples, size);
    // Smoothed reads exactly this square of pixels.
    if (drawn.Width() != size * kSamples || drawn.Height() != size * kSamples) {
      throw std::invalid_argument("a picture drawn for an icon has the size asked for");
    }
    std::string rgba = Smoothed(drawn, size);
    images.push_back(size > kLargestBitmap ? PngImage(size, rgba) : BitmapImage(size, rgba));
  }
  std::string file;
  Put16(file, 0);
  Put16(file, 1);  // an icon, not a cursor
  Put16(file, static_cast<std::uint16_t>(images.size()));
  // The first image follows the 6-byte header and the 16-byte entries: eight sizes put it at 134.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = sizes[i];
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
  // Same order as the entries and nothing between, or the offsets would point wrongly.
  for (const std::string& image : images) file += image;
  return file;
}

}  // namespace app
