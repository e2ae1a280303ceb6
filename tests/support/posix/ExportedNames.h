// The shell command that lists the names a library exports, one a line, sorted.
#pragma once

#include <string>

namespace testing_support {

inline std::string ExportedNamesCommand(const std::string& quotedLibrary) {
  return "nm -D --defined-only " + quotedLibrary + " | awk '{print $3}' | sort";
}

}  // namespace testing_support
