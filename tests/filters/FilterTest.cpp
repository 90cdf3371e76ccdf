// The entry filter: exclusion list, size bounds, attribute conditions, time windows.
// Tests run with TZ=UTC (scripts/test), so local and UTC times agree unless a test
// passes its own zone record; the daylight-saving cases use an explicit New York zone.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "FilterSupport.h"
#include "TempTree.h"
#include "engine/Filter.h"
#include "engine/LocalTime.h"

using namespace testsupport;

namespace {

// Each test gets a fresh engine with do-nothing callbacks. Passes prepares the filter on every
// call, so criteria changed between calls take effect, and it judges each entry as if found in
// C:\data.
class FilterTest : public ::testing::Test {
protected:
    NullCallbacks callbacks;
    SearchEngine engine{callbacks};

    bool Passes(const DirEntry& entry) {
        engine.PrepareFilter();
        return engine.PassesFilter(entry, L"C:\\data");
    }
};

struct NameCase {
    const wchar_t* name;
    bool directory;
    bool kept;
};

TEST_F(FilterTest, ExtensionListSplitsOnDotCommaAndSpace) {
    // The results show the text after a name's last dot compared with each token, ignoring case.
    // "x.tar.gz" is kept, ".log" counts as extension "log", and a folder is excluded like a file.
    // "file." and "README" stay despite the lone "." token.
    wcscpy(engine.Criteria.ExcludeExtensions, L".TXT, bak log;tar.gz \"\" ,, .");
    // Mode 1 reads the list as extensions; mode 2 below reads it as wildcards.
    engine.Criteria.ExcludeFilesMode = 1;
    const NameCase cases[] = {
        {L"a.txt", false, false},      {L"b.BAK", false, false},    {L"c.log", false, false},
        {L"README", false, true},      {L"d.txt.old", false, true}, {L"x.tar.gz", false, true},
        {L"old.bak", true, false},     {L"file.", false, true},     {L".log", false, false},
        {L"notes.txt2", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Passes(MakeEntry(c.name, 10, c.directory ? 0x10 : 0x20)), c.kept) << Narrow(c.name);
    }
}

TEST_F(FilterTest, ExtensionTokenDropsOnlyOneDot) {
    // Only one leading dot is dropped, so the token becomes ".gz", which neither "a.gz" nor
    // "a..gz" has as extension.
    wcscpy(engine.Criteria.ExcludeExtensions, L"..gz");
    engine.Criteria.ExcludeFilesMode = 1;
    EXPECT_TRUE(Passes(MakeEntry(L"a.gz", 1)));
    EXPECT_TRUE(Passes(MakeEntry(L"a..gz", 1)));
}

TEST_F(FilterTest, WildcardListMatchesWholeNames) {
    wcscpy(engine.Criteria.ExcludeExtensions, L"~*, *.tmp");
    // Each pattern must match the whole name, so "x.tmp.bak" and "cache~" stay and the folder
    // "~dir" goes.
    engine.Criteria.ExcludeFilesMode = 2;
    const NameCase cases[] = {
        {L"~lock.doc", false, false}, {L"x.TMP", false, false}, {L"a.doc", false, true},
        {L"x.tmp.bak", false, true},  {L"cache~", false, true}, {L"~dir", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Passes(MakeEntry(c.name, 10, c.directory ? 0x10 : 0x20)), c.kept) << Narrow(c.name);
    }
    // Star-dot excludes names without an extension.
    wcscpy(engine.Criteria.ExcludeExtensions, L"*.");
    EXPECT_FALSE(Passes(MakeEntry(L"Makefile", 1)));
    EXPECT_TRUE(Passes(MakeEntry(L"a.txt", 1)));
}

TEST_F(FilterTest, SizeBoundsAreInclusive) {
    struct Case {
        // The use flags switch each bound on; the unit picks a power of 1024, so count 1 with unit
        // 2 is 1024 bytes.
        int useMin, min, minUnit, useMax, max, maxUnit;
        uint64_t size;
        bool kept;
    };
    const Case cases[] = {
        {1, 1, 2, 0, 0, 1, 1024, true},
        {1, 1, 2, 0, 0, 1, 1023, false},
        {0, 0, 1, 1, 0, 1, 0, true},
        {0, 0, 1, 1, 0, 1, 1, false},
        {0, 0, 1, 1, 1, 2, 1024, true},
        {0, 0, 1, 1, 1, 2, 1025, false},
        {1, 5, 4, 0, 0, 1, 5ull << 30, true},           // 64-bit bound
        {1, 5, 4, 0, 0, 1, (5ull << 30) - 1, false},
        {1, -1, 1, 0, 0, 1, 0xFFFFFFFFull, true},       // the count reads as unsigned
        {1, -1, 1, 0, 0, 1, 0xFFFFFFFEull, false},
        {1, 10, 1, 1, 20, 1, 15, true},
        {1, 10, 1, 1, 20, 1, 21, false},
        {0, 5000, 3, 0, 0, 1, 1, true},                 // unused bounds do nothing
    };
    for (const auto& c : cases) {
        // Every field is set in each case, so nothing carries over from the case before.
        engine.Criteria.UseFileSizeAtLeast = c.useMin;
        engine.Criteria.FileSizeAtLeast = c.min;
        engine.Criteria.FileSizeAtLeastUnit = c.minUnit;
        engine.Criteria.UseFileSizeAtMost = c.useMax;
        engine.Criteria.FileSizeAtMost = c.max;
        engine.Criteria.FileSizeAtMostUnit = c.maxUnit;
        EXPECT_EQ(Passes(MakeEntry(L"f.bin", c.size)), c.kept) << c.size << " min " << c.min << " max " << c.max;
    }
    // Folders have size 0: an upper bound of 0 keeps them.
    engine.Criteria.UseFileSizeAtLeast = 0;
    engine.Criteria.UseFileSizeAtMost = 1;
    engine.Criteria.FileSizeAtMost = 0;
    EXPECT_TRUE(Passes(MakeEntry(L"folder", 0, 0x10)));
}

TEST(SizeBound, UnitsMultiplyAndSaturate) {
    // Unit 1 is bytes and each unit above multiplies by 1024: (3, 3) is 3 × 2^20, and (0xFFFFFFFF,
    // 4) is about 2^62, which still fits.
    EXPECT_EQ(SizeBound(7, 1), 7u);
    EXPECT_EQ(SizeBound(7, 2), 7u * 1024);
    EXPECT_EQ(SizeBound(3, 3), 3ull << 20);
    EXPECT_EQ(SizeBound(0xFFFFFFFFu, 4), 0xFFFFFFFFull << 30);
    // Below 1: plain bytes.
    EXPECT_EQ(SizeBound(7, 0), 7u);
    EXPECT_EQ(SizeBound(7, -3), 7u);
    // Above 4: one more factor of 1024 per step, never wrapping round.
    EXPECT_EQ(SizeBound(1, 5), 1ull << 40);
    // (1, 7) is 2^60; at unit 8 the value would be 2^70, so it clamps to UINT64_MAX.
    EXPECT_EQ(SizeBound(1, 7), 1ull << 60);
    EXPECT_EQ(SizeBound(1, 8), UINT64_MAX);
    EXPECT_EQ(SizeBound(0xFFFFFFFFu, 5), UINT64_MAX);
    EXPECT_EQ(SizeBound(2, 1000000), UINT64_MAX);
    // Zero stays zero at any unit, even one that would clamp a nonzero count.
    EXPECT_EQ(SizeBound(0, 9), 0u);
}

TEST_F(FilterTest, AttributeConditions) {
    // The six fields and the six bits below pair by index.
    int* fields[6] = {&engine.Criteria.FileAttrReadOnly, &engine.Criteria.FileAttrHidden,
                      &engine.Criteria.FileAttrSystem,   &engine.Criteria.FileAttrArchive,
                      &engine.Criteria.FileAttrCompressed, &engine.Criteria.FileAttrEncrypted};
    const uint32_t bits[6] = {0x1, 0x2, 0x4, 0x20, 0x800, 0x4000};
    // Other bits in the entry must not disturb the test of one attribute.
    const uint32_t noise = 0x80 | 0x100;
    for (int i = 0; i < 6; ++i) {
        // Code 2 drops entries with the bit set and code 3 drops those with it clear; codes 1, 0,
        // 4 and -1 keep both.
        for (int code : {1, 2, 3, 0, 4, -1}) {
            *fields[i] = code;
            const bool keepSet = code != 2;
            const bool keepClear = code != 3;
            EXPECT_EQ(Passes(MakeEntry(L"a", 1, noise | bits[i])), keepSet) << "bit " << bits[i] << " code " << code;
            // The second entry carries many other bits but not the one under test, so a condition
            // that reads the wrong bit shows up.
            EXPECT_EQ(Passes(MakeEntry(L"a", 1, noise | (0x4FFF & ~bits[i]))), keepClear)
                << "bit " << bits[i] << " code " << code;
        }
        *fields[i] = 1;
    }
}

TEST_F(FilterTest, LastMinutesKeepsRecentPastOnly) {
    const uint64_t now = CurrentUtcTime();
    const uint64_t minute = 60 * kTicksPerSecond;
    engine.Criteria.FileTimeModified = kTimeLastMinutes;
    engine.Criteria.FileTimeModifiedLastXX = 10;
    // Age 9 minutes is inside the 10-minute window and 11 is outside. A time an hour ahead fails
    // too, so the window ends at now.
    EXPECT_TRUE(Passes(MakeEntry(L"a", 1, 0x20, 0, now - 9 * minute)));
    EXPECT_FALSE(Passes(MakeEntry(L"a", 1, 0x20, 0, now - 11 * minute)));
    EXPECT_FALSE(Passes(MakeEntry(L"a", 1, 0x20, 0, now + 60 * minute)));  // in the future
}

TEST_F(FilterTest, EachConditionReadsItsOwnTime) {
    const uint64_t now = CurrentUtcTime();
    const uint64_t recent = now - 30 * kTicksPerSecond;
    const uint64_t old = now - 3 * kTicksPerDay;
    struct Case {
        // Pointers to members let one loop set the kind and count of each of the three time
        // conditions.
        int SearchCriteria::*kind;
        int SearchCriteria::*count;
    };
    const Case conditions[] = {
        {&SearchCriteria::FileTimeCreated, &SearchCriteria::FileTimeCreatedLastXX},
        {&SearchCriteria::FileTimeModified, &SearchCriteria::FileTimeModifiedLastXX},
        {&SearchCriteria::FileTimeAccessed, &SearchCriteria::FileTimeAccessedLastXX},
    };
    for (int which = 0; which < 3; ++which) {
        engine.Criteria.*conditions[which].kind = kTimeLastHours;
        engine.Criteria.*conditions[which].count = 1;
        for (int recentOne = 0; recentOne < 3; ++recentOne) {
            uint64_t times[3] = {old, old, old};
            times[recentOne] = recent;
            // MakeEntry takes created, written and accessed in that order, matching the order of
            // conditions, so only recentOne == which may pass.
            const DirEntry entry = MakeEntry(L"a", 1, 0x20, times[0], times[1], times[2]);
            EXPECT_EQ(Passes(entry), recentOne == which) << which << " " << recentOne;
        }
        // Reset so that the next condition is tested alone.
        engine.Criteria.*conditions[which].kind = kTimeAll;
    }
}

TEST(TimeCondition, RelativeWindows) {
    const uint64_t now = CurrentUtcTime();
    const uint64_t second = kTicksPerSecond;
    struct Case {
        int kind;
        int count;
        int64_t ageSeconds;  // negative: in the future
        bool passes;
    };
    // 2 hours is 7200 seconds and 3 days is 259200, so each pair straddles its limit. A negative
    // age or count fails, the largest count with a 400-year age still passes, and kinds 9 and -1
    // fail.
    const Case cases[] = {
        {kTimeLastSeconds, 30, 20, true},    {kTimeLastSeconds, 30, 40, false},
        {kTimeLastHours, 2, 7000, true},     {kTimeLastHours, 2, 7300, false},
        {kTimeLastDays, 3, 250000, true},    {kTimeLastDays, 3, 260000, false},
        {kTimeLastDays, 1, -5, false},       {kTimeLastSeconds, -5, 1, false},  // negative count: empty
        {kTimeLastDays, 2147483647, 86400LL * 365 * 400, true},                 // no overflow
        {kTimeAll, 0, -100000, true},        {9, 1, 1, false},
        {-1, 1, 1, false},                   {kTimeSinceReboot, 0, 1, true},
        {kTimeSinceReboot, 0, -5, false},
    };
    for (const auto& c : cases) {
        const TimeCondition condition = MakeTimeCondition(c.kind, c.count, 0, 0);
        // A negative age makes the subtracted amount negative, so t lies after now.
        const uint64_t t = now - c.ageSeconds * static_cast<int64_t>(second);
        EXPECT_EQ(PassesTimeCondition(condition, t), c.passes) << "kind " << c.kind << " age " << c.ageSeconds;
    }
    // Before the system started.
    const uint64_t bootAge = GetTickCount64() / 1000 + 120;
    EXPECT_FALSE(PassesTimeCondition(MakeTimeCondition(kTimeSinceReboot, 0, 0, 0), now - bootAge * second));
}

TEST(TimeCondition, TodayStartsAtLocalMidnight) {
    const uint64_t now = CurrentUtcTime();
    // Local midnight is found by converting now to local time, cutting it to whole days and
    // converting back.
    FILETIME utcNow = {static_cast<DWORD>(now), static_cast<DWORD>(now >> 32)}, localNow, midnightUtc;
    ASSERT_TRUE(FileTimeToLocalFileTime(&utcNow, &localNow));
    uint64_t local = ToValue(localNow);
    local -= local % kTicksPerDay;
    FILETIME midnight = ToFileTime(local);
    ASSERT_TRUE(LocalFileTimeToFileTime(&midnight, &midnightUtc));
    const uint64_t start = ToValue(midnightUtc);
    const TimeCondition today = MakeTimeCondition(kTimeToday, 0, 0, 0);
    // A time halfway between midnight and now is inside. Midnight itself is not, since the start
    // is exclusive, and a time an hour ahead is outside too.
    EXPECT_TRUE(PassesTimeCondition(today, start + (now - start) / 2 + 1));
    EXPECT_FALSE(PassesTimeCondition(today, start));
    EXPECT_FALSE(PassesTimeCondition(today, start - kTicksPerSecond));
    EXPECT_FALSE(PassesTimeCondition(today, now + 3600 * kTicksPerSecond));
}

TEST(TimeCondition, RangeEndsAreExclusive) {
    const uint64_t start = FileTimeOf(2024, 3, 1, 8, 0);
    const uint64_t end = FileTimeOf(2024, 3, 5, 8, 0);
    const TIME_ZONE_INFORMATION utc = UtcZone();
    const TimeCondition range = MakeTimeCondition(kTimeRange, 0, start, end, &utc);
    // Start and end both fail, while one tick inside each passes.
    EXPECT_FALSE(PassesTimeCondition(range, start));
    EXPECT_TRUE(PassesTimeCondition(range, start + 1));
    EXPECT_TRUE(PassesTimeCondition(range, end - 1));
    EXPECT_FALSE(PassesTimeCondition(range, end));
    // A range end in the future still counts: the window is the range, not "until now".
    const uint64_t future = CurrentUtcTime() + 10 * kTicksPerDay;
    // The range runs one day past future, so future lies inside it.
    const TimeCondition open = MakeTimeCondition(kTimeRange, 0, start, future + kTicksPerDay, &utc);
    EXPECT_TRUE(PassesTimeCondition(open, future));
}

TEST(TimeCondition, RangeConvertsEachEndWithItsOwnDaylightRule) {
    const TIME_ZONE_INFORMATION ny = NewYorkZone();
    // Summer: local midnight is 04:00 UTC; winter: 05:00 UTC.
    const TimeCondition summer =
        MakeTimeCondition(kTimeRange, 0, FileTimeOf(2024, 7, 1, 0, 0), FileTimeOf(2024, 7, 2, 0, 0), &ny);
    // Start and End are stored already converted to UTC through the zone record.
    EXPECT_EQ(summer.Start, FileTimeOf(2024, 7, 1, 4, 0));
    EXPECT_EQ(summer.End, FileTimeOf(2024, 7, 2, 4, 0));
    EXPECT_FALSE(PassesTimeCondition(summer, FileTimeOf(2024, 7, 1, 3, 30), &ny));
    EXPECT_TRUE(PassesTimeCondition(summer, FileTimeOf(2024, 7, 1, 4, 30), &ny));
    // A range from winter into summer: start and end shift by different offsets.
    const TimeCondition mixed =
        MakeTimeCondition(kTimeRange, 0, FileTimeOf(2024, 1, 10, 0, 0), FileTimeOf(2024, 7, 10, 0, 0), &ny);
    EXPECT_EQ(mixed.Start, FileTimeOf(2024, 1, 10, 5, 0));
    EXPECT_EQ(mixed.End, FileTimeOf(2024, 7, 10, 4, 0));
    // 4:59 UTC is one minute before the winter start; 3:59 on the summer end date is one minute
    // before the end.
    EXPECT_FALSE(PassesTimeCondition(mixed, FileTimeOf(2024, 1, 10, 4, 59), &ny));
    EXPECT_TRUE(PassesTimeCondition(mixed, FileTimeOf(2024, 7, 10, 3, 59), &ny));
    EXPECT_FALSE(PassesTimeCondition(mixed, FileTimeOf(2024, 7, 10, 4, 0), &ny));
}

struct LocalCase {
    int month, day, hour, minute;
    bool passes;
};

// 2024-01-01 22:00 to 2024-01-31 06:00: from 22:00 to 06:00 on every date from January 1
// to January 31 (the early hours of January 1 included: the date window is whole days).
const LocalCase kNightShift[] = {
    {1, 15, 23, 30, true},  {1, 16, 5, 0, true},   {1, 15, 12, 0, false}, {2, 1, 1, 0, false},
    {1, 1, 23, 0, true},    {1, 1, 5, 0, true},   {1, 31, 5, 59, true},  {1, 31, 22, 30, true},
    {1, 1, 22, 0, false},   {1, 10, 6, 0, false},  {12, 31, 23, 0, false},
};

TEST(TimeCondition, DateAndTimeWindowCrossingMidnight) {
    const TIME_ZONE_INFORMATION utc = UtcZone();
    const TimeCondition night =
        MakeTimeCondition(kTimeDateAndTimeRanges, 0, FileTimeOf(2024, 1, 1, 22, 0), FileTimeOf(2024, 1, 31, 6, 0), &utc);
    // 22:00 exactly on January 1 and 06:00 on January 10 fail, so both time-of-day ends are
    // exclusive. 22:30 on January 31 passes as an evening inside the date window.
    for (const auto& c : kNightShift) {
        // The December row takes 2023, which puts it before the date window.
        const int year = c.month == 12 ? 2023 : 2024;
        EXPECT_EQ(PassesTimeCondition(night, FileTimeOf(year, c.month, c.day, c.hour, c.minute), &utc), c.passes)
            << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
    }
    // A plain time window inside each day.
    const TimeCondition office =
        MakeTimeCondition(kTimeDateAndTimeRanges, 0, FileTimeOf(2024, 3, 4, 9, 0), FileTimeOf(2024, 3, 8, 17, 0), &utc);
    // Within 9:00 to 17:00 on March 4 to 8, noon passes, 18:00 and 8:00 fall outside the hours,
    // and March 9 falls outside the dates.
    EXPECT_TRUE(PassesTimeCondition(office, FileTimeOf(2024, 3, 6, 12, 0), &utc));
    EXPECT_FALSE(PassesTimeCondition(office, FileTimeOf(2024, 3, 6, 18, 0), &utc));
    EXPECT_FALSE(PassesTimeCondition(office, FileTimeOf(2024, 3, 6, 8, 0), &utc));
    EXPECT_FALSE(PassesTimeCondition(office, FileTimeOf(2024, 3, 9, 12, 0), &utc));
}

TEST(TimeCondition, DateAndTimeWindowUsesLocalTimeOfTheEntrysDate) {
    const TIME_ZONE_INFORMATION ny = NewYorkZone();
    // Every day from 09:00 to 17:00 New York time, all year.
    const TimeCondition office =
        MakeTimeCondition(kTimeDateAndTimeRanges, 0, FileTimeOf(2024, 1, 1, 9, 0), FileTimeOf(2024, 12, 31, 17, 0), &ny);
    // 13:30 UTC is 09:30 in summer (inside) but 08:30 in winter (outside).
    EXPECT_TRUE(PassesTimeCondition(office, FileTimeOf(2024, 7, 15, 13, 30), &ny));
    EXPECT_FALSE(PassesTimeCondition(office, FileTimeOf(2024, 1, 15, 13, 30), &ny));
    // 21:30 UTC is 17:30 in summer (outside) but 16:30 in winter (inside).
    EXPECT_FALSE(PassesTimeCondition(office, FileTimeOf(2024, 7, 15, 21, 30), &ny));
    EXPECT_TRUE(PassesTimeCondition(office, FileTimeOf(2024, 1, 15, 21, 30), &ny));
}

TEST(EntryPath, JoinsFolderAndNameWithinTheLimit) {
    wchar_t out[kPathCapacity];
    // The result is the joined length, 13 for "C:\data\a.txt"; a folder that already ends in a
    // backslash gets no second one.
    EXPECT_EQ(EntryPath(L"C:\\data", L"a.txt", out), 13);
    EXPECT_STREQ(out, L"C:\\data\\a.txt");
    EntryPath(L"C:\\", L"a.txt", out);
    EXPECT_STREQ(out, L"C:\\a.txt");
    // 259 characters fit, 260 do not.
    const std::wstring folder = L"C:\\" + std::wstring(250, L'f');  // 253 characters
    // 253 + 1 separator + 5 = 259 fits; one more character returns 0 and leaves an empty string.
    EXPECT_EQ(EntryPath(folder.c_str(), L"12345", out), 259);
    EXPECT_EQ(EntryPath(folder.c_str(), L"123456", out), 0);
    EXPECT_STREQ(out, L"");
}

}  // namespace
