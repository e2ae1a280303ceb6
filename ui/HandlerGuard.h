// Event handlers run behind this guard: an error that escapes one ends that handler only and
// is shown in the default error report.
#pragma once

#include <functional>

namespace ui {

void RunGuarded(const std::function<void()>& handler);

}  // namespace ui
