// The program's numbered string resources.
#pragma once

#include <string>

namespace ui {

// The text stored under the id; empty when there is none.
std::string LoadStr(int id);

}  // namespace ui
