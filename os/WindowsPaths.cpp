// Backslash paths are Windows' own: only a forward slash needs turning.
#include <algorithm>

#include "os/Paths.h"

namespace os {

std::string ToNativePath(const std::string& path) {
  return path;
}

std::string FromNativePath(const std::string& path) {
  std::string form = path;
  std::replace(form.begin(), form.end(), '/', '\\');
  return form;
}

}  // namespace os
