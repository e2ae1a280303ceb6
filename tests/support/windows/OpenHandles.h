// How many handles the process holds open: its files among them.
#pragma once

#include "os/Windows.h"

namespace testing_support {

inline int OpenHandleCount() {
  DWORD count = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &count);
  return static_cast<int>(count);
}

}  // namespace testing_support
