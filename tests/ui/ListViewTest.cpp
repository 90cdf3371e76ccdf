// The results lists' virtual list view: rows in order at any count, texts and icons
// asked of the list, selection that follows its rows, header arrows.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "WindowFixtures.h"
#include "results/FileResultsList.h"
#include "settings/SearchOptions.h"
#include "ui/ListPresenter.h"
#include "ui/ListView.h"

namespace {

// LVS_SHAREIMAGELISTS keeps the control from destroying the image lists set on it when it is
// destroyed.
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;

// Builds a report-style list view in a test host window and joins it to a file results list, so
// tests can add rows and read back what the control shows.
struct ShownList {
    SearchOptions options;
    uitest::ViewHost host;
    ListView view;
    FileResultsList list;

    // If the host window cannot be created, the view is never created. Each test therefore asserts
    // view.Handle() before going on.
    ShownList() {
        if (!host.Create()) return;
        host.View = &view;
        view.Create(host.Handle(), 259, kStyle, 0, 0, 780, 560);
        view.Attach(&list);
        list.Construct(&view, 1);
        list.CreateColumns();
        view.CreateImageLists(96);
    }
    // Destroying the host also destroys the list view, which is its child window.
    ~ShownList() {
        if (host.Handle()) DestroyWindow(host.Handle());
    }
    // The record is zeroed first, so every field not set here is 0 and the name stays terminated
    // after the copy. Only the low 32 bits of size are stored. The -1 indexes mean no folder,
    // owner or content entry.
    void Add(const std::wstring& name, uint64_t size = 0) {
        FileRecord row;
        std::memset(&row, 0, sizeof(row));
        wcsncpy(row.Name, name.c_str(), kPathCapacity - 1);
        row.SizeLow = static_cast<uint32_t>(size);
        row.Attributes = FILE_ATTRIBUTE_ARCHIVE;
        row.FolderIndex = -1;
        row.OwnerIndex = -1;
        row.ContentIndex = -1;
        RowHeader* stored = list.AddRow(&row);
        // The new row's index is StoredCount() - 1, since AddRow has just stored it.
        list.ShowNewRow(*stored, list.StoredCount() - 1);
    }
    // Reads column 0 of each item through the control, in display order.
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (int i = 0; i < view.ItemCount(); ++i) names.push_back(uitest::ControlText(view.Handle(), i, 0));
        return names;
    }
    // Each call continues the search from the previous match, so positions come back in ascending
    // order.
    std::vector<int> Selected() {
        std::vector<int> items;
        for (int i = ListView_GetNextItem(view.Handle(), -1, LVNI_SELECTED); i >= 0;
             i = ListView_GetNextItem(view.Handle(), i, LVNI_SELECTED))
            items.push_back(i);
        return items;
    }
};

}  // namespace

// With the count held back while rows are added, Sync gives the control all 70000 at once. The
// checked items straddle 65535, so each must still map to the row of the same index.
TEST(ListView, RowsKeepTheirOrderPastAnyCount) {
    ShownList shown;
    ASSERT_TRUE(shown.view.Handle());
    const int kRows = 70000;  // beyond 65,535, where an insert at position 65535 went astray
    shown.view.DeferCount(true);
    wchar_t name[32];
    for (int i = 0; i < kRows; ++i) {
        swprintf(name, 32, L"file%05d.txt", i);
        shown.Add(name);
    }
    shown.view.DeferCount(false);
    shown.view.Sync();
    ASSERT_EQ(ListView_GetItemCount(shown.view.Handle()), kRows);
    for (int item : {0, 65534, 65535, 65536, 69999}) {
        swprintf(name, 32, L"file%05d.txt", item);
        EXPECT_EQ(shown.view.ItemRow(item), item);
        EXPECT_EQ(uitest::ControlText(shown.view.Handle(), item, 0), name);
    }
}

// Column 2 shows the size 1234 grouped as "1,234".
TEST(ListView, CellsShowTheRowsTextsAndNothingIsSetOnTheControl) {
    ShownList shown;
    ASSERT_TRUE(shown.view.Handle());
    shown.Add(L"a.txt", 1234);
    EXPECT_EQ(uitest::ControlText(shown.view.Handle(), 0, 0), L"a.txt");
    EXPECT_EQ(uitest::ControlText(shown.view.Handle(), 0, 2), L"1,234");
    wchar_t text[64];
    shown.view.GetItemText(0, 2, text, 64);
    EXPECT_STREQ(text, L"1,234");
    // A three-character buffer holds two characters and the terminator.
    shown.view.GetItemText(0, 0, text, 3);  // cut to the buffer
    EXPECT_STREQ(text, L"a.");
    // Row texts are never compared or set for a view that shows the rows' own texts, and
    // its icon is looked up when the row is painted, not when it is added.
    EXPECT_EQ(shown.list.StoredRow(0)->IconIndex, -1);
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_IMAGE | LVIF_PARAM;
    info.item.iItem = 0;
    shown.view.FillDisplayInfo(info);
    EXPECT_GE(info.item.iImage, 0);
    EXPECT_EQ(shown.list.StoredRow(0)->IconIndex, info.item.iImage);
    EXPECT_EQ(info.item.lParam, 0);
    // Asking for an item past the last row fills an empty text.
    info.item.iItem = 5;  // no such item: nothing breaks
    info.item.mask = LVIF_TEXT;
    info.item.pszText = text;
    info.item.cchTextMax = 64;
    shown.view.FillDisplayInfo(info);
    EXPECT_STREQ(text, L"");
}

// Rows start as e,d,c,b,a. After an ascending sort on column 0 they read a,b,c,d,e: the selected
// "d" moves to position 3 and keeps the focus, and "a" moves to position 0.
TEST(ListView, SortingMovesTheSelectionWithItsRowsAndTheArrowFollowsTheKey) {
    ShownList shown;
    ASSERT_TRUE(shown.view.Handle());
    for (const wchar_t* name : {L"e", L"d", L"c", L"b", L"a"}) shown.Add(name);
    shown.list.SetRowState(1, kItemSelected | kItemFocused, kItemSelected | kItemFocused);  // "d"
    shown.list.SetRowState(4, kItemSelected, kItemSelected);                                 // "a"
    shown.list.SetPrimaryKey(1);
    shown.list.SortByColumn(0, false);  // a new primary column sorts ascending
    EXPECT_EQ(shown.Names(), (std::vector<std::wstring>{L"a", L"b", L"c", L"d", L"e"}));
    EXPECT_EQ(shown.Selected(), (std::vector<int>{0, 3}));
    EXPECT_EQ(ListView_GetNextItem(shown.view.Handle(), -1, LVNI_FOCUSED), 3);

    HWND header = ListView_GetHeader(shown.view.Handle());
    // Returns -1 when the header item shows no image.
    auto image = [&](int column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT | HDI_IMAGE;
        Header_GetItem(header, column, &item);
        return (item.fmt & HDF_IMAGE) ? item.iImage : -1;
    };
    EXPECT_EQ(image(0), 0);  // ascending
    EXPECT_EQ(image(2), -1);
    // Sorting again on the same primary column flips it to descending: the rows reverse, and the
    // header image changes from 0 to 1.
    shown.list.SortByColumn(0, false);
    EXPECT_EQ(shown.Names(), (std::vector<std::wstring>{L"e", L"d", L"c", L"b", L"a"}));
    EXPECT_EQ(image(0), 1);  // descending
    shown.list.SortByColumn(2, true);  // a further key: the arrow stays
    EXPECT_EQ(image(0), 1);
    EXPECT_EQ(image(2), -1);
    // The header's image list holds two images: 0 is the ascending arrow and 1 the descending one.
    EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(SendMessageW(header, HDM_GETIMAGELIST, 0, 0))), 2);
}

// Deleting item 1 ("b") leaves "d" selected at position 2. ItemRow(2) is still stored row 3,
// because stored rows are not renumbered.
TEST(ListView, DeletingAnItemKeepsTheSelectionOnItsRow) {
    ShownList shown;
    ASSERT_TRUE(shown.view.Handle());
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) shown.Add(name);
    shown.list.SetRowState(3, kItemSelected, kItemSelected);
    shown.view.DeleteItem(1);
    EXPECT_EQ(shown.Names(), (std::vector<std::wstring>{L"a", L"c", L"d"}));
    EXPECT_EQ(shown.Selected(), (std::vector<int>{2}));
    EXPECT_EQ(shown.view.ItemRow(2), 3);
    EXPECT_EQ(shown.list.SelectedCount(), 1);
    // ResetRows empties the control and clears the selected count.
    shown.list.ResetRows();
    EXPECT_EQ(ListView_GetItemCount(shown.view.Handle()), 0);
    EXPECT_EQ(shown.list.SelectedCount(), 0);
}

// ".LOG" matches "beta.log", so the match is case-insensitive and anywhere in the name. Going down
// from row 1 gives 3, then wraps back to 1.
TEST(ListView, FindSelectsTheNextMatchAndWraps) {
    ShownList shown;
    ASSERT_TRUE(shown.view.Handle());
    for (const wchar_t* name : {L"alpha.txt", L"beta.log", L"gamma.txt", L"delta.log"}) shown.Add(name);
    FindRequest request{};
    wcscpy(request.Text, L".LOG");
    request.Down = true;
    ASSERT_TRUE(shown.list.FindNext(request));  // nothing selected: from row 0
    EXPECT_EQ(shown.Selected(), (std::vector<int>{1}));
    ASSERT_TRUE(shown.list.FindNext(request));
    EXPECT_EQ(shown.Selected(), (std::vector<int>{3}));
    ASSERT_TRUE(shown.list.FindNext(request));  // wraps to the top
    EXPECT_EQ(shown.Selected(), (std::vector<int>{1}));
    request.Down = false;
    ASSERT_TRUE(shown.list.FindNext(request));  // up, wrapping to the bottom
    EXPECT_EQ(shown.Selected(), (std::vector<int>{3}));
    wcscpy(request.Text, L"nowhere");
    EXPECT_FALSE(shown.list.FindNext(request));
    // A failed search leaves the selection where it was.
    EXPECT_EQ(shown.Selected(), (std::vector<int>{3}));

    // Type-to-find of the control (owner data asks the parent).
    NMLVFINDITEMW find{};
    find.iStart = 0;
    find.lvfi.flags = LVFI_PARTIAL | LVFI_WRAP;
    find.lvfi.psz = L"GAM";
    EXPECT_EQ(shown.view.FindItem(find), 2);
    // Starting at item 3, the search for "al" wraps to "alpha.txt" at 0.
    find.iStart = 3;
    find.lvfi.psz = L"al";
    EXPECT_EQ(shown.view.FindItem(find), 0);
    // Without LVFI_PARTIAL the whole name must match, so "al" finds nothing.
    find.lvfi.flags = LVFI_STRING;
    find.lvfi.psz = L"al";
    EXPECT_EQ(shown.view.FindItem(find), -1);
}

// A column of width 0 stays hidden, while column 0 grows from 20 to fit the long name.
TEST(ListView, AutoSizeLeavesHiddenColumnsHidden) {
    ShownList shown;
    ASSERT_TRUE(shown.view.Handle());
    shown.Add(L"a rather long file name for its column.txt");
    shown.view.SetColumnWidth(3, 0);
    shown.view.SetColumnWidth(0, 20);
    shown.view.AutoSizeColumns(false);
    EXPECT_EQ(shown.view.ColumnWidth(3), 0);
    EXPECT_GT(shown.view.ColumnWidth(0), 20);
}

// The expected widths come from the control's own LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER.
// Every column is then set to 33, and AutoSizeColumns must give back the same widths.
TEST(ListView, AutoSizeGivesTheWidthsTheControlsOwnAutoSizeGives) {
    ShownList shown;
    ASSERT_TRUE(shown.view.Handle());
    shown.Add(L"short.txt", 5);
    shown.Add(L"WWWWWWWWWW.txt", 123456789);  // the longest in width, not in characters
    shown.Add(L"iiiiiiiiiiiiiiiiii.txt", 17);
    shown.list.SortByColumn(2, false);  // an arrow in a caption counts with it
    HWND list = shown.view.Handle();
    // Wide enough that the last column, sized with its caption, has room left to fill.
    SetWindowPos(shown.host.Handle(), nullptr, 0, 0, 4200, 600, SWP_NOZORDER);
    SetWindowPos(list, nullptr, 0, 0, 4000, 560, SWP_NOZORDER);
    for (bool headers : {false, true}) {
        // Column by column in Id order (the last one with its caption fills what the others
        // leave of the control's width).
        std::vector<int> expected;
        // Sizing goes in id order because, with headers, the last column takes what the earlier
        // ones leave.
        for (int id = 0; id < kFileColumnCount; ++id)
            ListView_SetColumnWidth(list, id, headers ? LVSCW_AUTOSIZE_USEHEADER : LVSCW_AUTOSIZE);
        for (int id = 0; id < kFileColumnCount; ++id) {
            expected.push_back(ListView_GetColumnWidth(list, id));
            ListView_SetColumnWidth(list, id, 33);
        }
        shown.view.AutoSizeColumns(headers);
        for (int id = 0; id < kFileColumnCount; ++id)
            EXPECT_EQ(ListView_GetColumnWidth(list, id), expected[id]) << id << (headers ? " with headers" : "");
    }
}

// Moving column 5 to position 0 pushes column 0 to position 1. A position past the end puts column
// 5 last, and column 0 moves back to 0.
TEST(ListView, ColumnPositionsMoveOneColumnAtATime) {
    ShownList shown;
    ASSERT_TRUE(shown.view.Handle());
    shown.view.SetColumnPosition(5, 0);
    EXPECT_EQ(shown.view.ColumnPosition(5), 0);
    EXPECT_EQ(shown.view.ColumnPosition(0), 1);
    shown.view.SetColumnPosition(5, 99);  // past the end: last
    EXPECT_EQ(shown.view.ColumnPosition(5), kFileColumnCount - 1);
    EXPECT_EQ(shown.view.ColumnPosition(0), 0);
}

// Prepaint asks for item notices, and item prepaint asks for subitem notices. A subitem of a row
// in duplicate set 1 gets black text on DuplicateColour(1) and CDRF_NEWFONT. In standard mode the
// colours are left unchanged.
TEST(ListView, CustomDrawColoursDuplicateRowsCellByCell) {
    ShownList shown;
    ASSERT_TRUE(shown.view.Handle());
    shown.options.SearchMode = kModeDuplicates;
    shown.options.MarkDuplicateFiles = 1;
    shown.Add(L"a");
    shown.Add(L"b");
    // Row 0 stays in set 0 from the zeroed record; only row 1 is put in set 1.
    shown.list.FileRow(1)->DuplicateSet = 1;
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    EXPECT_EQ(CustomDraw(shown.list, draw), CDRF_NOTIFYITEMDRAW);
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    EXPECT_EQ(CustomDraw(shown.list, draw), CDRF_NOTIFYSUBITEMDRAW);
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    draw.nmcd.dwItemSpec = 1;  // by position: owner data has no item parameter here
    draw.clrText = RGB(1, 2, 3);
    draw.clrTextBk = RGB(4, 5, 6);
    EXPECT_EQ(CustomDraw(shown.list, draw), CDRF_NEWFONT);
    EXPECT_EQ(draw.clrText, RGB(0, 0, 0));
    EXPECT_EQ(draw.clrTextBk, DuplicateColour(1));
    shown.options.SearchMode = kModeStandard;
    draw.clrText = RGB(1, 2, 3);
    draw.clrTextBk = RGB(4, 5, 6);
    CustomDraw(shown.list, draw);
    EXPECT_EQ(draw.clrTextBk, RGB(4, 5, 6));  // no duplicate search: default colours
    draw.nmcd.dwDrawStage = CDDS_POSTPAINT;
    // Postpaint returns 0, that is CDRF_DODEFAULT.
    EXPECT_EQ(CustomDraw(shown.list, draw), 0);
}
