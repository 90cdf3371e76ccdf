#pragma once
// The Gregorian calendar counted in whole days since 1601-01-01, the day a FILETIME value
// of 0 falls on. Inline: the time columns split every value of a report through these.
#include <cstdint>

constexpr int64_t kDaysTo1970 = 134774;  // 1601-01-01 to 1970-01-01

constexpr bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month 1 to 12.
constexpr int DaysInMonth(int year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The day number of a date (1601-01-01 is day 0, earlier dates are negative).
constexpr int64_t DaysFromCivil(int year, int month, int day) {
    // Years taken from March 1, so that the leap day ends each year, in 400-year eras.
    const int64_t y = year - (month <= 2);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + kDaysTo1970;
}

struct CivilDate {
    int Year, Month, Day;
};

// The date of a day number; the inverse of DaysFromCivil.
constexpr CivilDate CivilFromDays(int64_t days) {
    const int64_t z = days - kDaysTo1970 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yearOfEra + era * 400 + (month <= 2)), month, day};
}

// Whether the fields name a time SystemTimeToFileTime takes: 1601 to 30827, a day the
// month has, a time of day within its ranges.
constexpr bool IsValidCalendarTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                   int ms = 0) {
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1) return false;
    if (day > DaysInMonth(year, month)) return false;
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && ms >= 0 &&
           ms < 1000;
}

// The FILETIME value (100 ns units since 1601-01-01) of a valid calendar time taken as it
// is, with no zone conversion: what SystemTimeToFileTime gives.
constexpr uint64_t FileTimeValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                 int ms = 0) {
    const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return static_cast<uint64_t>(seconds * 1000 + ms) * 10000;
}

// 0 Sunday to 6 Saturday, for day numbers from 0 on (1601-01-01 was a Monday).
constexpr int DayOfWeek(int64_t days) { return static_cast<int>((days + 1) % 7); }

static_assert(DaysFromCivil(1601, 1, 1) == 0 && DaysFromCivil(1970, 1, 1) == kDaysTo1970);
static_assert(CivilFromDays(DaysFromCivil(2000, 2, 29)).Day == 29);
static_assert(FileTimeValue(1970, 1, 1) == 116444736000000000ull);
