// Names in a sentence: "a", "a and b", "a, b and c".
#pragma once

#include <string>
#include <vector>

namespace app {

inline std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return text;
}

// The first `shown` of them, and how many more: "a, b, c and 10 more".
inline std::string ListedFirst(const std::vector<std::string>& names, std::size_t shown) {
  if (names.size() <= shown) return Listed(names);
  std::vector<std::string> first(names.begin(), names.begin() + static_cast<long>(shown));
  first.push_back(std::to_string(names.size() - shown) + " more");
  return Listed(first);
}

}  // namespace app
