#include <cstdlib>

#include "os/TimeZone.h"

namespace os {

void ReadTimeZoneOnce() {
  // The same zone as an unset TZ: glibc reads it once and does not check the file again.
  if (std::getenv("TZ") == nullptr) ::setenv("TZ", ":/etc/localtime", 0);
}

}  // namespace os
