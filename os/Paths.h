// The boundary between the backslash form used above this layer and native paths.
#pragma once

#include <string>

namespace os {

// ".\kv7-VAL-data\x.zip" -> "./kv7-VAL-data/x.zip"
std::string ToNativePath(const std::string& path);
// "/tmp/a/b" -> "\tmp\a\b"
std::string FromNativePath(const std::string& path);

}  // namespace os
