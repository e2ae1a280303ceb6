#include "app/find/WineRegistry.h"

#include <cstdint>

#include "os/AsciiCase.h"
#include "os/Utf8.h"

namespace app {
namespace {

// Up to four hex digits from `at`, as Wine writes a UTF-16 unit.
std::uint32_t HexUnit(const std::string& text, std::size_t& at) {
  std::uint32_t unit = 0;
  for (int digits = 0; digits < 4 && at < text.size(); ++digits, ++at) {
    char h = os::AsciiLower(text[at]);
    if (h >= '0' && h <= '9') {
      unit = unit * 16 + static_cast<std::uint32_t>(h - '0');
    } else if (h >= 'a' && h <= 'f') {
      unit = unit * 16 + static_cast<std::uint32_t>(h - 'a' + 10);
    } else {
      break;
    }
  }
  return unit;
}

// A quoted text of the file from `at` (just past the opening quote) up to its closing quote,
// with Wine's escapes undone: \\ \" \n \r \t \0 and \x with up to four hex digits, a
// surrogate pair of two \x units one character. A NUL ends the text, as it ends a string
// value for Windows' own calls.
std::string Unquoted(const std::string& text, std::size_t& at) {
  std::string out;
  bool ended = false;
  auto add = [&](char c) {
    if (c == '\0') ended = true;
    if (!ended) out += c;
  };
  while (at < text.size() && text[at] != '"') {
    char c = text[at++];
    if (c != '\\' || at >= text.size()) {
      add(c);
      continue;
    }
    char escape = text[at++];
    switch (escape) {
      case 'n':
        add('\n');
        break;
      case 'r':
        add('\r');
        break;
      case 't':
        add('\t');
        break;
      case '0':
        add('\0');
        break;
      case 'x': {
        std::uint32_t unit = HexUnit(text, at);
        if (unit >= 0xD800 && unit < 0xDC00 && text.compare(at, 2, "\\x") == 0) {
          std::size_t next = at + 2;
          std::uint32_t low = HexUnit(text, next);
          if (low >= 0xDC00 && low < 0xE000) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            at = next;
          }
        }
        if (unit == 0) ended = true;
        if (!ended) os::AppendUtf8(out, unit);
        break;
      }
      default:
        add(escape);
    }
  }
  ++at;  // the closing quote
  return out;
}

}  // namespace

std::optional<std::string> WineRegistryText(const std::string& file, const std::string& key,
                                            const std::string& name) {
  bool inKey = false;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    std::string line = file.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // [Software\\Vendor\\Product] 1600000000: the name's backslashes doubled.
      std::size_t at = 1;
      std::string section;
      while (at < line.size() && line[at] != ']') {
        if (line[at] == '\\' && at + 1 < line.size()) ++at;
        section += line[at++];
      }
      inKey = os::EqualIgnoringAsciiCase(section, key);
      continue;
    }
    if (!inKey || line.size() < 2 || line[0] != '"') continue;
    std::size_t at = 1;
    std::string valueName = Unquoted(line, at);
    if (!os::EqualIgnoringAsciiCase(valueName, name)) continue;
    // "Name"="text", or str(2):"text" for a text with %variables% in it (REG_EXPAND_SZ);
    // other kinds (dword:, hex:) are no text.
    if (at >= line.size() || line[at] != '=') return std::nullopt;
    ++at;
    if (line.compare(at, 7, "str(2):") == 0) at += 7;
    if (at >= line.size() || line[at] != '"') return std::nullopt;
    ++at;
    return Unquoted(line, at);
  }
  return std::nullopt;
}

}  // namespace app
