// Whether a path names an existing folder or an existing file, and whether a folder takes
// new files.
#pragma once

#include <string>

#include "os/Env.h"

namespace os {

// False for an empty or missing path and for a file.
bool IsExistingFolder(Env& env, const std::string& path);
// False for an empty or missing path and for a folder.
bool IsExistingFile(Env& env, const std::string& path);
// Whether a new file can be made in the folder: one is made there and deleted again. False
// for a folder the system protects or that is read-only, and for a missing one.
bool IsWritableFolder(Env& env, const std::string& folder);
// The names of the files that test makes ("kv7-VAL-write-test-N.tmp").
bool IsWriteProbeName(const std::string& name);

}  // namespace os
