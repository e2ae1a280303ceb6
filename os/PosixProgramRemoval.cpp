#include "os/ProgramRemoval.h"

namespace os {

// A running program's file can be deleted at once here.
bool HandOffProgramRemoval(const std::string&, const std::string&) {
  return false;
}

std::optional<int> TakeOutProgramIfAsked(const std::vector<std::string>&) {
  return std::nullopt;
}

}  // namespace os
