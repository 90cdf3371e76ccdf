#pragma once
// Calendar times as FILETIME values, and the zone records the time tests pass around.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "settings/Calendar.h"

namespace testsupport {

inline uint64_t ToValue(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

inline FILETIME ToFileTime(uint64_t value) { return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)}; }

// A calendar time as a FILETIME value, without any zone conversion.
inline uint64_t FileTimeOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    EXPECT_TRUE(IsValidCalendarTime(year, month, day, hour, minute, second, ms)) << year << "-" << month << "-" << day;
    return FileTimeValue(year, month, day, hour, minute, second, ms);
}

// Eastern time: UTC-5, daylight saving UTC-4 from the second Sunday of March to the
// first Sunday of November, both at 02:00.
inline TIME_ZONE_INFORMATION NewYorkZone() {
    TIME_ZONE_INFORMATION tz{};
    tz.Bias = 300;
    tz.StandardBias = 0;
    tz.DaylightBias = -60;
    tz.StandardDate = SYSTEMTIME{0, 11, 0, 1, 2, 0, 0, 0};
    tz.DaylightDate = SYSTEMTIME{0, 3, 0, 2, 2, 0, 0, 0};
    wcscpy(tz.StandardName, L"Eastern Standard Time");
    wcscpy(tz.DaylightName, L"Eastern Daylight Time");
    return tz;
}

inline TIME_ZONE_INFORMATION UtcZone() {
    TIME_ZONE_INFORMATION tz{};
    wcscpy(tz.StandardName, L"UTC");
    return tz;
}

}  // namespace testsupport
