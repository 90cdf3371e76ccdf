/*
 * Checks how a FileResultsList stores and restores its column widths, positions and sort key
 * through a MemoryExchange, when built with a FakeView or with none. A MemoryExchange made with
 * true is filled by the list and read afterwards; one made with false is filled first and then
 * applied. Column state is text of two-digit hex bytes separated by spaces, four bytes per column.
 * Further tests cover the display order VisibleColumns derives and the column captions.
 */
#include <gtest/gtest.h>

#include "ResultsFixtures.h"

using namespace resultstest;

namespace {

// Expected text for a freshly created view, compared whole so that any change to the defaults or
// to the stored layout fails.
const wchar_t kDefaultColumns[] =
    L"96 00 00 00 2C 01 01 00 78 00 02 00 6E 00 03 00 6E 00 04 00 6E 00 05 00 6E 00 06 00 64 00 07 00 64 00 08 "
    L"00 5A 00 09 00 5A 00 0A 00 5A 00 0B 00 5A 00 0C 00 5A 00 0D 00 82 00 0E 00 78 00 0F 00";

// Builds a list whose columns are created in the fake view, so the view's widths and positions can
// be checked after a restore.
struct ViewList {
    SearchOptions options;
    FakeView view{kFileColumnCount};
    FileResultsList list;
    ViewList() {
        list.Construct(&view, 1);
        list.CreateColumns();
    }
};

TEST(ColumnState, StoredFormOfTheDefaultColumns) {
    ViewList v;
    // The sort key is stored as decimal text under its own name.
    v.list.SetPrimaryKey(4099);
    MemoryExchange out(true);
    v.list.ExchangeColumnState(out, L"Columns", L"Sort");
    EXPECT_EQ(out.values[L"Columns"], kDefaultColumns);
    EXPECT_EQ(out.values[L"Sort"], L"4099");

    // Without a view every column starts 100 wide at the position of its Id.
    SearchOptions options;
    FileResultsList headless;
    headless.Construct(nullptr, 0);
    MemoryExchange bare(true);
    headless.ExchangeColumnState(bare, L"Columns", L"Sort");
    // 23 characters cover the first two four-byte entries: eight bytes of two digits each, with
    // seven spaces.
    EXPECT_EQ(bare.values[L"Columns"].substr(0, 23), L"64 00 00 00 64 00 01 00");
    EXPECT_EQ(bare.values[L"Sort"], L"0");
}

TEST(ColumnState, RestoreAppliesWidthsAndPositions) {
    ViewList v;
    MemoryExchange in(false);
    // Filename 200 wide at position 1, Folder hidden at position 0, Size 2,500 wide
    // (kept at its current width) at position 2; the rest supplied by nothing.
    in.values[L"Columns"] = L"C8 00 01 00 00 00 00 00 C4 09 02 00";
    in.values[L"Sort"] = L"4098";
    v.list.ExchangeColumnState(in, L"Columns", L"Sort");
    EXPECT_EQ(v.list.PrimaryKey(), 4098);
    EXPECT_EQ(v.view.widths[0], 200);
    EXPECT_EQ(v.view.positions[0], 1);
    EXPECT_EQ(v.view.widths[1], 0);
    EXPECT_EQ(v.view.positions[1], 0);
    EXPECT_EQ(v.view.widths[2], 120);
    EXPECT_EQ(v.view.positions[2], 2);
    // Column 3 is read from the list itself; its entry lies past the supplied bytes.
    EXPECT_EQ(v.list.ColumnWidths()[3], 110);  // bytes not supplied keep the filled state
    std::vector<int> visible = v.list.VisibleColumns();
    ASSERT_GE(visible.size(), 3u);
    EXPECT_EQ(visible[0], 0);  // Folder is hidden; Filename leads
    EXPECT_EQ(visible[1], 2);
}

// Two columns claiming position 0 make the whole stored state unusable, so the view keeps its
// widths and positions. A missing Sort value sets the primary key to 0, even though it was 5.
TEST(ColumnState, BrokenStateIsIgnoredAndAbsentSortIsZero) {
    ViewList v;
    v.list.SetPrimaryKey(5);
    MemoryExchange in(false);
    in.values[L"Columns"] = std::wstring(L"00 00 00 00 00 00 00 00");  // two columns at position 0
    v.list.ExchangeColumnState(in, L"Columns", L"Sort");
    EXPECT_EQ(v.list.PrimaryKey(), 0);
    EXPECT_EQ(v.view.widths[0], 150);
    EXPECT_EQ(v.view.widths[1], 300);
    EXPECT_EQ(v.view.positions[1], 1);

    // A negative stored width leaves the width and still moves the column.
    MemoryExchange move(false);
    move.values[L"Columns"] = L"FF FF 01 00 10 00 00 00";
    v.list.ExchangeColumnState(move, L"Columns", L"Sort");
    EXPECT_EQ(v.view.widths[0], 150);
    EXPECT_EQ(v.view.positions[0], 1);
    EXPECT_EQ(v.view.widths[1], 16);
    EXPECT_EQ(v.view.positions[1], 0);
}

// Positions are clamped into the valid range and ties go to the lower Id: 2 and 7 both end at 0, 0
// and 9 both at 3, and 5 moves to the last place.
TEST(ColumnState, VisibleColumnsWithoutAView) {
    SearchOptions options;
    FileResultsList list;
    list.Construct(nullptr, 0);
    auto& widths = list.ColumnWidths();
    auto& positions = list.ColumnPositions();
    for (int id = 0; id < kFileColumnCount; ++id) widths[id] = 0;
    widths[2] = 50, positions[2] = 0;
    widths[0] = 50, positions[0] = 3;
    widths[5] = 10, positions[5] = 99;   // clamped to the last position
    widths[7] = 10, positions[7] = -4;   // clamped to 0, after Id 2
    widths[9] = 10, positions[9] = 3;    // same position as Id 0: lower Id first
    EXPECT_EQ(list.VisibleColumns(), (std::vector<int>{2, 7, 0, 9, 5}));
    // A negative width hides a column just as 0 does.
    for (int id = 0; id < kFileColumnCount; ++id) widths[id] = -1;
    EXPECT_TRUE(list.VisibleColumns().empty());
}

// With no translation loaded each caption equals its English form; TextWidth is set per column, as
// the two checks show.
TEST(ColumnState, CaptionsBothTranslatedAndOwn) {
    SearchOptions options;
    FileResultsList list;
    list.Construct(nullptr, 0);
    const std::vector<std::wstring> captions = {
        L"Filename", L"Folder", L"Size", L"Modified Time", L"Created Time", L"Last Accessed Time",
        L"Entry Modified Time", L"Attributes", L"Extension", L"Duplicate Number", L"Duplicate Group",
        L"File Position", L"File Content", L"Short Filename", L"File Owner", L"Size On Disk"};
    ASSERT_EQ(list.ColumnCount(), 16);
    for (int id = 0; id < 16; ++id) {
        EXPECT_EQ(list.ColumnAt(id)->Caption, captions[id]);
        EXPECT_EQ(list.ColumnAt(id)->EnglishCaption, captions[id]);
    }
    EXPECT_EQ(list.ColumnAt(12)->Def.TextWidth, 50);
    EXPECT_EQ(list.ColumnAt(11)->Def.TextWidth, 20);
}

}  // namespace
