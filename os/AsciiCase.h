// The one letter-case fold of the whole program: ASCII letters only, never through the C
// locale, so that a Turkish or any other locale does not change what matches (a dotless i
// would otherwise part "SIM" from "sim").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiLowered(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The entry of a folder that a name matches in any letter case, offered the folder's entries
// one by one: of those equal to it ignoring ASCII case, the first in byte order, so that the
// choice is the same on every system and in every run.
class AnyCaseMatch {
 public:
  explicit AnyCaseMatch(std::string_view name) : name_(name) {}
  void Offer(std::string_view entry) {
    if (EqualIgnoringAsciiCase(name_, entry) && (!found_ || Precedes(entry, *found_))) {
      found_ = std::string(entry);
    }
  }
  const std::optional<std::string>& found() const { return found_; }
  // Of two entries equal ignoring case, whether the first is the one to match.
  static bool Precedes(std::string_view a, std::string_view b) { return a < b; }

 private:
  std::string name_;
  std::optional<std::string> found_;
};

}  // namespace os
