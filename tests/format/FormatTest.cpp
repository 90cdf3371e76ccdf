// Value formatting under the locale scripts/test pins: LC_ALL=C.UTF-8 makes Wine's user
// locale en-US (grouping 3, "." and ",", short date M/d/yyyy, time h:mm:ss tt) and
// TZ=UTC makes local time UTC. Daylight-saving cases pass an explicit New York zone.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "TempTree.h"
#include "TestTimes.h"
#include "results/Format.h"
#include "settings/SearchOptions.h"

using namespace testsupport;

namespace {

// Checks that the returned length matches the text actually written, so callers can rely on the
// return value.
std::wstring Size(uint64_t bytes, int unit, bool alwaysUnit) {
    wchar_t out[kSizeTextCapacity];
    const int length = FormatSize(bytes, unit, alwaysUnit, out);
    EXPECT_EQ(length, static_cast<int>(wcslen(out)));
    return out;
}

TEST(FormatSize, UnitsAndAutomatic) {
    struct Case {
        uint64_t bytes;
        int unit;
        bool alwaysUnit;
        const wchar_t* text;
    };
    // Decimals follow the unit: none for bytes and KB, two for MB, three for GB. Automatic picks
    // the unit from the byte count before rounding. For example, 1048575 bytes is under 1 MB, so
    // it becomes 1023.999 KB and rounds to "1,024 KB". Likewise 1536 bytes is 1.5 KB and shows as
    // "2 KB".
    const Case cases[] = {
        {1536, kUnitBytes, false, L"1,536"},
        {1536, kUnitBytes, true, L"1,536 Bytes"},
        {1536, kUnitKB, false, L"2 KB"},
        {1536, kUnitMB, false, L"0.00 MB"},
        {1536, kUnitAutomatic, false, L"2 KB"},
        {5368709120ull, kUnitAutomatic, false, L"5.000 GB"},
        {1023, kUnitAutomatic, false, L"1,023"},
        {1023, kUnitAutomatic, true, L"1,023 Bytes"},
        {1024, kUnitAutomatic, false, L"1 KB"},
        {1048575, kUnitAutomatic, false, L"1,024 KB"},
        {1048576, kUnitAutomatic, false, L"1.00 MB"},
        {1073741823, kUnitAutomatic, true, L"1,024.00 MB"},
        {1073741824, kUnitAutomatic, true, L"1.000 GB"},
        {0, kUnitMB, false, L"0.00 MB"},
        {0, kUnitGB, false, L"0.000 GB"},
        {0, kUnitBytes, false, L"0"},
        {0, kUnitAutomatic, true, L"0 Bytes"},
        {999, kUnitBytes, false, L"999"},
        {1234567, kUnitKB, true, L"1,206 KB"},
        // Exact halves round away from zero (printf would give 0, 2, 0.12 and 0.062).
        {512, kUnitKB, false, L"1 KB"},
        {2560, kUnitKB, false, L"3 KB"},
        {131072, kUnitMB, false, L"0.13 MB"},
        {67108864, kUnitGB, false, L"0.063 GB"},
        {511, kUnitKB, false, L"0 KB"},
        // Huge counts: bytes stay unsigned, larger units stay exact.
        {UINT64_MAX, kUnitBytes, false, L"18,446,744,073,709,551,615"},
        {UINT64_MAX, kUnitAutomatic, false, L"17,179,869,184.000 GB"},
        // Codes no menu offers show plain bytes.
        {2048, 0, false, L"2,048"},
        {2048, 9, true, L"2,048 Bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Size(c.bytes, c.unit, c.alwaysUnit), c.text) << c.bytes << " unit " << c.unit;
    }
}

TEST(FormatNumber, LocaleGroupingAndDecimals) {
    struct Case {
        const wchar_t* digits;
        int decimals;
        const wchar_t* text;
    };
    // The digit string is rounded half up to the requested decimals (12.345 gives 12.35). A
    // leading "." gains a zero, and text that is not a number comes back unchanged.
    const Case cases[] = {
        {L"1234567.5", 2, L"1,234,567.50"}, {L"-1234", 0, L"-1,234"}, {L".5", 2, L"0.50"},
        {L"999", 0, L"999"},               {L"1000", 3, L"1,000.000"}, {L"12.345", 2, L"12.35"},
        {L"not a number", 0, L"not a number"},
    };
    for (const auto& c : cases) {
        wchar_t out[kNumberTextCapacity];
        FormatNumber(c.digits, c.decimals, out);
        EXPECT_STREQ(out, c.text) << Narrow(c.digits);
    }
}

TEST(FormatNumber, CountsAndPlainDecimals) {
    wchar_t out[kNumberTextCapacity];
    struct Case {
        int64_t value;
        const wchar_t* text;
    };
    // The extremes show that the magnitude of INT64_MIN is formatted without overflowing.
    const Case counts[] = {{0, L"0"}, {1000, L"1,000"}, {-1234567, L"-1,234,567"},
                           {INT64_MIN, L"-9,223,372,036,854,775,808"}, {INT64_MAX, L"9,223,372,036,854,775,807"}};
    for (const auto& c : counts) {
        EXPECT_EQ(FormatCount(c.value, out), static_cast<int>(wcslen(c.text)));
        EXPECT_STREQ(out, c.text);
    }
    // FormatDecimal writes plain digits with no grouping, unlike FormatCount.
    FormatDecimal(123456, out);
    EXPECT_STREQ(out, L"123456");
    FormatDecimal(-7, out);
    EXPECT_STREQ(out, L"-7");
    FormatDecimal(INT32_MIN, out);
    EXPECT_STREQ(out, L"-2147483648");
}

TEST(FormatPercent, WholePercentHalvesAwayFromZero) {
    wchar_t out[kNumberTextCapacity];
    FormatPercent(37, 100, out);
    EXPECT_STREQ(out, L"37%");
    FormatPercent(1, 8, out);  // 12.5
    EXPECT_STREQ(out, L"13%");
    FormatPercent(1, 3, out);
    EXPECT_STREQ(out, L"33%");
    FormatPercent(5, 5, out);
    EXPECT_STREQ(out, L"100%");
    // A zero total gives 0% rather than dividing by zero.
    FormatPercent(0, 0, out);
    EXPECT_STREQ(out, L"0%");
}

TEST(FormatAttributes, LettersInFixedOrder) {
    struct Case {
        uint32_t bits;
        const wchar_t* text;
    };
    // The letters always come in the order D A C R H S T I E X V, whatever the bit order. Bits
    // 0x80 and 0x400 add no letter, alone or combined with others.
    const Case cases[] = {
        {0x800 | 0x20 | 0x2, L"ACH"}, {0x10, L"D"}, {0x80, L""}, {0x400, L""}, {0, L""},
        {0x10 | 0x20 | 0x800 | 0x1 | 0x2 | 0x4 | 0x100 | 0x2000 | 0x4000 | 0x20000 | 0x8000 | 0x80 | 0x400,
         L"DACRHSTIEXV"},
    };
    for (const auto& c : cases) {
        wchar_t out[kAttributeTextCapacity];
        EXPECT_EQ(FormatAttributes(c.bits, out), static_cast<int>(wcslen(c.text)));
        EXPECT_STREQ(out, c.text) << std::hex << c.bits;
    }
}

TEST(FormatHexRow, GroupsAndSpacing) {
    uint8_t bytes[128];
    // The values wrap past 0xFF, so the 128 bytes run A0…FE and then 00…9E, which is why the last
    // row ends in "9C 9E".
    for (int i = 0; i < 128; ++i) bytes[i] = static_cast<uint8_t>(i * 2 + 0xA0);
    wchar_t out[kHexRowCapacity];
    const int grouped = FormatHexRow(bytes, 4, out);
    const std::wstring row = out;
    EXPECT_EQ(row.substr(0, 27), L"  A0 A2 A4 A6   A8 AA AC AE");
    // The length is 2 characters per byte, plus 127 single spaces, plus 2 extra spaces before each
    // group. With groups of 4 that is 32 groups: 127 + 64 + 256 = 447.
    EXPECT_EQ(grouped, 127 + 2 * 32 + 2 * 128);
    const int plain = FormatHexRow(bytes, 0, out);
    EXPECT_EQ(std::wstring(out).substr(0, 11), L"A0 A2 A4 A6");
    EXPECT_EQ(std::wstring(out).substr(plain - 5), L"9C 9E");
    EXPECT_EQ(plain, 127 + 2 * 128);
    // Group size 1 is the widest row and still fits.
    EXPECT_EQ(FormatHexRow(bytes, 1, out), 127 + 2 * 128 + 2 * 128);
    EXPECT_LT(FormatHexRow(bytes, 1, out), kHexRowCapacity);
}

std::wstring TimeIn(uint64_t utc, bool gmt, const TIME_ZONE_INFORMATION* zone) {
    wchar_t out[kTimeTextCapacity];
    const int length = FormatTimeIn(utc, gmt, zone, out);
    EXPECT_EQ(length, static_cast<int>(wcslen(out)));
    return out;
}

TEST(FormatTime, ShortDateAndTime) {
    const TIME_ZONE_INFORMATION ny = NewYorkZone();
    struct Case {
        uint64_t utc;
        bool gmt;
        const TIME_ZONE_INFORMATION* zone;
        const wchar_t* text;
    };
    // An empty text is expected for zero, for any shown year up to 1985, and for values from
    // 0x8000000000000000 upward. New York shifts July by four hours (12:00 becomes 8:00 AM) and
    // January by five hours (12:00 becomes 7:00 AM). With gmt set, the zone is ignored.
    const Case cases[] = {
        {0, true, nullptr, L""},
        {0, false, &ny, L""},
        {FileTimeOf(2026, 12, 13, 13, 45, 34), true, nullptr, L"12/13/2026 1:45:34 PM"},
        {FileTimeOf(1986, 1, 1, 0, 0), true, nullptr, L"1/1/1986 12:00:00 AM"},
        {FileTimeOf(1985, 12, 31, 23, 59, 59), true, nullptr, L""},
        // West of Greenwich the same instant is still 1985.
        {FileTimeOf(1986, 1, 1, 0, 0), false, &ny, L""},
        {FileTimeOf(1986, 1, 1, 3, 0), true, &ny, L"1/1/1986 3:00:00 AM"},
        // Each date is shifted by the offset in force on that date.
        {FileTimeOf(2024, 7, 1, 12, 0), false, &ny, L"7/1/2024 8:00:00 AM"},
        {FileTimeOf(2024, 1, 15, 12, 0), false, &ny, L"1/15/2024 7:00:00 AM"},
        {FileTimeOf(2024, 7, 1, 12, 0), true, &ny, L"7/1/2024 12:00:00 PM"},
        // Beyond the calendar range.
        {0x8000000000000000ull, true, nullptr, L""},
        {0xFFFFFFFFFFFFFFFFull, false, nullptr, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeIn(c.utc, c.gmt, c.zone), c.text) << c.utc << (c.gmt ? " gmt" : "");
    }
}

TEST(FormatTime, ReadsTheLivePreferenceAtEachCall) {
    const uint64_t summer = FileTimeOf(2024, 7, 1, 12, 0);
    wchar_t out[kTimeTextCapacity];
    {
        SearchOptions options;  // becomes the live record
        options.ShowTimeInGMT = 1;
        // FormatTime reads ShowTimeInGMT from the live record at each call, so changing it between
        // calls changes the next text.
        FormatTime(summer, out);
        EXPECT_STREQ(out, L"7/1/2024 12:00:00 PM");
        options.ShowTimeInGMT = 0;
        FormatTime(summer, out);
        EXPECT_EQ(std::wstring(out), TimeIn(summer, false, nullptr));
    }
    // No live record: the default, local time.
    ASSERT_EQ(gOptions, nullptr);
    FormatTime(summer, out);
    EXPECT_EQ(std::wstring(out), TimeIn(summer, false, nullptr));
}

// Only meaningful when the process runs in a zone with daylight saving (for example
// TZ=America/New_York); the test run pins UTC, where it has nothing to show.
TEST(FormatTime, SystemZoneShiftsEachDateByItsOwnOffset) {
    TIME_ZONE_INFORMATION zone;
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_UNKNOWN || zone.DaylightBias == 0)
        GTEST_SKIP() << "the process zone has no daylight saving";
    // One minute in 100-nanosecond ticks; biases are in minutes, and local time is UTC minus the
    // bias. For New York's standard time, 300 + 0 minutes means UTC minus 5 hours.
    const uint64_t minute = 60ull * 10000000;
    const uint64_t standard = static_cast<int64_t>(zone.Bias + zone.StandardBias) * minute;
    const uint64_t daylight = static_cast<int64_t>(zone.Bias + zone.DaylightBias) * minute;
    // One of these dates falls in daylight saving time, the other does not, in either hemisphere.
    int daylightDates = 0;
    for (uint64_t utc : {FileTimeOf(2024, 7, 1, 12, 0), FileTimeOf(2024, 1, 15, 12, 0)}) {
        const std::wstring local = TimeIn(utc, false, nullptr);
        // The local text is compared with the UTC text of the instant shifted by each candidate
        // offset. A match tells which offset was in force on that date.
        const bool isDaylight = local == TimeIn(utc - daylight, true, nullptr);
        EXPECT_TRUE(isDaylight || local == TimeIn(utc - standard, true, nullptr)) << Narrow(local);
        daylightDates += isDaylight;
    }
    // Of July and January, exactly one must be in daylight time; in the southern hemisphere it is
    // January.
    EXPECT_EQ(daylightDates, 1);
}

}  // namespace
