// The number, date, time and time-zone work the program does itself, compared with the
// system's own services over many random values: every text must be the service's.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TempTree.h"
#include "TestTimes.h"
#include "engine/LocalTime.h"
#include "results/DateTimeText.h"
#include "results/Format.h"
#include "results/NumberText.h"
#include "results/ZoneOffsets.h"

using testsupport::FileTimeOf;
using testsupport::Narrow;

namespace {

// ---------------------------------------------------------------- numbers

// Mostly number texts as the formatters make them, now and then one the service reads
// its own way (leading zeros, a bare point, a sign alone) or refuses.
std::wstring RandomNumberText(std::mt19937_64& random) {
    std::wstring text;
    const int shape = static_cast<int>(random() % 20);
    if (random() % 3 == 0) text += L'-';
    if (shape == 0) {
        const wchar_t* odd[] = {L"", L"-", L".", L"007", L".5", L"5.", L"00.50", L" 5", L"5 ", L"+5", L"1e5", L"1,000", L"--1"};
        return odd[random() % (sizeof(odd) / sizeof(odd[0]))];
    }
    // Integer part: often 0, sometimes long enough to overflow a small buffer.
    const int length = shape < 5 ? 1 : 1 + static_cast<int>(random() % (random() % 8 == 0 ? 40 : 12));
    for (int i = 0; i < length; ++i) {
        wchar_t digit = static_cast<wchar_t>(L'0' + random() % 10);
        if (i == 0 && length > 1 && digit == L'0') digit = L'1';
        if (shape < 3) digit = L'0';
        text += digit;
    }
    if (random() % 2) {
        text += L'.';
        const int fraction = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < fraction; ++i) {
            // Nines and fives bring carries and halves.
            const int pick = static_cast<int>(random() % 4);
            text += pick == 0 ? L'9' : pick == 1 ? L'5' : static_cast<wchar_t>(L'0' + random() % 10);
        }
    }
    return text;
}

// An optional "-", an integer part without leading zeros, optionally "." and digits.
bool IsPlainNumber(const std::wstring& text) {
    size_t i = text[0] == L'-' ? 1 : 0;
    const size_t integer = i;
    while (i < text.size() && iswdigit(text[i])) ++i;
    if (i == integer || (i - integer > 1 && text[integer] == L'0')) return false;
    if (i == text.size()) return true;
    if (text[i] != L'.' || i + 1 == text.size()) return false;
    for (++i; i < text.size(); ++i)
        if (!iswdigit(text[i])) return false;
    return true;
}

TEST(LayOutNumber, GivesTheServicesTextForRandomValuesAndRecords) {
    std::mt19937_64 random(20261213);
    const wchar_t* separators[] = {L".", L",", L" ", L"\u00A0", L"'", L"--", L"\u066B", L"abcdefghijklmno"};
    const UINT groupings[] = {0, 1, 2, 3, 3, 4, 9};
    // Locales with different negative signs; the record carries everything else.
    const LCID locales[] = {0x0409, 0x0407, 0x040C, 0x041D, 0x0429, 0x040D, 0x0401, 0x0411};
    int laid = 0, plain = 0, plainLaid = 0;
    for (int i = 0; i < 60000; ++i) {
        NUMBERFMTW format;
        format.NumDigits = static_cast<UINT>(random() % 4 == 0 ? random() % 10 : random() % 4);
        format.LeadingZero = static_cast<UINT>(random() % 2);
        format.Grouping = groupings[random() % (sizeof(groupings) / sizeof(groupings[0]))];
        format.lpDecimalSep = const_cast<wchar_t*>(separators[random() % 8]);
        format.lpThousandSep = const_cast<wchar_t*>(separators[random() % 8]);
        format.NegativeOrder = static_cast<UINT>(random() % 5);
        const LCID locale = locales[random() % (sizeof(locales) / sizeof(locales[0]))];
        wchar_t sign[16] = L"";
        ASSERT_GT(GetLocaleInfoW(locale, LOCALE_SNEGATIVESIGN, sign, 16), 0);
        const int capacity = random() % 4 == 0 ? 4 + static_cast<int>(random() % 40) : 128;
        const std::wstring digits = RandomNumberText(random);
        // Wine's service overruns its own buffer when a long number meets a long separator.
        if (digits.size() > 16 && wcslen(format.lpThousandSep) > 2) format.lpThousandSep = const_cast<wchar_t*>(L",");

        wchar_t ours[160];
        wchar_t theirs[160];
        const int length = LayOutNumber(digits.c_str(), format, sign, ours, capacity);
        const int written = GetNumberFormatW(locale, 0, digits.c_str(), &format, theirs, capacity);
        if (IsPlainNumber(digits) && capacity == 128) {
            ++plain;
            plainLaid += length >= 0;
        }
        if (length < 0) continue;
        ++laid;
        ASSERT_GT(written, 0) << Narrow(digits) << " capacity " << capacity;
        ASSERT_EQ(length, written - 1) << Narrow(digits) << " [" << Narrow(ours) << "] [" << Narrow(theirs) << "] decimals " << format.NumDigits << " lz " << format.LeadingZero << " grouping " << format.Grouping << " order " << format.NegativeOrder << " dec [" << Narrow(format.lpDecimalSep) << "] th [" << Narrow(format.lpThousandSep) << "]";
        ASSERT_EQ(std::wstring(ours), std::wstring(theirs))
            << Narrow(digits) << " decimals " << format.NumDigits << " lz " << format.LeadingZero << " grouping "
            << format.Grouping << " order " << format.NegativeOrder;
    }
    // The service is asked only for the rare values where systems are known to differ.
    EXPECT_GT(laid, 30000);
    EXPECT_GT(plainLaid, plain * 95 / 100) << plainLaid << " of " << plain;
}

TEST(LayOutNumber, WholeNumbersGiveTheServicesText) {
    std::mt19937_64 random(29);
    const UINT groupings[] = {0, 1, 3, 4};
    for (int i = 0; i < 20000; ++i) {
        const uint64_t magnitude = random() >> (random() % 64);
        const bool negative = random() % 4 == 0;
        NUMBERFMTW format = {0, static_cast<UINT>(random() % 2), groupings[random() % 4], const_cast<wchar_t*>(L"."),
                             const_cast<wchar_t*>(random() % 2 ? L"," : L"\u00A0"), static_cast<UINT>(random() % 5)};
        const int capacity = random() % 3 == 0 ? 8 + static_cast<int>(random() % 24) : 32;
        std::wstring digits = std::to_wstring(magnitude);
        if (negative) digits = L"-" + digits;
        wchar_t whole[64], text[64];
        const int a = LayOutWhole(magnitude, negative, format, L"-", whole, capacity);
        const int b = LayOutNumber(digits.c_str(), format, L"-", text, capacity);
        ASSERT_EQ(a, b) << Narrow(digits);
        if (a < 0) continue;
        ASSERT_EQ(std::wstring(whole), std::wstring(text));
        wchar_t theirs[64];
        ASSERT_EQ(GetNumberFormatW(0x0409, 0, digits.c_str(), &format, theirs, capacity), a + 1) << Narrow(digits);
        ASSERT_EQ(std::wstring(whole), std::wstring(theirs));
    }
}

TEST(LayOutNumber, LeavesTheDisputedCasesToTheService) {
    NUMBERFMTW format = {2, 1, 3, const_cast<wchar_t*>(L"."), const_cast<wchar_t*>(L","), 1};
    wchar_t out[64];
    // A negative value that rounds to zero, and zero without leading zero or decimals.
    EXPECT_EQ(LayOutNumber(L"-0.001", format, L"-", out, 64), -1);
    EXPECT_EQ(LayOutNumber(L"-0", format, L"-", out, 64), -1);
    format.LeadingZero = 0;
    format.NumDigits = 0;
    EXPECT_EQ(LayOutNumber(L"0", format, L"-", out, 64), -1);
    EXPECT_EQ(LayOutNumber(L"0.4", format, L"-", out, 64), -1);
    format.NumDigits = 2;
    EXPECT_EQ(LayOutNumber(L"0", format, L"-", out, 64), 3);
    EXPECT_STREQ(out, L".00");
    // Group lists ("3;2") and orders beyond 4 are not laid out here.
    format.Grouping = 32;
    EXPECT_EQ(LayOutNumber(L"1234567", format, L"-", out, 64), -1);
    format.Grouping = 3;
    format.NegativeOrder = 5;
    EXPECT_EQ(LayOutNumber(L"-1", format, L"-", out, 64), -1);
    // Too long for the buffer: the caller asks the service, which fails the same way.
    format.NegativeOrder = 1;
    EXPECT_EQ(LayOutNumber(L"1234567", format, L"-", out, 12), -1);
    EXPECT_EQ(LayOutNumber(L"1234567", format, L"-", out, 13), 12);
    EXPECT_STREQ(out, L"1,234,567.00");
}

// ---------------------------------------------------------------- calendar fields

TEST(SplitFileTime, MatchesFileTimeToSystemTime) {
    std::mt19937_64 random(5);
    std::vector<uint64_t> values = {0, 1, kTicksPerDay - 1, kTicksPerDay, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull,
                                    0xFFFFFFFFFFFFFFFFull, FileTimeOf(2000, 2, 29, 23, 59, 59, 999),
                                    FileTimeOf(2100, 3, 1), FileTimeOf(30827, 12, 31, 23, 59, 59, 999)};
    for (int i = 0; i < 200000; ++i) {
        uint64_t v = random();
        if (i % 2) v >>= 1 + random() % 12;  // more of the usual years
        if (i % 5 == 0) v = v / kTicksPerDay * kTicksPerDay + (random() % 3 == 0 ? 0 : kTicksPerDay - 1 - random() % 20000);
        values.push_back(v);
    }
    for (uint64_t v : values) {
        SYSTEMTIME ours{}, theirs{};
        FILETIME ft = {static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
        const bool made = SplitFileTime(v, ours);
        ASSERT_EQ(made, FileTimeToSystemTime(&ft, &theirs) != 0) << v;
        if (!made) continue;
        ASSERT_EQ(ours.wYear, theirs.wYear) << v;
        ASSERT_EQ(ours.wMonth, theirs.wMonth) << v;
        ASSERT_EQ(ours.wDay, theirs.wDay) << v;
        ASSERT_EQ(ours.wDayOfWeek, theirs.wDayOfWeek) << v;
        ASSERT_EQ(ours.wHour, theirs.wHour) << v;
        ASSERT_EQ(ours.wMinute, theirs.wMinute) << v;
        ASSERT_EQ(ours.wSecond, theirs.wSecond) << v;
        ASSERT_EQ(ours.wMilliseconds, theirs.wMilliseconds) << v;
    }
    EXPECT_EQ(DaysFromCivil(1601, 1, 1), 0);
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 134774);
    EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2);
}

// ---------------------------------------------------------------- time zones

SYSTEMTIME Rule(int month, int dayOfWeek, int week, int hour, int minute = 0, int second = 0, int ms = 0) {
    return SYSTEMTIME{0, static_cast<WORD>(month), static_cast<WORD>(dayOfWeek), static_cast<WORD>(week),
                      static_cast<WORD>(hour), static_cast<WORD>(minute), static_cast<WORD>(second), static_cast<WORD>(ms)};
}

TIME_ZONE_INFORMATION Zone(long bias, long daylightBias, SYSTEMTIME standard, SYSTEMTIME daylight) {
    TIME_ZONE_INFORMATION tz{};
    tz.Bias = bias;
    tz.DaylightBias = daylightBias;
    tz.StandardDate = standard;
    tz.DaylightDate = daylight;
    return tz;
}

struct NamedZone {
    const char* Name;
    TIME_ZONE_INFORMATION Info;
};

std::vector<NamedZone> Zones() {
    return {
        {"New York", Zone(300, -60, Rule(11, 0, 1, 2), Rule(3, 0, 2, 2))},
        {"Sydney", Zone(-600, -60, Rule(4, 0, 1, 3), Rule(10, 0, 1, 2))},
        // Half-hour offsets and a half-hour daylight shift.
        {"Lord Howe", Zone(-630, -30, Rule(4, 0, 1, 2), Rule(10, 0, 1, 2))},
        {"Adelaide", Zone(-570, -60, Rule(4, 0, 1, 3), Rule(10, 0, 1, 2))},
        // Daylight time all year, as rules for a year in which a zone moved its offset
        // are written: it ends for a moment at the turn of every year.
        {"all-year daylight", Zone(-120, -60, Rule(12, 6, 5, 23, 59, 59, 999), Rule(1, 3, 1, 0))},
        // No daylight saving at all.
        {"Kolkata", Zone(-330, 0, SYSTEMTIME{}, SYSTEMTIME{})},
    };
}

// Every UTC instant at which the service's offset changes during the given years,
// found hour by hour and narrowed to the millisecond.
std::vector<uint64_t> Transitions(const TIME_ZONE_INFORMATION* zone, int firstYear, int lastYear) {
    auto offset = [&](uint64_t utc) {
        uint64_t local = 0;
        EXPECT_TRUE(UtcToLocal(utc, local, zone));
        return static_cast<int64_t>(local - utc);
    };
    const uint64_t hour = 3600 * kTicksPerSecond;
    const uint64_t ms = 10000;
    std::vector<uint64_t> found;
    const uint64_t end = FileTimeOf(lastYear + 1, 1, 1);
    int64_t before = offset(FileTimeOf(firstYear, 1, 1));
    for (uint64_t t = FileTimeOf(firstYear, 1, 1); t < end; t += hour) {
        // Within the hour: the first millisecond whose offset differs from the hour's start.
        const int64_t after = offset(t + hour);
        const int64_t middle = offset(t + hour / 2);
        if (after != before || middle != before) {
            uint64_t low = t, high = middle != before ? t + hour / 2 : t + hour;
            while (high - low > ms) {
                const uint64_t mid = low + (high - low) / 2 / ms * ms;
                (offset(mid) == before ? low : high) = mid;
            }
            found.push_back(high);
        }
        before = after;
    }
    return found;
}

TEST(ZoneOffsets, GivesUtcToLocalForRandomInstantsAndAroundEveryTransition) {
    std::mt19937_64 random(11);
    for (const NamedZone& z : Zones()) {
        SCOPED_TRACE(z.Name);
        ZoneOffsets offsets(&z.Info);
        auto check = [&](uint64_t utc) {
            uint64_t ours = 0, theirs = 0;
            const bool made = offsets.ToLocal(utc, ours);
            ASSERT_EQ(made, UtcToLocal(utc, theirs, &z.Info)) << utc;
            if (made) {
                ASSERT_EQ(ours, theirs) << utc;
            }
        };
        // Random instants, mostly in the years files carry, some anywhere.
        const uint64_t from = FileTimeOf(1980, 1, 1), to = FileTimeOf(2060, 1, 1);
        const int kRandom = 30000;
        for (int i = 0; i < kRandom; ++i) check(from + random() % (to - from));
        for (int i = 0; i < 2000; ++i) check(random() >> (random() % 3));
        // The first pass asks the service a day at a time and seldom value by value.
        EXPECT_LT(offsets.Asked(), static_cast<uint64_t>(kRandom / 10)) << offsets.Asked();
        // Around each transition, to the millisecond and the tick.
        const std::vector<uint64_t> transitions = Transitions(&z.Info, 2018, 2026);
        if (z.Info.DaylightBias != 0) {
            EXPECT_GE(transitions.size(), 2u * 9);
        }
        for (uint64_t t : transitions) {
            for (int64_t d : {-3600LL * 10000000, -10000000LL, -10001LL, -10000LL, -1LL, 0LL, 1LL, 9999LL, 10000LL,
                              10000000LL, 3600LL * 10000000})
                check(static_cast<uint64_t>(static_cast<int64_t>(t) + d));
        }
        // A cache filled in one order answers the same in another.
        ZoneOffsets again(&z.Info);
        for (uint64_t t : transitions) {
            uint64_t a = 0, b = 0;
            ASSERT_EQ(again.ToLocal(t - 1, a), offsets.ToLocal(t - 1, b));
            ASSERT_EQ(a, b);
        }
    }
}

// The system's zone: under TZ=UTC this shows nothing, but the same test run under a
// zone with daylight saving (TZ=America/New_York, TZ=Australia/Sydney) covers the
// rules of each year as the system keeps them.
TEST(ZoneOffsets, GivesUtcToLocalInTheSystemsZone) {
    std::mt19937_64 random(3);
    ZoneOffsets offsets(nullptr);
    const uint64_t from = FileTimeOf(1970, 1, 1), to = FileTimeOf(2050, 1, 1);
    std::vector<uint64_t> instants;
    for (int i = 0; i < 20000; ++i) instants.push_back(from + random() % (to - from));
    for (uint64_t t : Transitions(nullptr, 2005, 2009))
        for (int64_t d : {-10000000LL, -10000LL, -1LL, 0LL, 1LL, 10000LL}) instants.push_back(t + d);
    for (uint64_t utc : instants) {
        uint64_t ours = 0, theirs = 0;
        const bool made = offsets.ToLocal(utc, ours);
        ASSERT_EQ(made, UtcToLocal(utc, theirs, nullptr)) << utc;
        if (made) {
            ASSERT_EQ(ours, theirs) << utc;
        }
    }
    EXPECT_LT(offsets.Asked(), instants.size() / 10);
}

// ---------------------------------------------------------------- date and time texts

SYSTEMTIME RandomSystemTime(std::mt19937_64& random) {
    // Years the program shows, and now and then the whole range of the calendar.
    const uint64_t from = FileTimeOf(1601, 1, 1), to = random() % 8 ? FileTimeOf(2100, 1, 1) : 0x7FFFFFFFFFFFFFFFull;
    const uint64_t v = from + random() % (to - from);
    SYSTEMTIME st;
    FILETIME ft = {static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
    FileTimeToSystemTime(&ft, &st);
    return st;
}

TEST(LocaleDateTime, GivesTheServicesTextsForSeveralLocales) {
    struct Case {
        LCID Locale;
        const char* Name;
        int Date;  // 1: laid out here, 0: the service's, -1: either
        int Time;
    };
    const Case cases[] = {
        {0x0409, "en-US", 1, 1}, {0x0407, "de-DE", 1, 1}, {0x040C, "fr-FR", 1, 1}, {0x0411, "ja-JP", 1, 1},
        {0x0809, "en-GB", 1, 1}, {0x0419, "ru-RU", 1, 1}, {0x0412, "ko-KR", 1, 1},
        // Calendars other than the Gregorian one are the service's.
        {0x0401, "ar-SA", 0, -1}, {0x041E, "th-TH", 0, -1},
        {0x0404, "zh-TW", -1, -1}, {0x040D, "he-IL", -1, -1}, {0x0439, "hi-IN", -1, -1},
    };
    std::mt19937_64 random(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LocaleDateTime texts(c.Locale);
        if (c.Date >= 0) {
            EXPECT_EQ(texts.LaysOutDate(), c.Date == 1);
        }
        if (c.Time >= 0) {
            EXPECT_EQ(texts.LaysOutTime(), c.Time == 1);
        }
        for (int i = 0; i < 6000; ++i) {
            const SYSTEMTIME st = RandomSystemTime(random);
            // Mostly the buffer the program passes; sometimes one too small for the text.
            const int capacity = i % 10 == 0 ? 1 + static_cast<int>(random() % 24) : 128;
            wchar_t ours[128], theirs[128];
            int theirLength = GetDateFormatW(c.Locale, DATE_SHORTDATE, &st, nullptr, theirs, capacity);
            if (theirLength <= 0) theirs[0] = 0;
            int length = texts.ShortDate(st, ours, capacity);
            ASSERT_EQ(length, theirLength > 0 ? theirLength - 1 : 0) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
            ASSERT_EQ(std::wstring(ours), std::wstring(theirs)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;

            theirLength = GetTimeFormatW(c.Locale, 0, &st, nullptr, theirs, capacity);
            if (theirLength <= 0) theirs[0] = 0;
            length = texts.Time(st, ours, capacity);
            ASSERT_EQ(length, theirLength > 0 ? theirLength - 1 : 0) << st.wHour << ":" << st.wMinute;
            ASSERT_EQ(std::wstring(ours), std::wstring(theirs)) << st.wHour << ":" << st.wMinute << ":" << st.wSecond;

        }
    }
}

// FormatTimeIn as a whole against the plain way: the zone's conversion, the calendar
// fields and the two locale services, value by value.
std::wstring PlainTimeText(uint64_t utc, bool gmt, const TIME_ZONE_INFORMATION* zone) {
    if (utc == 0) return L"";
    uint64_t shown = utc;
    if (!gmt && !UtcToLocal(utc, shown, zone)) return L"";
    FILETIME ft = {static_cast<DWORD>(shown), static_cast<DWORD>(shown >> 32)};
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&ft, &st) || st.wYear <= 1985) return L"";
    wchar_t date[128] = L"", time[128] = L"";
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128)) date[0] = 0;
    if (!GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 128)) time[0] = 0;
    return std::wstring(date) + L" " + time;
}

TEST(FormatTimeIn, GivesThePlainTextForRandomInstants) {
    std::mt19937_64 random(23);
    std::vector<NamedZone> zones = Zones();
    uint64_t utc = 0;
    for (int i = 0; i < 40000; ++i) {
        const NamedZone& z = zones[random() % zones.size()];
        const bool gmt = random() % 4 == 0;
        const bool system = random() % 3 == 0;
        switch (random() % 8) {
            case 0: utc = random(); break;                                          // anything
            case 3: break;  // the value before again (a file's times often share one), in any zone
            case 1: utc = FileTimeOf(1985, 12, 30) + random() % (3 * kTicksPerDay); break;  // the 1985 edge
            case 2: utc = random() % 4; break;
            default: utc = FileTimeOf(1986, 1, 1) + random() % (FileTimeOf(2040, 1, 1) - FileTimeOf(1986, 1, 1));
        }
        wchar_t out[kTimeTextCapacity];
        const int length = FormatTimeIn(utc, gmt, system ? nullptr : &z.Info, out);
        ASSERT_EQ(std::wstring(out), PlainTimeText(utc, gmt, system ? nullptr : &z.Info)) << utc << " " << z.Name;
        ASSERT_EQ(length, static_cast<int>(wcslen(out)));
    }
}

}  // namespace
