// The local time zone, read once for the process: every archive entry's date is local time,
// and the C library otherwise looks at the zone's file again for each one it converts.
#pragma once

namespace os {

// Called first thing in main, before any thread starts. Where the zone is the system's own
// (no TZ set), it is named as that file, which the C library then reads once; a TZ the user set
// stays. Nothing to do where the system keeps the zone itself.
void ReadTimeZoneOnce();

}  // namespace os
