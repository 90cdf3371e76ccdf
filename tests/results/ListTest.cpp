/*
 * Tests FileResultsList over a FakeView. Rows added with AddFile show up in the view with their
 * formatted texts. Refresh rebuilds the view from the stored rows, following the duplicate options
 * and the sort, while RefreshTexts rewrites only the cells that changed. The tests also cover find
 * matching, FindNext wrapping and the status texts sent to a StatusSink. SummaryResultsList is
 * checked on its own, and a view that draws from the rows gets no texts or icons, only repaints.
 */
#include <gtest/gtest.h>

#include "ResultsFixtures.h"
#include "results/SummaryResultsList.h"

using namespace resultstest;

namespace {

// Keeps every text passed to ShowStatus, in the order it arrived, so a test can compare the whole
// sequence the list sent.
struct StatusLog : StatusSink {
    std::vector<std::wstring> texts;
    void ShowStatus(const wchar_t* text) override { texts.push_back(text); }
};

// Each test gets a list bound to a fresh FakeView. Construct comes before CreateColumns, and both
// run before any row is added.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.Construct(&view, 1);
        list.CreateColumns();
    }
    // Reads the view's items in display order and maps each item's row back to its stored record.
    // This shows which stored rows the view holds and in what order.
    std::vector<std::wstring> ShownNames() {
        std::vector<std::wstring> names;
        for (const auto& item : view.items) names.push_back(list.FileRow(item.row)->Name);
        return names;
    }
    // Defaults are searching down, no whole-word match and case-insensitive. The text must fit in
    // the request's Text buffer.
    FindRequest Request(const wchar_t* text, bool down = true, bool whole = false, bool matchCase = false) {
        FindRequest r{};
        wcscpy(r.Text, text);
        r.Down = down;
        r.WholeWord = whole;
        r.MatchCase = matchCase;
        return r;
    }

    SearchOptions options;
    // Declared before list, so the view is destroyed after the list that points to it.
    FakeView view{kFileColumnCount};
    FileResultsList list;
};

// 1536 bytes are shown grouped as "1,536". RowAt past the last row gives nullptr.
TEST_F(ListTest, RowsAppearAsAddedWithTheirTexts) {
    AddFile(list, {L"a.txt", L"C:\\A", 1536});
    ASSERT_EQ(view.items.size(), 1u);
    EXPECT_EQ(view.items[0].texts[0], L"a.txt");
    EXPECT_EQ(view.items[0].texts[1], L"C:\\A");
    EXPECT_EQ(view.items[0].texts[2], L"1,536");
    EXPECT_EQ(list.FileRow(0)->IconIndex, list.RowIcon(*list.FileRow(0)));
    EXPECT_EQ(list.RowAt(0), list.FileRow(0));
    EXPECT_EQ(list.RowAt(1), nullptr);
}

// Group 1 has three files of size 9 and group 2 has two of size 4. With ShowDuplicateFiles at 2,
// the first file of each group is left out. An ascending size sort then puts g2-1 ahead of g1-1
// and g1-2. Refresh(true) selects and focuses the first item.
TEST_F(ListTest, RefreshReconcilesTheViewWithIsShown) {
    options.SearchMode = kModeDuplicates;
    options.ShowDuplicateFiles = 2;
    for (int i = 0; i < 3; ++i) AddFile(list, {L"g1-" + std::to_wstring(i), L"C:\\", 9, 0, 0x20, 1, i + 1});
    for (int i = 0; i < 2; ++i) AddFile(list, {L"g2-" + std::to_wstring(i), L"C:\\", 4, 0, 0x20, 2, i + 1});
    list.SortByColumn(2, false);  // Size ascending
    list.Refresh(true);
    EXPECT_EQ(ShownNames(), (std::vector<std::wstring>{L"g2-1", L"g1-1", L"g1-2"}));
    EXPECT_EQ(view.items[0].state, kItemSelected | kItemFocused);
    EXPECT_EQ(view.items[1].texts[10], L"2");  // numbered after the run: the text follows

    // Showing all files adds the first of each group at the end, without sorting.
    options.ShowDuplicateFiles = 1;
    // Refresh(false) appends the two hidden firsts, g1-0 then g2-0, after the rows already shown.
    // Refresh(true) afterwards still shows five rows and leaves no PendingMark set.
    list.Refresh(false);
    EXPECT_EQ(ShownNames(), (std::vector<std::wstring>{L"g2-1", L"g1-1", L"g1-2", L"g1-0", L"g2-0"}));
    list.Refresh(true);
    EXPECT_EQ(ShownNames().size(), 5u);
    EXPECT_EQ(list.FileRow(0)->PendingMark, 0);
}

// Unchanged texts cost no SetText calls. Switching FileSizeUnit to 2 changes two cells in each of
// the two rows, so 4 calls, and 2048 bytes become "2 KB".
TEST_F(ListTest, RefreshTextsRewritesOnlyChangedCells) {
    AddFile(list, {L"a", L"C:\\", 2048});
    AddFile(list, {L"b", L"C:\\", 10});
    view.setTextCalls = 0;
    list.RefreshTexts();
    EXPECT_EQ(view.setTextCalls, 0);
    options.FileSizeUnit = 2;
    list.RefreshTexts();
    EXPECT_EQ(view.setTextCalls, 4);  // Size and Size On Disk of both rows
    EXPECT_EQ(view.items[0].texts[2], L"2 KB");
}

TEST_F(ListTest, EmptySearchLeavesNoSelection) {
    list.Refresh(true);
    EXPECT_TRUE(view.items.empty());
    EXPECT_EQ(list.SelectedCount(), 0);
    EXPECT_EQ(list.SingleSelectedRow(), nullptr);
}

// Column 13 is hidden, yet "~1.B" is found in ShortName. Whole-word requires the entire text to
// match, so "report.txt.bak" fails. Case sensitivity decides between "Report.txt" and
// "REPORT.TXT".
TEST_F(ListTest, MatchesFindRules) {
    FileRecord* report = AddFile(list, {L"Report.txt"});
    FileRecord* upper = AddFile(list, {L"REPORT.TXT"});
    FileRecord* longer = AddFile(list, {L"report.txt.bak"});
    wcscpy(longer->ShortName, L"REPORT~1.BAK");
    list.ColumnWidths()[13] = 0;  // hidden columns are searched too

    EXPECT_TRUE(list.MatchesFind(*report, Request(L"Report.txt", true, true, true)));
    EXPECT_FALSE(list.MatchesFind(*upper, Request(L"Report.txt", true, true, true)));
    EXPECT_TRUE(list.MatchesFind(*upper, Request(L"Report.txt", true, true, false)));
    EXPECT_FALSE(list.MatchesFind(*longer, Request(L"Report.txt", true, true, false)));
    EXPECT_TRUE(list.MatchesFind(*longer, Request(L"~1.B", true, false, true)));
    EXPECT_TRUE(list.MatchesFind(*longer, Request(L"port.TXT", true, false, false)));
    EXPECT_FALSE(list.MatchesFind(*longer, Request(L"port.TXT", true, false, true)));
}

// "o" matches one, two and four but not three, so the steps go to rows 0, 1 and 3, skipping 2. A
// search that finds nothing returns false and leaves the single selection where it was.
TEST_F(ListTest, FindNextWrapsAndKeepsSelectionWhenNothingMatches) {
    for (const wchar_t* name : {L"one", L"two", L"three", L"four"}) AddFile(list, {name});
    EXPECT_TRUE(list.FindNext(Request(L"o")));  // nothing selected: starts at row 0
    EXPECT_EQ(view.FirstSelected(), 0);
    EXPECT_TRUE(list.FindNext(Request(L"o")));
    EXPECT_EQ(view.FirstSelected(), 1);
    EXPECT_TRUE(list.FindNext(Request(L"o")));
    EXPECT_EQ(view.FirstSelected(), 3);
    EXPECT_EQ(list.SelectedCount(), 1);
    EXPECT_TRUE(list.FindNext(Request(L"o")));  // down from the last row wraps to row 0
    EXPECT_EQ(view.FirstSelected(), 0);
    EXPECT_TRUE(list.FindNext(Request(L"o", false)));  // up from row 0 wraps to the last
    EXPECT_EQ(view.FirstSelected(), 3);
    EXPECT_FALSE(list.FindNext(Request(L"zzz")));
    EXPECT_EQ(view.FirstSelected(), 3);
    EXPECT_EQ(list.SingleSelectedRow(), list.FileRow(3));
    EXPECT_EQ(list.RowIfSelected(3), list.FileRow(3));
    EXPECT_EQ(list.RowIfSelected(2), nullptr);
}

// Only three texts are expected. Progress of 37 of 100 adds none, while 200 of 800 adds "25%". The
// folder text carries the stored count in parentheses.
TEST_F(ListTest, StatusTextsOfTheRun) {
    StatusLog status;
    list.SetStatusSink(&status);
    AddFile(list, {L"a"});
    list.FolderStarted(L"C:\\Data");
    list.DuplicateCheckStarted();
    list.DuplicateCheckProgress(37, 100);
    list.DuplicateCheckProgress(200, 800);
    EXPECT_EQ(status.texts, (std::vector<std::wstring>{L"(1)  C:\\Data", L"Checking Duplicates... ",
                                                        L"Checking Duplicates... 25%"}));
}

// Works without a view. The row size is that of FolderSummary, and ResetRows empties the storage.
TEST(SummaryList, HasTheShapeOfAList) {
    SearchOptions options;
    SummaryResultsList list;
    list.Construct(nullptr, 0);
    FolderSummary row{};
    ASSERT_NE(list.AddRow(&row), nullptr);
    EXPECT_EQ(list.StoredCount(), 1);
    EXPECT_EQ(list.RowStorage().RowSize(), sizeof(FolderSummary));
    list.SortStoredRows();
    list.ResetRows();
    EXPECT_EQ(list.StoredCount(), 0);
}

}  // namespace

namespace {

// A view that draws its cells from the rows themselves (as the window's virtual list does).
struct RowDrawnView : FakeView {
    using FakeView::FakeView;
    // Counts calls to Repaint, and counts inserts that carry a text or an icon (an image other
    // than -1). Each insert is forwarded with an empty text.
    int repaints = 0;
    int insertedTexts = 0;
    bool ShowsRowTexts() override { return true; }
    void Repaint() override { ++repaints; }
    int InsertItem(int row, const wchar_t* text, int image, int indent) override {
        if (text || image != -1) ++insertedTexts;
        return FakeView::InsertItem(row, L"", image, indent);
    }
};

}  // namespace

// No cell text or icon is pushed to this view. RefreshTexts and Refresh each cost one repaint and
// no SetText calls. The name sort puts a.txt (stored row 1) before b.txt (stored row 0).
TEST(ListOverARowDrawnView, IsGivenNoTextsAndNoIconsAndIsRepaintedWhenTextsChange) {
    SearchOptions options;
    RowDrawnView view{kFileColumnCount};
    FileResultsList list;
    list.Construct(&view, 1);
    list.CreateColumns();
    AddFile(list, {L"b.txt", L"C:\\Data", 10});
    AddFile(list, {L"a.txt", L"C:\\Data", 20});
    ASSERT_EQ(view.items.size(), 2u);
    EXPECT_EQ(view.insertedTexts, 0);
    EXPECT_EQ(list.StoredRow(0)->IconIndex, -1);  // looked up when the row is painted
    list.RefreshTexts();
    EXPECT_EQ(view.repaints, 1);
    list.Refresh(true);
    EXPECT_EQ(view.repaints, 2);
    EXPECT_EQ(view.setTextCalls, 0);
    EXPECT_EQ(view.Rows(), (std::vector<int>{1, 0}));  // sorted by name all the same
}
