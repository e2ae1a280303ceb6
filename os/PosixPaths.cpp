/*
 * Swaps backslashes and slashes one for one, leaving every other byte and the path's length as
 * they were.
 */
#include "os/Paths.h"

#include <algorithm>

namespace os {

std::string ToNativePath(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

std::string FromNativePath(const std::string& path) {
  std::string form = path;
  std::replace(form.begin(), form.end(), '/', '\\');
  return form;
}

}  // namespace os
