// Last-write times in the zip format's packed local date and time.
#pragma once

#include <cstdint>
#include <ctime>

namespace os {

// Date in the high 16 bits (years from 1980, month, day), time in the low 16 bits (hours,
// minutes, seconds / 2). Times before 1980 give 1980-01-01 00:00.
std::int32_t DosDateTimeFromTime(std::time_t time);
// -1 when the packed value is not a valid date and time.
std::time_t TimeFromDosDateTime(std::int32_t dosDateTime);

}  // namespace os
