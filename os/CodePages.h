// The OEM code page (437) and the system's ANSI code page (UTF-8 here).
#pragma once

#include <string>

namespace os {

// Each character of 128 and above becomes the same character in the ANSI code page; the
// rest stays as it is.
std::string OemToAnsi(const std::string& text);
// The other way; a character the OEM code page lacks becomes '?'.
std::string AnsiToOem(const std::string& text);

}  // namespace os
