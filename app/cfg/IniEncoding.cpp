/*
 * Converts a profile between its bytes on disk and the 8-bit text the program works on. DecodeIni
 * picks the encoding from the first two bytes, and EncodeIni needs that same encoding back to
 * restore the file's form. UTF-16 LE loses its mark on the way in and gets it again on the way
 * out.
 */
#include "app/cfg/IniEncoding.h"

#include <cstdint>

#include "os/Utf8.h"

namespace app {
namespace {

constexpr char kUtf16LeMark[] = "\xFF\xFE";

void AppendUtf16Le(std::string& out, std::uint32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

bool DecodeUtf16Le(const std::string& bytes, std::string& text) {
  // An even length lets unit read the byte at + 1 without a further check.
  if (bytes.size() % 2 != 0) return false;
  auto unit = [&bytes](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  for (std::size_t at = 2; at < bytes.size(); at += 2) {
    std::uint32_t code = unit(at);
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (at + 2 >= bytes.size()) return false;
      std::uint32_t low = unit(at + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Joins a surrogate pair: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // step below skips the low half.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    }
    os::AppendUtf8(text, code);
  }
  return true;
}

// The text is the program's own UTF-8; a byte that starts no character is taken as it stands.
std::string EncodeUtf16Le(const std::string& text) {
  std::string out = kUtf16LeMark;
  // Two bytes of output per byte of text are enough: a four-byte UTF-8 character becomes one
  // surrogate pair, also four bytes.
  out.reserve(2 + text.size() * 2);
  for (std::size_t at = 0; at < text.size();) {
    long code = os::NextCodePoint(text, at);
    // By now at stands past the byte, hence at - 1. The cast to unsigned char keeps 0xE9 as 0xE9
    // where char is signed.
    std::uint32_t unit = code < 0 ? static_cast<unsigned char>(text[at - 1]) : code;
    if (unit >= 0x10000) {
      AppendUtf16Le(out, 0xD800 + ((unit - 0x10000) >> 10));
      AppendUtf16Le(out, 0xDC00 + ((unit - 0x10000) & 0x3FF));
    } else {
      AppendUtf16Le(out, unit);
    }
  }
  return out;
}

}  // namespace

DecodedIni DecodeIni(const std::string& bytes) {
  DecodedIni decoded;
  if (bytes.compare(0, 2, kUtf16LeMark) == 0) {
    decoded.encoding = IniEncoding::Utf16Le;
    // Also drops what was decoded before the error.
    if (!DecodeUtf16Le(bytes, decoded.text)) decoded = {IniEncoding::Unreadable, {}};
    return decoded;
  }
  // 8-bit text never holds a zero byte: this is UTF-16 without its mark, or UTF-16 BE.
  if (bytes.find('\0') != std::string::npos) return {IniEncoding::Unreadable, {}};
  decoded.text = bytes;
  return decoded;
}

std::string EncodeIni(const std::string& text, IniEncoding encoding) {
  return encoding == IniEncoding::Utf16Le ? EncodeUtf16Le(text) : text;
}

}  // namespace app
