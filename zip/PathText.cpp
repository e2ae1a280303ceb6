// Path and text rules of the component that use no component state: backslashes, the texts
// of buffers and the disk numbers of a set.
#include <algorithm>

#include "zip/ZipArch.h"

namespace zip {

std::string WithTrailingBackslash(const std::string& path) {
  if (path.empty() || path.back() == '\\') return path;
  return path + '\\';
}

std::string ToBackslashes(const std::string& text) {
  std::string out = text;
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

std::string TextFromBuffer(const std::uint8_t* buffer, std::int32_t n) {
  if (n <= 0) return std::string();
  std::string text(static_cast<std::size_t>(n), '\0');
  for (std::int32_t i = 0; i < n && buffer[i] != 0; ++i) text[i] = static_cast<char>(buffer[i]);
  return text;
}

std::string DiskNumberText(std::int32_t n) {
  return std::to_string(n + 1001).substr(1, 3);
}

}  // namespace zip
