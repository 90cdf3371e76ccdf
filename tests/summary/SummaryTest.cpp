// Summary mode through the summary results list: rows, their totals, texts and
// visibility, on real folders and on hand-made rows.
#include <gtest/gtest.h>

#include <cwchar>

#include "../results/ResultsFixtures.h"
#include "TempTree.h"
#include "results/SummaryResultsList.h"

using namespace resultstest;
using testsupport::TempTree;

namespace {

// Builds a summary list on a `FakeView`, so visibility and row order can be read back from the
// view without a window.
class SummaryTest : public ::testing::Test {
protected:
    // Columns must exist before rows are added or texts are asked for, so both happen before each
    // test body.
    void SetUp() override { list.Construct(&view, 0); list.CreateColumns(); }

    // A row the walk would have reported.
    FolderSummary* Add(const wchar_t* folder, FolderTotals own, FolderTotals subtree, int depth = 0) {
        DirEntry entry{};
        // 0x10 is `FILE_ATTRIBUTE_DIRECTORY`, which gives each hand-made row a directory entry
        // with fixed times.
        entry.Attributes = 0x10;
        entry.CreationTime = FileTimeOf(2026, 3, 1, 12, 34, 56);
        entry.LastWriteTime = FileTimeOf(2026, 3, 2, 1, 2, 3);
        FolderSummaryInput input{folder, &own, &subtree, &entry, depth};
        list.AddFolderSummary(input);
        // `AddFolderSummary` appends, so the newest row is at `StoredCount() - 1`.
        return list.SummaryRow(list.StoredCount() - 1);
    }
    std::wstring Text(const FolderSummary& row, int id) { return list.ColumnText(row, id, scratch); }

    SearchOptions options;
    FakeView view{kSummaryColumnCount};
    SummaryResultsList list;
    wchar_t scratch[kScratchUnits];
};

// Totals with only the file count and total size set; every other total is zero.
FolderTotals Files(uint64_t count, uint64_t size = 0) {
    FolderTotals t{};
    t.FilesCount = count;
    t.TotalSize = size;
    return t;
}

}  // namespace

TEST_F(SummaryTest, FolderTreeGivesPostOrderRowsWithOwnAndSubtreeTotals) {
    TempTree tree({{L"S\\a", std::string(100, 'a')},
                   {L"S\\b", std::string(5000, 'b'), FILE_ATTRIBUTE_HIDDEN},
                   {L"S\\T\\c", "c"}});
    wcscpy(options.BaseFolder, tree.Path(L"S").c_str());
    options.SearchMode = kModeSummary;
    list.RunSearch();
    // Every size on disk below depends on this cluster size. A volume with other clusters stops
    // the test here.
    ASSERT_EQ(list.Engine.ClusterSize, 4096u) << "the example assumes 4,096-byte clusters";
    // Rows come in post-order: T (row 0) before its parent S (row 1), with depth counted from the
    // base folder.
    ASSERT_EQ(list.StoredCount(), 2);
    const FolderSummary& t = *list.SummaryRow(0);
    const FolderSummary& s = *list.SummaryRow(1);
    EXPECT_EQ(std::wstring(t.Folder), tree.Path(L"S\\T"));
    EXPECT_EQ(t.Depth, 1);
    for (const FolderTotals* totals : {&t.Own, &t.Subtree}) {
        EXPECT_EQ(totals->TotalSize, 1u);
        EXPECT_EQ(totals->SizeOnDisk, 4096u);
        EXPECT_EQ(totals->FilesCount, 1u);
        EXPECT_EQ(totals->WastedSpace, 4095u);
        EXPECT_EQ(totals->FoldersCount, 0u);
    }
    EXPECT_EQ(std::wstring(s.Folder), tree.Path(L"S"));
    EXPECT_EQ(s.Depth, 0);
    // Own totals for S: a and b give 100 + 5000 = 5100 bytes. On disk that is one cluster for a
    // and two for b, 4096 + 8192 = 12288. Wasted space is 12288 - 5100 = 7188, and T counts as one
    // folder. The subtree adds c: 5101 bytes, 16384 on disk, and 16384 - 5101 = 11283 wasted.
    FolderTotals own{5100, 12288, 2, 1, 0, 0, 0, 1, 7188};
    FolderTotals subtree{5101, 16384, 3, 1, 0, 0, 0, 1, 11283};
    EXPECT_EQ(std::memcmp(&s.Own, &own, sizeof own), 0);
    EXPECT_EQ(std::memcmp(&s.Subtree, &subtree, sizeof subtree), 0);
    EXPECT_NE(s.Attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_NE(s.ModifiedTime, 0u);

    // The columns show the own totals, or the subtree's once the preference is on.
    options.SummaryFileSizeUnit = 1;
    EXPECT_EQ(Text(s, 2), L"5,100 Bytes");
    EXPECT_EQ(Text(s, 3), L"12,288 Bytes");
    EXPECT_EQ(Text(s, 4), L"7,188 Bytes");
    EXPECT_EQ(Text(s, 5), L"2");
    EXPECT_EQ(Text(s, 6), L"1");
    EXPECT_EQ(Text(s, 10), L"1");
    options.SummaryIncludeSubfolders = 1;
    EXPECT_EQ(Text(s, 2), L"5,101 Bytes");
    EXPECT_EQ(Text(s, 4), L"11,283 Bytes");
    EXPECT_EQ(Text(s, 5), L"3");
    options.SummaryFileSizeUnit = 2;
    // Unit 2 shows kilobytes, so 16384 / 1024 = 16 KB.
    EXPECT_EQ(Text(s, 3), L"16 KB");
}

TEST_F(SummaryTest, ColumnTexts) {
    // File count and total size are both 1234567, so column 5 shows the count grouped as
    // "1,234,567".
    FolderTotals big{1234567, 0, 1234567, 0, 0, 0, 0, 0, 0};
    FolderSummary* row = Add(L"C:\\Data\\Logs", big, big, 3);
    EXPECT_EQ(Text(*row, 0), L"C:\\Data\\Logs");
    EXPECT_EQ(Text(*row, 1), L"Logs");
    EXPECT_EQ(Text(*row, 5), L"1,234,567");
    EXPECT_EQ(Text(*row, 7), L"0");
    EXPECT_EQ(Text(*row, 11), L"3");
    // Creation and modification times come from the fixed entry built in `Add`, shown as
    // month/day/year on a 12-hour clock.
    EXPECT_EQ(Text(*row, 13), L"3/1/2026 12:34:56 PM");
    EXPECT_EQ(Text(*row, 14), L"3/2/2026 1:02:03 AM");
    EXPECT_EQ(Text(*row, 15), L"");
    // The name column also splits at '/', so "a/b" gives "b".
    EXPECT_EQ(Text(*Add(L"a/b", big, big), 1), L"b");

    // A drive root has no entry of its own: no name, no times, no attribute letters.
    FolderSummaryInput root{L"C:\\", &big, &big, nullptr, 0};
    DirEntry none{};
    // The root row carries a zeroed `DirEntry`, which is why its name, time and attribute columns
    // all come out empty.
    root.Entry = &none;
    list.AddFolderSummary(root);
    FolderSummary* r = list.SummaryRow(list.StoredCount() - 1);
    EXPECT_EQ(Text(*r, 1), L"");
    EXPECT_EQ(Text(*r, 12), L"");
    EXPECT_EQ(Text(*r, 13), L"");

    // The path is kept to 259 characters.
    std::wstring longPath(300, L'p');
    FolderSummary* l = Add(longPath.c_str(), big, big);
    // Longer paths are cut when the row is stored; the row does not refuse them.
    EXPECT_EQ(std::wstring(l->Folder), longPath.substr(0, 259));
}

TEST_F(SummaryTest, HideEmptyFoldersFollowsTheSelectedTotals) {
    // "Outer" holds only a subfolder with files.
    FolderSummary* outer = Add(L"C:\\Outer", Files(0), Files(4, 10));
    // Inner has depth 1. Outer's own totals are empty, but its subtree holds Inner's four files.
    Add(L"C:\\Outer\\Inner", Files(4, 10), Files(4, 10), 1);
    Add(L"C:\\Empty", Files(0), Files(0));
    auto shown = [&] {
        std::vector<std::wstring> names;
        for (int i = 0; i < list.StoredCount(); ++i)
            if (list.IsShown(*list.SummaryRow(i), i)) names.push_back(FolderNameOf(list.SummaryRow(i)->Folder));
        return names;
    };
    // While the preference is off, every added row reaches the view.
    EXPECT_EQ(view.ItemCount(), 3);  // everything shows while the preference is off
    options.HideEmptySummaryFolders = 1;
    // Judged by own totals, both Outer and Empty have zero files and are hidden.
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"Inner"}));
    options.SummaryIncludeSubfolders = 1;
    // Judged by subtree totals, Outer now has four files and shows, while Empty stays hidden.
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"Outer", L"Inner"}));
    // `Refresh` rebuilds the view from `IsShown`, leaving rows 0 and 1.
    list.Refresh(false);
    EXPECT_EQ(view.Rows(), (std::vector<int>{0, 1}));
    // New rows are shown only when accepted.
    Add(L"C:\\Empty2", Files(0), Files(0));
    // `Empty2` fails the visibility check when it is added, so the view count stays at 2.
    EXPECT_EQ(view.ItemCount(), 2);
    EXPECT_EQ(outer->Own.FilesCount, 0u);
}

TEST_F(SummaryTest, OrdersFollowTheSelectedTotals) {
    FolderSummary* a = Add(L"C:\\A", Files(5), Files(5), 2);
    FolderSummary* b = Add(L"C:\\B", Files(1), Files(50), -1);
    // By own totals, A has 5 files and B has 1, so A orders after B.
    EXPECT_EQ(list.CompareColumn(5, *a, *b), 1);
    options.SummaryIncludeSubfolders = 1;
    // By subtree totals, 5 files against 50 reverses the order.
    EXPECT_EQ(list.CompareColumn(5, *a, *b), -1);
    EXPECT_EQ(list.CompareColumn(11, *a, *b), 1);  // depth, signed
    // For columns 0, 1 and 12, `CompareColumn` returns 255 rather than an ordering.
    EXPECT_EQ(list.CompareColumn(0, *a, *b), 255);
    EXPECT_EQ(list.CompareColumn(1, *a, *b), 255);
    EXPECT_EQ(list.CompareColumn(12, *a, *b), 255);
    uint64_t ka, kb;
    ASSERT_TRUE(list.NumericSortKey(11, *a, ka));
    ASSERT_TRUE(list.NumericSortKey(11, *b, kb));
    // The depth key keeps the signed order, so depth 2 gives a larger key than depth -1.
    EXPECT_GT(ka, kb);
    ASSERT_TRUE(list.NumericSortKey(2, *a, ka));
    // The name column has no numeric key.
    EXPECT_FALSE(list.NumericSortKey(1, *a, ka));
    // Sorting by depth lists shallower folders first.
    list.SortByColumn(11, false);
    EXPECT_EQ(view.Rows(), (std::vector<int>{1, 0}));
}
