/*
 * Converts 64-bit FILETIME values to and from the day-first text "DD-MM-YYYY HH:MM:SS" used in the
 * options, and gives the current local time as such a value. No time-zone conversion takes place
 * in either direction.
 */
#include <windows.h>

#include <cwchar>
#include <cwctype>

#include "settings/Calendar.h"
#include "settings/SearchOptions.h"

namespace {

// A decimal number the way the C runtime reads one: leading white space, an optional
// sign, then digits up to the first other character.
int NumberAt(const wchar_t* text, size_t pos, size_t width) {
    wchar_t part[8] = {};
    size_t n = 0;
    // Copies at most width characters, never more than 7, stopping at the terminator so short text
    // is not read past its end.
    while (n < width && n < 7 && text[pos + n]) {
        part[n] = text[pos + n];
        ++n;
    }
    return static_cast<int>(wcstol(part, nullptr, 10));
}

}  // namespace

void FormatTimeText(OptionTime time, wchar_t* out, int capacity) {
    if (!out || capacity <= 0) return;
    out[0] = 0;
    FILETIME ft{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&ft, &st)) return;
    swprintf(out, capacity, L"%2.2d-%2.2d-%4.4d %2.2d:%2.2d:%2.2d", st.wDay, st.wMonth, st.wYear, st.wHour, st.wMinute,
             st.wSecond);
}

bool ParseTimeText(const wchar_t* text, OptionTime& time) {
    if (!text) return false;
    size_t len = wcslen(text);
    if (len < 10) return false;
    // Day first; the separators may be anything.
    int day = NumberAt(text, 0, 2);
    int month = NumberAt(text, 3, 2);
    int year = NumberAt(text, 6, 4);
    int hour = 0, minute = 0, second = 0;
    const wchar_t* rest = text + 10;
    while (*rest == L' ') ++rest;
    // The time is read only when more than six characters follow the date and its spaces;
    // otherwise it stays midnight.
    if (wcslen(rest) > 6) {
        hour = NumberAt(rest, 0, 2);
        minute = NumberAt(rest, 3, 2);
        second = NumberAt(rest, 6, 2);
    }
    if (!IsValidCalendarTime(year, month, day, hour, minute, second)) return false;
    time = FileTimeValue(year, month, day, hour, minute, second);
    return true;
}

OptionTime CurrentLocalTime() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft)) return 0;
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
