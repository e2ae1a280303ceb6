#include "ui/StringResources.h"

#include <map>

namespace ui {
namespace {

// The texts the program ships. None of the archive component's messages has one, so its
// own defaults and fallback are what users read.
const std::map<int, std::string>& Table() {
  static const std::map<int, std::string> table;
  return table;
}

}  // namespace

std::string LoadStr(int id) {
  auto found = Table().find(id);
  return found == Table().end() ? std::string() : found->second;
}

}  // namespace ui
