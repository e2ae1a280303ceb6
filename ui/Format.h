// The formatting routine: "%d", "%.Nd" (at least N digits), "%u", "%x", "%s" and "%%".
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ui {

using FormatArg = std::variant<std::int64_t, std::string>;

// A placeholder without an argument of its kind is left standing as it is.
std::string Format(const std::string& format, const std::vector<FormatArg>& args);

}  // namespace ui
