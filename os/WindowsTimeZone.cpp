#include "os/TimeZone.h"

namespace os {

// Windows keeps the zone in memory: converting a date reads no file.
void ReadTimeZoneOnce() {}

}  // namespace os
