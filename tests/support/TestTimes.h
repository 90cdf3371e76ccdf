#pragma once
// Calendar times as FILETIME values, and the zone records the time tests pass around.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cwchar>

namespace testsupport {

inline uint64_t ToValue(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

inline FILETIME ToFileTime(uint64_t value) { return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)}; }

// A calendar time as a FILETIME value, without any zone conversion.
inline uint64_t FileTimeOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    st.wMilliseconds = static_cast<WORD>(ms);
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft)) << year << "-" << month << "-" << day;
    return ToValue(ft);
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
