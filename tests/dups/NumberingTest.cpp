// Duplicate numbering and the duplicate views of the file results list, on rows the
// pass reports and on hand-made rows.
#include <gtest/gtest.h>

#include "../results/ResultsFixtures.h"
#include "TempTree.h"
#include "results/NumberDuplicates.h"

using namespace resultstest;
using testsupport::TempTree;

namespace {

std::vector<std::pair<int, int>> Numbers(FileResultsList& list) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < list.StoredCount(); ++i) out.push_back({list.FileRow(i)->DuplicateSet, list.FileRow(i)->DuplicateIndex});
    return out;
}

}  // namespace

TEST(Numbering, PlacesInListOrderAndStopsAtTheFirstMissingGroup) {
    SearchOptions options;
    FileResultsList list;
    list.Construct(nullptr, 0);
    for (int set : {2, 1, 0, 2, 1, 4, 2, 4})
        AddFile(list, {L"f", L"C:\\X", 1, 0, 0x20, set});
    NumberDuplicates(list);
    // Group 3 has no rows: group 4 is left unnumbered.
    EXPECT_EQ(Numbers(list), (std::vector<std::pair<int, int>>{{2, 1}, {1, 1}, {0, 0}, {2, 2}, {1, 2}, {4, 0}, {2, 3}, {4, 0}}));
}

TEST(Numbering, DuplicatesSearchEndToEnd) {
    TempTree tree({{L"A", "same"}, {L"B", "same"}, {L"C", "same"}, {L"D", "diff"}, {L"E", "diff"}, {L"F", "solo!"},
                   {L"empty1", ""}, {L"empty2", ""}});
    SearchOptions options;
    FakeView view(kFileColumnCount);
    FileResultsList list;
    list.Construct(&view, 0);
    list.CreateColumns();
    wcscpy(options.BaseFolder, tree.Root().c_str());
    options.SearchMode = kModeDuplicates;
    list.RunSearch();
    std::vector<std::wstring> names;
    for (int i = 0; i < list.StoredCount(); ++i) names.push_back(list.FileRow(i)->Name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"B", L"C", L"D", L"E"}));
    EXPECT_EQ(Numbers(list), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}));
    wchar_t scratch[kScratchUnits];
    EXPECT_STREQ(list.ColumnText(*list.FileRow(2), 9, scratch), L"1");   // Duplicate Number: the group
    EXPECT_STREQ(list.ColumnText(*list.FileRow(2), 10, scratch), L"3");  // Duplicate Group: the place
    EXPECT_EQ(list.FileRow(0)->SizeOnDisk, 0u);

    // "Show Only Duplicate Files" hides the first of every group.
    options.ShowDuplicateFiles = 2;
    list.Refresh(false);
    EXPECT_EQ(view.Rows(), (std::vector<int>{1, 2, 4}));
    options.ShowDuplicateFiles = 1;
    list.Refresh(false);
    EXPECT_EQ(view.Rows(), (std::vector<int>{1, 2, 4, 0, 3}));  // added at the end, unsorted

    // Non-duplicates: F alone, group 0, no numbers.
    options.SearchMode = kModeNonDuplicates;
    list.ResetRows();
    list.RunSearch();
    ASSERT_EQ(list.StoredCount(), 1);
    EXPECT_STREQ(list.FileRow(0)->Name, L"F");
    EXPECT_STREQ(list.ColumnText(*list.FileRow(0), 9, scratch), L"");
}
