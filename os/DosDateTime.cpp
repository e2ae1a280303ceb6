/*
 * Packs a local time into 32 bits and unpacks it again, both ways through std::tm. Seconds are
 * halved to fit five bits, so an odd second comes back one lower.
 */
#include "os/DosDateTime.h"

namespace os {
namespace {

bool ToLocalTime(std::time_t time, std::tm& local) {
#ifdef _WIN32
  return localtime_s(&local, &time) == 0;
#else
  return localtime_r(&time, &local) != nullptr;
#endif
}

}  // namespace

std::int32_t DosDateTimeFromTime(std::time_t time) {
  std::tm local{};
  if (!ToLocalTime(time, local) || local.tm_year < 80) {
    // Month 1 and day 1 with year offset 0 and a zero clock, which is 0x00210000.
    return static_cast<std::int32_t>((1u << 5 | 1u) << 16);
  }
  // 2024-03-15 13:45:31 gives the date 44 << 9 | 3 << 5 | 15 = 0x586F and the clock 0x6DAF.
  std::uint32_t date = static_cast<std::uint32_t>(local.tm_year - 80) << 9 |
                       static_cast<std::uint32_t>(local.tm_mon + 1) << 5 |
                       static_cast<std::uint32_t>(local.tm_mday);
  std::uint32_t clock = static_cast<std::uint32_t>(local.tm_hour) << 11 |
                        static_cast<std::uint32_t>(local.tm_min) << 5 |
                        static_cast<std::uint32_t>(local.tm_sec / 2);
  return static_cast<std::int32_t>(date << 16 | clock);
}

std::time_t TimeFromDosDateTime(std::int32_t dosDateTime) {
  // Years from 2044 on set the top bit and make the value negative; unsigned shifts keep the sign
  // out of the fields.
  std::uint32_t packed = static_cast<std::uint32_t>(dosDateTime);
  std::uint32_t date = packed >> 16;
  std::uint32_t clock = packed & 0xFFFF;
  std::tm local{};
  local.tm_year = static_cast<int>((date >> 9) + 80);
  local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>(clock >> 11);
  local.tm_min = static_cast<int>((clock >> 5) & 0x3F);
  local.tm_sec = static_cast<int>((clock & 0x1F) * 2);
  // Leaves it to mktime to decide whether daylight saving time applied then.
  local.tm_isdst = -1;
  // Checked first because mktime would carry such fields over into another date instead of
  // refusing them.
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 ||
      local.tm_min > 59 || local.tm_sec > 59) {
    return -1;
  }
  return std::mktime(&local);
}

}  // namespace os
