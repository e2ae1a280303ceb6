#include "app/find/WineRegistry.h"

#include <cstdint>

#include "os/AsciiCase.h"
#include "os/Utf8.h"

namespace app {
namespace {

// A quoted text of the file from `at` (just past the opening quote) up to its closing quote,
// with Wine's escapes undone: \\ \" \n \r \t \0 and \x with up to four hex digits.
std::string Unquoted(const std::string& text, std::size_t& at) {
  std::string out;
  while (at < text.size() && text[at] != '"') {
    char c = text[at++];
    if (c != '\\' || at >= text.size()) {
      out += c;
      continue;
    }
    char escape = text[at++];
    switch (escape) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '0':
        out += '\0';
        break;
      case 'x': {
        std::uint32_t unit = 0;
        int digits = 0;
        for (; digits < 4 && at < text.size(); ++digits, ++at) {
          char h = os::AsciiLower(text[at]);
          if (h >= '0' && h <= '9') {
            unit = unit * 16 + static_cast<std::uint32_t>(h - '0');
          } else if (h >= 'a' && h <= 'f') {
            unit = unit * 16 + static_cast<std::uint32_t>(h - 'a' + 10);
          } else {
            break;
          }
        }
        os::AppendUtf8(out, unit);
        break;
      }
      default:
        out += escape;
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
    // "Name"="text"; other kinds (dword:, hex:) are no text.
    if (at + 1 >= line.size() || line[at] != '=' || line[at + 1] != '"') return std::nullopt;
    at += 2;
    return Unquoted(line, at);
  }
  return std::nullopt;
}

}  // namespace app
