// The start checks of Aircraft.cfg that the installer and the remover share: the file is there,
// its encoding can be read, and it is the aircraft's.
#pragma once

#include <optional>
#include <string>

#include "os/Env.h"

namespace app {

struct StartFailure {
  std::string message;  // for the box
  std::string status;   // for the installer's status line
};

std::optional<StartFailure> CheckAircraftCfg(os::Env& env);

}  // namespace app
