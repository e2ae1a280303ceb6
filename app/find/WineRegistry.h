// A Wine prefix's registry, as Wine keeps it in text files (system.reg for the machine's keys,
// user.reg for the user's): the simulators' own record of their install folders is read from
// there on Linux.
#pragma once

#include <optional>
#include <string>

namespace app {

// The text value `name` of the key in a registry file's text; key names match in any letter
// case, as the registry's do. None when the file holds no such value.
std::optional<std::string> WineRegistryText(const std::string& file, const std::string& key,
                                            const std::string& name);

}  // namespace app
