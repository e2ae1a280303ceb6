#include "app/IniEncoding.h"

#include <cstdint>

namespace app {
namespace {

constexpr char kUtf16LeMark[] = "\xFF\xFE";

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendUtf16Le(std::string& out, std::uint32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

bool DecodeUtf16Le(const std::string& bytes, std::string& text) {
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
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    }
    AppendUtf8(text, code);
  }
  return true;
}

// The text is the program's own UTF-8; a byte that starts no character is taken as it stands.
std::string EncodeUtf16Le(const std::string& text) {
  std::string out = kUtf16LeMark;
  out.reserve(2 + text.size() * 2);
  for (std::size_t at = 0; at < text.size();) {
    auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::uint32_t lead = byte(at);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    if (at + length > text.size()) length = 1;
    std::uint32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) code = code << 6 | (byte(at + i) & 0x3F);
    at += length;
    if (code >= 0x10000) {
      AppendUtf16Le(out, 0xD800 + ((code - 0x10000) >> 10));
      AppendUtf16Le(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      AppendUtf16Le(out, code);
    }
  }
  return out;
}

}  // namespace

DecodedIni DecodeIni(const std::string& bytes) {
  DecodedIni decoded;
  // Tested before the search for zero bytes, because a plain letter in UTF-16 has a zero byte too
  // and would make the file unreadable.
  if (bytes.compare(0, 2, kUtf16LeMark) == 0) {
    decoded.encoding = IniEncoding::Utf16Le;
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
