// Whether the process has a library loaded, without loading it.
#pragma once

#include <dlfcn.h>

#include <string>

namespace testing_support {

inline bool IsLibraryLoaded(const std::string& nativePath) {
  void* handle = dlopen(nativePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

}  // namespace testing_support
