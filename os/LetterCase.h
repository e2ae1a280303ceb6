// Names match files and folders in any letter case, as they do on the system the installer
// was written for.
#pragma once

#include <string>

namespace os {

// Resolves a native path component by component: a component that exists as written is
// kept; otherwise the entry of its folder that equals it ignoring ASCII letter case takes
// its place (when several do, the first in byte order, so the choice is the same on every
// run); a component that exists in no case ends the resolving, and the rest stays as
// written, so that a new file or folder is created under the name given.
std::string ResolveLetterCase(const std::string& native);

}  // namespace os
