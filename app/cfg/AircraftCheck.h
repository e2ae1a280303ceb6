// The start checks of Aircraft.cfg that the installer and the remover share: the file is there,
// its encoding can be read, it is the aircraft's, and it may be written.
#pragma once

#include <optional>
#include <string>

#include "os/Env.h"

namespace app {

struct StartFailure {
  std::string message;  // for the box
  std::string status;   // for the installer's status line
};

// program: "installer" or "remover", for the advice of a read-only file.
std::optional<StartFailure> CheckAircraftCfg(os::Env& env, const std::string& program);

}  // namespace app
