/*
 * Converts text between single-byte OEM characters and UTF-8 through one table, whose index plus
 * 128 is the OEM byte. One direction looks the byte up directly; the other decodes a code point
 * and searches the table for it. ASCII passes through unchanged both ways.
 */
#include "os/CodePages.h"

#include <cstdint>

namespace os {
namespace {

// Code page 437 from 128 up, as Unicode code points.
constexpr std::uint16_t kOemUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Writes one to three bytes, enough for the table's 16-bit values. For example, 0x20AC becomes E2
// 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The code point of the UTF-8 sequence at i, which advances past it; -1 for a broken one.
long NextCodePoint(const std::string& text, std::size_t& i) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  unsigned char lead = byte(i);
  // A stray continuation byte (0x80 to 0xBF) also gets length 1, and is then told from ASCII by
  // its value and reported as -1.
  int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || i + length > text.size()) {
    ++i;
    return lead < 0x80 ? lead : -1;
  }
  // Keeps the lead byte's payload bits: the mask is 0x1F for two bytes, 0x0F for three and 0x07
  // for four.
  long code = lead & (0x3F >> (length - 1));
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Steps over the lead byte only, so the byte that broke the sequence is read again on its
      // own: C3 41 gives -1 and then 'A'.
      ++i;
      return -1;
    }
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  i += length;
  return code;
}

}  // namespace

std::string OemToAnsi(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      AppendUtf8(out, kOemUpperHalf[byte - 0x80]);
    }
  }
  return out;
}

std::string AnsiToOem(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Moves i on by at least one byte even for broken input, which is what ends this loop.
    long code = NextCodePoint(text, i);
    if (code >= 0 && code < 0x80) {
      out += static_cast<char>(code);
      continue;
    }
    char oem = '?';
    for (int k = 0; k < 128; ++k) {
      // A broken sequence's -1 equals no table entry, so it stays '?'. The bytes C3 A9 decode to
      // 0xE9, found at index 2, and become 0x82.
      if (kOemUpperHalf[k] == code) {
        oem = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += oem;
  }
  return out;
}

}  // namespace os
