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

}  // namespace app
