// Whether a path names an existing folder or an existing file.
#pragma once

#include <string>

#include "os/Env.h"

namespace os {

// False for an empty or missing path and for a file.
bool IsExistingFolder(Env& env, const std::string& path);
// False for an empty or missing path and for a folder.
bool IsExistingFile(Env& env, const std::string& path);

}  // namespace os
