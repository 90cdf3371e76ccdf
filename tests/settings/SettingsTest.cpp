/*
 * Checks the settings key walk and its helpers. `ExchangeSearchOptions` drives a
 * `SettingsExchange` over every option key, and `MapExchange` keeps the values in a `std::map` so
 * that each read and write can be seeded or inspected by key. `RecordingExchange` logs the
 * top-level operation each key receives, which pins both the key order and the kind of each key.
 * Other tests cover defaults on an empty read, wildcard migration on read, the reset and
 * publishing done by constructing `SearchOptions`, time parsing in the exchange base, and the
 * `JoinList` and `RememberInHistory` helpers.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "TestTimes.h"
#include "settings/KeyTable.h"
#include "settings/SearchOptions.h"

using testsupport::FileTimeOf;

namespace {

// A settings source kept in a map: absent keys give the default, like a file without them.
class MapExchange : public SettingsExchange {
public:
    // Passes the direction to the base, which exposes it as `Writing`. Tests flip `ex.Writing`
    // afterwards to read back what they just wrote into the same map.
    explicit MapExchange(bool writing) : SettingsExchange(writing) {}
    // Key to stored text. Numbers are kept as decimal text, so a test can seed a value such as
    // L"70000" or compare written text directly.
    std::map<std::wstring, std::wstring> values;

    // Writing stores the decimal text of the field. Reading parses the stored text with `_wtoi`,
    // or assigns `def` when the key is missing, so an empty map yields every default.
    void ExchangeInteger(const wchar_t* key, int& field, int def) override {
        if (Writing) {
            values[key] = std::to_wstring(field);
            return;
        }
        auto it = values.find(key);
        field = it == values.end() ? def : _wtoi(it->second.c_str());
    }
    // Always returns false without touching the buffer, so binary values are not kept in the map.
    bool ExchangeBytes(const wchar_t*, void*, int) override { return false; }
    void ExchangeText(const wchar_t* key, wchar_t* buffer, const wchar_t* def, int capacity) override {
        if (Writing) {
            values[key] = buffer;
            return;
        }
        auto it = values.find(key);
        std::wstring v = it == values.end() ? def : it->second;
        // Keeps at most capacity - 1 characters so the terminator still fits. For example, with
        // capacity 31 a 40-character value is cut to 30.
        if (v.size() > static_cast<size_t>(capacity - 1)) v.resize(capacity - 1);
        wcscpy(buffer, v.c_str());
    }
    // Widens to int and goes through `ExchangeInteger`. On read, the `static_cast` to `int16_t`
    // keeps only the low 16 bits, so stored 70000 becomes 70000 & 0xFFFF = 4464.
    void ExchangeShort(const wchar_t* key, int16_t& field, int16_t def) override {
        int v = field;
        ExchangeInteger(key, v, def);
        if (!Writing) field = static_cast<int16_t>(v);
    }
    // Erasing the entry makes a later read fall back to the default, just as a missing key does.
    void DeleteValue(const wchar_t* key) override { values.erase(key); }
};

// Records the top-level operation used for each key, in walk order.
class RecordingExchange : public MapExchange {
public:
    explicit RecordingExchange(bool writing) : MapExchange(writing) {}
    // One "key op" line per top-level call, compared as a whole against `kExpectedWalk`.
    std::wstring log;

    // Each override wraps the base behaviour in `Top`. If a base implementation calls another
    // overridden exchange internally, that nested call runs at depth above zero and adds no line,
    // so the log shows only the operation the walk chose.
    void ExchangeCount(const wchar_t* key, int& field, int def) override { Top(key, L"C", [&] { MapExchange::ExchangeCount(key, field, def); }); }
    void ExchangeFlag(const wchar_t* key, int& field, int def) override { Top(key, L"F", [&] { MapExchange::ExchangeFlag(key, field, def); }); }
    void ExchangeTime(const wchar_t* key, OptionTime& field, const OptionTime* def) override {
        Top(key, L"M", [&] { MapExchange::ExchangeTime(key, field, def); });
    }
    void ExchangeInteger(const wchar_t* key, int& field, int def) override { Top(key, L"I", [&] { MapExchange::ExchangeInteger(key, field, def); }); }
    void ExchangeText(const wchar_t* key, wchar_t* buffer, const wchar_t* def, int capacity) override {
        Top(key, L"T", [&] {
            // `depth_` is already incremented while `fn` runs, so a top-level text key sees 1 and
            // must use capacity 4095. Text exchanged inside another operation sees 2 or more and
            // must use 31.
            EXPECT_EQ(capacity, depth_ > 1 ? 31 : 4095) << key;
            MapExchange::ExchangeText(key, buffer, def, capacity);
        });
    }

private:
    template <typename Fn>
    void Top(const wchar_t* key, const wchar_t* op, Fn fn) {
        // Post-increment tests the old depth, so only the call entering at depth zero logs. The
        // matching decrement comes after `fn` returns.
        if (depth_++ == 0) log += std::wstring(key) + L" " + op + L"\n";
        fn();
        --depth_;
    }
    // Count of exchange calls currently in progress.
    int depth_ = 0;
};

const wchar_t kExpectedWalk[] =
    L"NewWildcardMode F\nShowGridLines F\nSaveFilterIndex I\nShowInfoTip F\nFilesWildcard T\n"
    L"SubfoldersWildcard T\nBaseFolder T\nExcludedFolder T\nExcludeExtensions T\nScanSubfolders F\n"
    L"FindFiles F\nFindFolders F\nScanNTFSLinks F\nUseFileSizeAtLeast F\nUseFileSizeAtMost F\n"
    L"FileSizeAtLeast I\nFileSizeAtMost I\nFileSizeAtLeastUnit I\nFileSizeAtMostUnit I\nFileAttrReadOnly I\n"
    L"FileAttrSystem I\nFileAttrHidden I\nFileAttrArchive I\nFileAttrCompressed I\nFileAttrEncrypted I\n"
    L"FileContains I\nFileContainsText T\nFileContainsFlag I\nFileTimeCreated I\nFileTimeModified I\n"
    L"FileTimeAccessed I\nFileTimeCreatedLastXX I\nFileTimeModifiedLastXX I\nFileTimeAccessedLastXX I\n"
    L"ShowTimeInGMT F\nRetrieveEntryModified F\nFileContainsCaseSensitive F\nFileContainsMultiValues F\n"
    L"UseMaxNumOfFiles F\nMaxNumOfFiles I\nSubFolderDepth I\nMaxMRU C\nDontSaveMRULists F\n"
    L"OpenFileOnDoubleClick F\nMarkDuplicateFiles F\nSearchMode I\nDuplicateNamesMode I\n"
    L"DuplicateNamesCompareMode I\nFileContainsMultiValuesAndOr I\nSetFocusOnSearcnEnd F\n"
    L"SetFocusOnSearcnStart F\nAutoSizeColumnsOnSearcnEnd F\nAddExportHeaderLine F\nMinimizeRestoreWindows F\n"
    L"FileContainsStreamsMode I\nSummaryIncludeSubfolders F\nHideEmptySummaryFolders F\nSummaryFileSizeUnit I\n"
    L"FileSizeUnit I\nShowDuplicateFiles I\nCloseOptionsOnSearcnStart F\nRetrieveFileOwner F\nExcludeFilesMode I\n"
    L"FileTimeAccessed1 M\nFileTimeAccessed2 M\nFileTimeModified1 M\nFileTimeModified2 M\nFileTimeCreated1 M\n"
    L"FileTimeCreated2 M\n";

// The buffer is pre-filled with '#' rather than zeros, so the result matches only if `JoinList`
// itself writes the terminator where the joined text ends.
std::wstring Joined(std::vector<std::wstring> entries) {
    StringList list;
    for (auto& e : entries) list.Append(e.c_str());
    std::vector<wchar_t> text(kTextCapacity, L'#');
    JoinList(list, text.data());
    return text.data();
}

}  // namespace

// Uses default options for both reading and writing. Any change to key order or to the operation
// used for a key breaks this comparison.
TEST(KeyWalk, ListsEveryKeyInFileOrderWithItsOperation) {
    for (bool writing : {false, true}) {
        SearchOptions options;
        RecordingExchange ex(writing);
        ExchangeSearchOptions(ex, options);
        EXPECT_EQ(ex.log, kExpectedWalk) << (writing ? "writing" : "reading");
    }
}

TEST(KeyWalk, ReadingNothingGivesTheTableDefaults) {
    SearchOptions options;
    // Scribble over every field first: a read that finds nothing must assign them all.
    memset(static_cast<SearchCriteria*>(&options), 0x5A, sizeof(SearchCriteria));
    memset(static_cast<SearchPreferences*>(&options), 0x5A, sizeof(SearchPreferences));
    // Gives the two wildcard buffers a terminator after the scribble.
    options.FilesWildcard[0] = options.SubfoldersWildcard[0] = 0;
    // Absent time keys read as the current local time. Bracketing the read checks the first time
    // lies between these two stamps, and the loop below checks that all six times are equal.
    OptionTime before = CurrentLocalTime();
    MapExchange ex(false);
    ExchangeSearchOptions(ex, options);
    OptionTime after = CurrentLocalTime();

    EXPECT_STREQ(options.FilesWildcard, L"*");
    EXPECT_STREQ(options.SubfoldersWildcard, L"*");
    EXPECT_STREQ(options.BaseFolder, L"");
    EXPECT_STREQ(options.FileContainsText, L"");
    EXPECT_EQ(options.SearchMode, 1);
    // These are the defaults from the key table. Some differ from construction values:
    // `FileSizeAtMost` reads as 1000 here, but a newly built record holds 0.
    EXPECT_EQ(options.MaxNumOfFiles, 10000);
    EXPECT_EQ(options.UseMaxNumOfFiles, 1);
    EXPECT_EQ(options.FileSizeAtMost, 1000);
    EXPECT_EQ(options.FileSizeAtLeastUnit, 1);
    EXPECT_EQ(options.FileSizeAtMostUnit, 1);
    EXPECT_EQ(options.SummaryFileSizeUnit, 2);
    EXPECT_EQ(options.DuplicateNamesMode, 1);
    EXPECT_EQ(options.FileAttrEncrypted, 1);
    EXPECT_EQ(options.ShowInfoTip, 1);
    EXPECT_EQ(options.SetFocusOnSearcnEnd, 1);
    EXPECT_EQ(options.RetrieveFileOwner, 1);
    EXPECT_EQ(options.MaxMRU, 10);
    EXPECT_EQ(options.NewWildcardMode, 1);  // migrated on the way in
    EXPECT_GE(options.FileTimeAccessed1, before);
    EXPECT_LE(options.FileTimeAccessed1, after);
    for (OptionTime t : {options.FileTimeAccessed2, options.FileTimeModified1, options.FileTimeModified2,
                         options.FileTimeCreated1, options.FileTimeCreated2})
        EXPECT_EQ(t, options.FileTimeAccessed1);
}

TEST(KeyWalk, WriteThenReadRestoresEveryKey) {
    SearchOptions a;
    wcscpy(a.FilesWildcard, L"*.txt;\"a,b\"");
    wcscpy(a.FileContainsText, L"needle");
    a.SearchMode = 4;
    a.SummaryFileSizeUnit = 5;
    a.MaxMRU = 3;
    a.NewWildcardMode = 1;
    a.FileTimeCreated2 = FileTimeOf(2012, 3, 5, 14, 7, 9);
    MapExchange ex(true);
    ExchangeSearchOptions(ex, a);
    // Times are written day-month-year with a 24-hour clock, so 5 March 2012 14:07:09 becomes
    // "05-03-2012 14:07:09".
    EXPECT_EQ(ex.values[L"FileTimeCreated2"], L"05-03-2012 14:07:09");
    // This key is not part of the walk, so writing the options never creates it.
    EXPECT_EQ(ex.values.count(L"ExplorerVerbRegistered"), 0u);

    SearchOptions b;
    // Reuses the written map, so the read sees exactly what the write produced.
    ex.Writing = false;
    ExchangeSearchOptions(ex, b);
    EXPECT_STREQ(b.FilesWildcard, L"*.txt;\"a,b\"");
    EXPECT_STREQ(b.FileContainsText, L"needle");
    EXPECT_EQ(b.SearchMode, 4);
    EXPECT_EQ(b.SummaryFileSizeUnit, 5);
    EXPECT_EQ(b.MaxMRU, 3);
    EXPECT_EQ(b.FileTimeCreated2, a.FileTimeCreated2);
}

// With mode "0" each piece loses a trailing ".*" and surrounding spaces, and the pieces are
// rejoined with ", " and quoted where needed. For example, "*.*; readme.* ;*" becomes "*, readme,
// *". If no piece shortens, the stored text is kept unchanged. Mode "1" never rewrites, and either
// way the mode ends at 1.
TEST(KeyWalk, MigratesWildcardsOnlyWhenNotYetDone) {
    struct Case {
        const wchar_t* mode;
        const wchar_t* stored;
        const wchar_t* loaded;
    } cases[] = {
        {L"0", L"*.*; readme.* ;*", L"*, readme, *"},
        {L"1", L"*.*; readme.* ;*", L"*.*; readme.* ;*"},
        {L"0", L"a.txt ;  b", L"a.txt ;  b"},        // nothing to shorten: separators kept
        {L"0", L".*;x.*", L".*, x"},                 // a bare dot-star stays
        {L"0", L"\"a,b.*\";c", L"\"a,b\", c"},       // quoted again after the rewrite
        {L"0", L"x.*;;y", L"x, , y"},
    };
    for (const auto& c : cases) {
        MapExchange ex(false);
        // Only these keys are seeded, so everything else reads as its default.
        ex.values[L"NewWildcardMode"] = c.mode;
        ex.values[L"FilesWildcard"] = c.stored;
        ex.values[L"SubfoldersWildcard"] = c.stored;
        SearchOptions options;
        ExchangeSearchOptions(ex, options);
        EXPECT_STREQ(options.FilesWildcard, c.loaded) << c.stored;
        EXPECT_STREQ(options.SubfoldersWildcard, c.loaded) << c.stored;
        EXPECT_EQ(options.NewWildcardMode, 1);
    }
    // A write never migrates.
    SearchOptions options;
    wcscpy(options.FilesWildcard, L"a.*");
    options.NewWildcardMode = 0;
    MapExchange ex(true);
    ExchangeSearchOptions(ex, options);
    EXPECT_EQ(ex.values[L"FilesWildcard"], L"a.*");
    // The flag is unchanged by a write, so only a read sets it.
    EXPECT_EQ(options.NewWildcardMode, 0);
}

TEST(SearchOptionsRecord, ConstructionResetsAndPublishes) {
    {
        SearchOptions options;
        // Constructing publishes the record through `gOptions`, and leaving the scope clears it to
        // nullptr, which the check after the block depends on.
        EXPECT_EQ(gOptions, &options);
        EXPECT_EQ(options.MaxMRU, 10);
        EXPECT_EQ(options.FileSizeAtMost, 0);  // the reset value, not the read default
        EXPECT_EQ(options.SummaryFileSizeUnit, 2);
        EXPECT_EQ(options.DuplicateNamesMode, 1);
        EXPECT_EQ(options.NewWildcardMode, 0);
        EXPECT_EQ(options.History.BaseFolderMRU.Count(), 0);
        EXPECT_NE(options.FileTimeCreated1, 0u);
    }
    EXPECT_EQ(gOptions, nullptr);
}

// Fills the criteria with 0x11 so that any field the reset leaves alone still reads 0x11111111.
// That pattern shows `DuplicateNamesMode`, `FileContainsMultiValues` and `FileTimeModified2` are
// not reset. The preference `ShowGridLines` and the history survive too.
TEST(SearchOptionsRecord, ResetTouchesOnlyTheCriteriaItShould) {
    SearchOptions o;
    memset(static_cast<SearchCriteria*>(&o), 0x11, sizeof(SearchCriteria));
    o.FilesWildcard[0] = 0;
    o.BaseFolder[0] = L'x';
    o.BaseFolder[1] = 0;
    o.ShowGridLines = 1;
    o.History.WildcardMRU.Append(L"kept");
    ResetSearchOptions(o);
    EXPECT_STREQ(o.FilesWildcard, L"*");
    EXPECT_STREQ(o.SubfoldersWildcard, L"*");
    EXPECT_STREQ(o.BaseFolder, L"");
    EXPECT_STREQ(o.ExcludedFolder, L"");
    EXPECT_STREQ(o.ExcludeExtensions, L"");
    EXPECT_STREQ(o.FileContainsText, L"");
    int ones[] = {o.ScanSubfolders, o.FindFiles, o.UseMaxNumOfFiles, o.ExcludeFilesMode, o.SearchMode,
                  o.DuplicateNamesCompareMode, o.FileSizeAtLeastUnit, o.FileSizeAtMostUnit, o.FileAttrReadOnly,
                  o.FileAttrSystem, o.FileAttrHidden, o.FileAttrArchive, o.FileAttrCompressed, o.FileAttrEncrypted,
                  o.FileContainsFlag, o.FileContainsStreamsMode, o.FileContainsMultiValuesAndOr,
                  o.FileTimeCreatedLastXX, o.FileTimeModifiedLastXX, o.FileTimeAccessedLastXX};
    for (int v : ones) EXPECT_EQ(v, 1);
    int zeros[] = {o.FindFolders, o.ScanNTFSLinks, o.UseFileSizeAtLeast, o.UseFileSizeAtMost, o.FileContainsCaseSensitive,
                   o.SubFolderDepth, o.FileSizeAtLeast, o.FileSizeAtMost, o.FileContains, o.FileTimeCreated,
                   o.FileTimeModified, o.FileTimeAccessed};
    for (int v : zeros) EXPECT_EQ(v, 0);
    EXPECT_EQ(o.MaxNumOfFiles, 10000);
    EXPECT_EQ(o.DuplicateNamesMode, 0x11111111);
    EXPECT_EQ(o.FileContainsMultiValues, 0x11111111);
    EXPECT_EQ(o.FileTimeModified2, 0x1111111111111111ull);
    EXPECT_EQ(o.ShowGridLines, 1);
    EXPECT_EQ(o.History.WildcardMRU.Count(), 1);
}

// Every case starts from `kept`. A missing key or empty text gives the default when one is passed.
// With no default, a missing key leaves the field alone. Unparseable text, an impossible date or a
// 24:00:00 time leaves the field unchanged even when a default exists.
TEST(SettingsExchangeBase, TimeReadingRules) {
    const OptionTime kept = FileTimeOf(2000, 1, 2, 3, 4, 5);
    const OptionTime def = FileTimeOf(2020, 6, 7, 8, 9, 10);
    struct Case {
        const wchar_t* text;  // nullptr: key absent
        bool withDefault;
        OptionTime expected;
    } cases[] = {
        {nullptr, true, def},
        {nullptr, false, kept},
        {L"", true, def},
        {L"05-03-2012", true, FileTimeOf(2012, 3, 5, 0, 0, 0)},  // date alone: midnight
        {L"05-03-201", true, kept},                             // nine characters
        {L"31-02-2012 10:00:00", true, kept},                   // no such day
        {L"29-02-2012 10:00:00", true, FileTimeOf(2012, 2, 29, 10, 0, 0)},
        {L"05/03/2012    14:07:09", true, FileTimeOf(2012, 3, 5, 14, 7, 9)},
        {L"05-03-2012 14:07", true, FileTimeOf(2012, 3, 5, 0, 0, 0)},  // six left: no time of day
        {L"05-03-2012 24:00:00", true, kept},
        {L"xx-03-2012", true, kept},
    };
    for (const auto& c : cases) {
        MapExchange ex(false);
        if (c.text) ex.values[L"T"] = c.text;
        OptionTime field = kept;
        // Passing nullptr as the default selects the "no default" branch of the rules.
        ex.ExchangeTime(L"T", field, c.withDefault ? &def : nullptr);
        EXPECT_EQ(field, c.expected) << (c.text ? testing::PrintToString(std::wstring(c.text)) : "absent");
    }
}

TEST(SettingsExchangeBase, TimeRoundTripLosesOnlyMilliseconds) {
    // The text form has whole seconds only, so 58.765 seconds is written as "58" and reads back as
    // 58.000.
    OptionTime t = FileTimeOf(1999, 12, 31, 23, 59, 58, 765);
    MapExchange ex(true);
    ex.ExchangeTime(L"T", t, nullptr);
    EXPECT_EQ(ex.values[L"T"], L"31-12-1999 23:59:58");
    ex.Writing = false;
    OptionTime back = 0;
    ex.ExchangeTime(L"T", back, nullptr);
    EXPECT_EQ(back, FileTimeOf(1999, 12, 31, 23, 59, 58));
}

TEST(SettingsExchangeBase, CountShortKeepsTheLowBits) {
    MapExchange ex(false);
    ex.values[L"S"] = L"70000";
    int16_t field = 5;
    ex.ExchangeCountShort(L"S", field, 1);
    // 70000 does not fit in 16 bits. 70000 - 65536 = 4464 is what remains.
    EXPECT_EQ(static_cast<uint16_t>(field), 70000 & 0xFFFF);
    // A missing key assigns the default, replacing the 4464 read just before.
    ex.ExchangeCountShort(L"absent", field, 9);
    EXPECT_EQ(field, 9);
}

TEST(JoinListTest, QuotesAndCutsWholePieces) {
    // Pieces are joined with ", ". An empty piece stays as an empty slot, and a piece holding a
    // comma or semicolon is quoted.
    EXPECT_EQ(Joined({}), L"");
    EXPECT_EQ(Joined({L"a"}), L"a");
    EXPECT_EQ(Joined({L"a", L"", L"C:\\My, Folder", L"x;y"}), L"a, , \"C:\\My, Folder\", \"x;y\"");
    std::wstring big(4090, L'a');
    // ", " fits (4092), "xyz" would reach 4095 and is dropped, ", " fits again (4094),
    // and nothing more does.
    EXPECT_EQ(Joined({big, L"xyz", L"q"}), big + L", , ");
    std::wstring huge(5000, L'b');
    // The 5000-character piece cannot fit at all, so it is dropped, but its separator still goes
    // in, which gives ", c".
    EXPECT_EQ(Joined({huge, L"c"}), L", c");
}

// Empty and null values are ignored. A value matching entries case-insensitively removes all of
// them, here both "Foo" and "FOO", and appends the new spelling as the newest entry.
TEST(RememberInHistoryTest, MovesTheValueToNewestIgnoringCase) {
    StringList list;
    for (const wchar_t* s : {L"a", L"Foo", L"b", L"FOO"}) list.Append(s);
    RememberInHistory(list, L"");
    RememberInHistory(list, nullptr);
    EXPECT_EQ(list.Count(), 4);
    RememberInHistory(list, L"foo");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_STREQ(list.At(0), L"a");
    EXPECT_STREQ(list.At(1), L"b");
    EXPECT_STREQ(list.At(2), L"foo");
    // Case-insensitive matching also covers accented letters, so the second spelling replaces the
    // first instead of adding a fifth entry.
    RememberInHistory(list, L"\u00c9t\u00e9");
    RememberInHistory(list, L"\u00e9T\u00c9");
    EXPECT_EQ(list.Count(), 4);
    EXPECT_STREQ(list.At(3), L"\u00e9T\u00c9");
}
