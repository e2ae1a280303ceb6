/*
 * Expands placeholders in one pass from left to right, taking arguments strictly in order.
 * Argument text is copied as it is, so a percent sign inside it is not expanded again.
 */
#include "ui/Format.h"

#include <cctype>
#include <cstdio>

namespace ui {

std::string Format(const std::string& format, const std::vector<FormatArg>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int precision = -1;
    if (j < format.size() && format[j] == '.') {
      precision = 0;
      for (++j; j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])); ++j) {
        precision = precision * 10 + (format[j] - '0');
      }
    }
    char kind = j < format.size() ? format[j] : '\0';
    bool wantsNumber = kind == 'd' || kind == 'u' || kind == 'x';
    bool wantsText = kind == 's';
    if ((!wantsNumber && !wantsText) || next >= args.size() ||
        (wantsNumber && !std::holds_alternative<std::int64_t>(args[next])) ||
        (wantsText && !std::holds_alternative<std::string>(args[next]))) {
      // Only the percent sign is written and no argument is used up; the characters after it
      // follow as plain text. With the single argument "a", "%d %s" gives "%d a".
      out += format[i];
      continue;
    }
    const FormatArg& arg = args[next++];
    if (wantsText) {
      out += std::get<std::string>(arg);
    } else {
      std::int64_t value = std::get<std::int64_t>(arg);
      char buffer[64];
      // The cap of 40 digits keeps the number, its sign and the closing zero within the 64 bytes
      // of the buffer.
      int digits = precision < 0 ? 1 : precision > 40 ? 40 : precision;
      if (kind == 'd') {
        std::snprintf(buffer, sizeof buffer, "%.*lld", digits, static_cast<long long>(value));
      } else if (kind == 'u') {
        // Cut to 32 bits first, so -1 prints as 4294967295 and, with "%x", as ffffffff.
        std::snprintf(buffer, sizeof buffer, "%.*llu", digits,
                      static_cast<unsigned long long>(static_cast<std::uint32_t>(value)));
      } else {
        std::snprintf(buffer, sizeof buffer, "%.*llx", digits,
                      static_cast<unsigned long long>(static_cast<std::uint32_t>(value)));
      }
      out += buffer;
    }
    i = j;
  }
  return out;
}

}  // namespace ui
