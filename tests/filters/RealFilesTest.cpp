// The filter on directory entries read from real files, with real attributes and times.
// Under Wine every file reports the archive bit and folders never do, hidden is kept in
// an extended attribute, and names beginning with "." report hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "FilterSupport.h"
#include "TempTree.h"
#include "engine/Filter.h"
#include "engine/LocalTime.h"
#include "settings/SearchOptions.h"

using namespace testsupport;

namespace {

using Names = std::set<std::wstring>;

// Joins the narrowed names, each followed by a space, so a failed assertion prints the whole set
// it got.
std::string Show(const Names& names) {
    std::string text;
    for (const auto& n : names) text += Narrow(n) + " ";
    return text;
}

// Each test changes engine.Criteria between calls to Kept and puts a criterion back to its neutral
// value (kAttrBoth, or the Use flag set to 0) before testing the next one, so only one filter
// applies at a time.
class RealFilesTest : public ::testing::Test {
protected:
    NullCallbacks callbacks;
    SearchEngine engine{callbacks};

    // PrepareFilter runs on every call because the criteria may have changed since the last one.
    // Only the root folder's own entries are listed, not subfolders, and each one is checked with
    // the root as its folder path.
    Names Kept(const TempTree& tree) {
        engine.PrepareFilter();
        Names kept;
        for (const DirEntry& e : ListFolder(tree.Root())) {
            if (engine.PassesFilter(e, tree.Root().c_str())) kept.insert(e.Name);
        }
        return kept;
    }
};

// A fixed modification time for entries whose times should not matter to the filters being tested.
const int64_t kOld = static_cast<int64_t>(FileTimeOf(2020, 6, 1, 12, 0));

TEST_F(RealFilesTest, AttributesAndSizes) {
    // A trailing backslash makes an entry a folder, so the tree holds six files and the folder
    // "sub".
    TempTree tree({
        {L"plain.txt", "hello", 0, kOld},
        {L"hidden.txt", "h", FILE_ATTRIBUTE_HIDDEN, kOld},
        {L"ro.txt", "r", FILE_ATTRIBUTE_READONLY, kOld},
        {L"empty.dat", "", 0, kOld},
        {L"k1023.bin", std::string(1023, 'x'), 0, kOld},
        {L"k1024.bin", std::string(1024, 'x'), 0, kOld},
        {L"sub\\", "", 0, kOld},
    });
    Names all = Kept(tree);
    // With the default criteria nothing is filtered out. ASSERT stops the test if the tree did not
    // come out as seven entries, since every later expectation depends on that.
    ASSERT_EQ(all.size(), 7u) << Show(all);

    engine.Criteria.FileAttrHidden = kAttrYes;
    EXPECT_EQ(Kept(tree), Names({L"hidden.txt"}));
    engine.Criteria.FileAttrHidden = kAttrNo;
    Names visible = all;
    visible.erase(L"hidden.txt");
    EXPECT_EQ(Kept(tree), visible);
    engine.Criteria.FileAttrHidden = kAttrBoth;

    engine.Criteria.FileAttrReadOnly = kAttrYes;
    EXPECT_EQ(Kept(tree), Names({L"ro.txt"}));
    engine.Criteria.FileAttrReadOnly = kAttrBoth;

    // New files carry the archive bit (Wine cannot even clear it); folders do not.
    engine.Criteria.FileAttrArchive = kAttrNo;
    // The folder is the only entry without the archive bit, so it is the only one kept.
    EXPECT_EQ(Kept(tree), Names({L"sub"}));
    engine.Criteria.FileAttrArchive = kAttrBoth;

    engine.Criteria.UseFileSizeAtLeast = 1;
    engine.Criteria.FileSizeAtLeast = 1;
    // The results pin down unit 2 as 1024 bytes: k1023.bin fails "at least 1" and k1024.bin
    // passes. The empty file and the folder fail too.
    engine.Criteria.FileSizeAtLeastUnit = 2;
    EXPECT_EQ(Kept(tree), Names({L"k1024.bin"}));
    engine.Criteria.UseFileSizeAtLeast = 0;

    engine.Criteria.UseFileSizeAtMost = 1;
    engine.Criteria.FileSizeAtMost = 0;
    // A bound of zero keeps only entries of size 0, which includes the folder.
    EXPECT_EQ(Kept(tree), Names({L"empty.dat", L"sub"}));
}

TEST_F(RealFilesTest, DotNamesReportHiddenUnderWine) {
    if (!RunningOnWine()) GTEST_SKIP() << "Windows keeps dot names visible";
    TempTree tree({{L".profile", "x", 0, kOld}, {L"visible.txt", "x", 0, kOld}});
    engine.Criteria.FileAttrHidden = kAttrYes;
    // .profile was created with no attributes and still passes "hidden: yes".
    EXPECT_EQ(Kept(tree), Names({L".profile"}));
}

TEST_F(RealFilesTest, ExclusionListOnRealNames) {
    TempTree tree({{L"a.txt", "1"}, {L"b.BAK", "1"}, {L"c.log", "1"}, {L"README", "1"}, {L"d.txt.old", "1"},
                   {L"logs.log\\", ""}});
    // The list mixes a leading dot, upper and lower case, commas and spaces. The expected result
    // shows that b.BAK is excluded by "bak", that only the final extension counts (d.txt.old is
    // kept), that README has no extension to match, and that the folder logs.log is excluded as
    // well.
    wcscpy(engine.Criteria.ExcludeExtensions, L".TXT, bak log");
    EXPECT_EQ(Kept(tree), Names({L"README", L"d.txt.old"}));
}

TEST_F(RealFilesTest, LastMinutesWithFileInTheFuture) {
    const uint64_t now = CurrentUtcTime();
    const uint64_t minute = 60 * kTicksPerSecond;
    TempTree tree({
        {L"recent.txt", "x", 0, static_cast<int64_t>(now - 9 * minute)},
        {L"older.txt", "x", 0, static_cast<int64_t>(now - 11 * minute)},
        {L"future.txt", "x", 0, static_cast<int64_t>(now + 60 * minute)},
        {L"old.txt", "x", 0, kOld},
    });
    engine.Criteria.FileTimeModified = kTimeLastMinutes;
    engine.Criteria.FileTimeModifiedLastXX = 10;
    // Only the file modified 9 minutes ago falls inside the last 10 minutes. The file dated 60
    // minutes ahead is dropped, so the window ends at the present.
    EXPECT_EQ(Kept(tree), Names({L"recent.txt"}));
    // Creation time: Wine keeps it equal to the modification time.
    engine.Criteria.FileTimeModified = kTimeAll;
    engine.Criteria.FileTimeCreated = kTimeLastMinutes;
    engine.Criteria.FileTimeCreatedLastXX = 10;
    // Checked only under Wine, where the creation time follows the stored modification time.
    if (RunningOnWine()) {
        EXPECT_EQ(Kept(tree), Names({L"recent.txt"}));
    }
}

// The local wall-clock time given as the UTC FILETIME value a file stores.
int64_t StoredTime(int year, int month, int day, int hour, int minute) {
    // FileTimeOf's fields are read back as local wall-clock fields, then converted to UTC in the
    // process's current zone (nullptr). A file stored with the result therefore shows the given
    // local time.
    const FILETIME local = ToFileTime(FileTimeOf(year, month, day, hour, minute));
    SYSTEMTIME localSt, utcSt;
    FileTimeToSystemTime(&local, &localSt);
    TzSpecificLocalTimeToSystemTime(nullptr, &localSt, &utcSt);
    FILETIME utc;
    SystemTimeToFileTime(&utcSt, &utc);
    return static_cast<int64_t>(ToValue(utc));
}

TEST_F(RealFilesTest, DateAndTimeRangesAcrossMidnight) {
    TempTree tree({
        {L"late.txt", "x", 0, StoredTime(2024, 1, 15, 23, 30)},
        {L"early.txt", "x", 0, StoredTime(2024, 1, 16, 5, 0)},
        {L"noon.txt", "x", 0, StoredTime(2024, 1, 15, 12, 0)},
        {L"february.txt", "x", 0, StoredTime(2024, 2, 1, 1, 0)},
    });
    engine.Criteria.FileTimeModified = kTimeDateAndTimeRanges;
    engine.Criteria.FileTimeModified1 = FileTimeOf(2024, 1, 1, 22, 0);
    engine.Criteria.FileTimeModified2 = FileTimeOf(2024, 1, 31, 6, 0);
    // Date and time of day are tested separately. The dates must fall between Jan 1 and Jan 31,
    // and the time must fall in the 22:00–06:00 window that wraps past midnight. That keeps 23:30
    // and 05:00, and drops noon and February 1.
    EXPECT_EQ(Kept(tree), Names({L"late.txt", L"early.txt"}));
}

// The walk hands every file and folder to the filter before reporting it.
class Collector : public NullCallbacks {
public:
    explicit Collector(std::wstring root) : root_(std::move(root)) {}
    Names Found;
    void AddEntry(const FoundEntry& e) override {
        std::wstring folder = e.Folder;
        // Strips the root and its separator from the entry's folder and adds a trailing backslash;
        // entries directly in the root get no prefix. For a root C:\t and folder C:\t\sub, "c.txt"
        // is recorded as "sub\c.txt".
        folder = folder.size() > root_.size() ? folder.substr(root_.size() + 1) + L"\\" : L"";
        Found.insert(folder + e.Name);
    }

private:
    std::wstring root_;
};

TEST(FilteredSearch, RunAppliesTheFilterToFilesAndFolders) {
    TempTree tree({
        {L"a.txt", "1"},
        {L"b.log", "1"},
        {L"big.txt", std::string(3000, 'x')},
        {L"sub\\", ""},
        {L"sub\\c.txt", "1"},
        {L"sub\\d.txt", "1", FILE_ATTRIBUTE_HIDDEN},
        {L"old.log\\", ""},
        {L"old.log\\e.txt", "1"},
    });
    // Held for the whole test; while a SearchOptions exists it is the live record (gOptions), as
    // the format tests check.
    SearchOptions live;
    Collector collector(tree.Root());
    SearchEngine engine(collector);
    wcscpy(engine.Criteria.BaseFolder, tree.Root().c_str());
    // Folders are reported as entries too, so the filter applies to them.
    engine.Criteria.FindFolders = 1;
    wcscpy(engine.Criteria.ExcludeExtensions, L"log");
    engine.Criteria.FileAttrHidden = kAttrNo;
    engine.Criteria.UseFileSizeAtMost = 1;
    engine.Criteria.FileSizeAtMost = 2;
    // At most 2 KB: big.txt (3000 bytes) is left out.
    engine.Criteria.FileSizeAtMostUnit = 2;
    engine.Run();
    // The excluded folder is not listed, but the walk still goes through it.
    EXPECT_EQ(collector.Found, Names({L"a.txt", L"sub", L"sub\\c.txt", L"old.log\\e.txt"})) << Show(collector.Found);

    // Found accumulates across runs, so it is cleared before the second search.
    collector.Found.clear();
    engine.Criteria.UseFileSizeAtMost = 0;
    engine.Criteria.UseFileSizeAtLeast = 1;
    engine.Criteria.FileSizeAtLeast = 2000;
    engine.Run();
    // Only big.txt reaches 2000 bytes; the folders, with size 0, are no longer reported.
    EXPECT_EQ(collector.Found, Names({L"big.txt"})) << Show(collector.Found);
}

}  // namespace
