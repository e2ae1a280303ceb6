// Whether the process has a library loaded, without loading it.
#pragma once

#include "os/Windows.h"

#include <filesystem>
#include <string>

namespace testing_support {

inline bool IsLibraryLoaded(const std::string& nativePath) {
  return ::GetModuleHandleW(std::filesystem::path(nativePath).wstring().c_str()) != nullptr;
}

}  // namespace testing_support
