// The shell command that lists the names a DLL exports, one a line, sorted: the name table of
// its export directory, as the host's mingw objdump prints it.
#pragma once

#include <string>

namespace testing_support {

inline std::string ExportedNamesCommand(const std::string& quotedLibrary) {
  return "x86_64-w64-mingw32-objdump -p " + quotedLibrary +
         " | sed -n '/^\\[Ordinal\\/Name Pointer\\] Table/,/^$/p' | tail -n +2 |"
         " awk 'NF {print $NF}' | sort";
}

}  // namespace testing_support
