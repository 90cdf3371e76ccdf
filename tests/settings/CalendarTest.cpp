// The calendar helper against the system's own conversion, month by month.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "settings/Calendar.h"

namespace {

// Converts a date to a day number: FILETIME ticks of 100 ns divided by 864000000000 ticks per day.
// 1 January 1601 is day 0 and 2 January 1601 is day 1. Returns false when the system rejects the
// date.
bool SystemDay(int year, int month, int day, int64_t& number) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft)) return false;
    const uint64_t value = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    number = static_cast<int64_t>(value / (864000000000ull));
    return true;
}

}  // namespace

TEST(Calendar, AgreesWithTheSystemOnEveryMonth) {
    std::vector<int> years;
    for (int y = 1601; y <= 2500; ++y) years.push_back(y);
    for (int y : {2800, 3000, 4000, 9999, 10000, 30000, 30826}) years.push_back(y);
    for (int year : years) {
        // The leap-year test must agree with February's length.
        EXPECT_EQ(IsLeapYear(year), DaysInMonth(year, 2) == 29) << year;
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(testing::Message() << year << "-" << month);
            const int last = DaysInMonth(year, month);
            int64_t first = 0, lastNumber = 0, next = 0;
            ASSERT_TRUE(SystemDay(year, month, 1, first));
            ASSERT_TRUE(SystemDay(year, month, last, lastNumber));
            // Counted from the next month's first day: Wine's conversion takes a 29 February
            // of any year, so a refused day past the end proves nothing there.
            ASSERT_TRUE(SystemDay(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1, next));
            // The gap between two first days equals the month's length, e.g. 29 for February 2024.
            EXPECT_EQ(next - first, last);
            EXPECT_EQ(DaysFromCivil(year, month, 1), first);
            EXPECT_EQ(DaysFromCivil(year, month, last), lastNumber);
            // Converting the last day's number back must give the same date.
            const CivilDate back = CivilFromDays(lastNumber);
            EXPECT_EQ(back.Year, year);
            EXPECT_EQ(back.Month, month);
            EXPECT_EQ(back.Day, last);
            SYSTEMTIME st;
            // The day number is turned back into ticks, so the system's day of the week (0 is
            // Sunday) can check DayOfWeek.
            const uint64_t value = static_cast<uint64_t>(first) * 864000000000ull;
            FILETIME ft{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
            ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
            EXPECT_EQ(DayOfWeek(first), st.wDayOfWeek);
        }
    }
}
