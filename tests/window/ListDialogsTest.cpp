// Column Settings: hide, show, reorder, type a width and go back to the defaults, seen in
// the list view's columns and in the settings file after exit; Cancel changes nothing.
// Properties: one caption and text pair per column of the one selected row.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <thread>

#include "RowActions.h"
#include "i18n/Strings.h"
#include "results/FileResultsList.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

class ListDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
        shown = std::make_unique<MainWindow>(program);
        ASSERT_TRUE(window().WaitForSearchEnd()) << Narrow(window().Status());
        list = window().FileList();
    }
    MainWindow& window() const { return *shown; }

    HWND OpenDialog(int command, const std::wstring& title) {
        EXPECT_TRUE(program.Command(command));
        DialogSeen seen;
        EXPECT_TRUE(program.WaitForDialog(title, &seen)) << Narrow(title);
        return seen.Window;
    }
    // The dialog's list: rows as (caption, ticked), top to bottom.
    std::vector<std::pair<std::wstring, bool>> Rows(HWND dialog) const {
        HWND columns = GetDlgItem(dialog, IDC_COLS_LIST);
        std::vector<std::pair<std::wstring, bool>> rows;
        for (int i = 0; i < window().read.ItemCount(columns); ++i) {
            LRESULT state = SendBounded(columns, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK);
            rows.emplace_back(window().read.ItemText(columns, i, 0), ((state & LVIS_STATEIMAGEMASK) >> 12) == 2);
        }
        return rows;
    }
    void SelectRow(HWND dialog, int row) {
        HWND columns = GetDlgItem(dialog, IDC_COLS_LIST);
        ASSERT_TRUE(SelectItems(window(), columns, {row}));
    }
    void Press(HWND dialog, int id) {
        PressButton(dialog, id);
        Sleep(150);
    }
    static std::wstring Caption(int id) { return GetText(kFileColumns[id].CaptionId); }
    bool Closed(HWND dialog) const {
        return WaitUntil([&] { return !IsWindow(dialog); }, 5000);
    }

    TempTree tree{{{L"a.txt", "a"}, {L"b.txt", "bb"}}};
    Program program;
    std::unique_ptr<MainWindow> shown;
    HWND list = nullptr;
};

}  // namespace

TEST_F(ListDialogs, ColumnSettingsHideShowReorderWidthsAndDefault) {
    HWND dialog = OpenDialog(IDM_CHOOSE_COLUMNS, L"Column Settings");
    ASSERT_TRUE(dialog);
    auto rows = Rows(dialog);
    ASSERT_EQ(rows.size(), 16u);
    for (int id = 0; id < 16; ++id) {
        EXPECT_EQ(rows[id].first, Caption(id));
        EXPECT_TRUE(rows[id].second) << id;
    }
    EXPECT_EQ(window().read.SelectedItems(GetDlgItem(dialog, IDC_COLS_LIST)), std::vector<int>{0});
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_COLS_MOVE_UP)));
    EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_COLS_WIDTH)), L"150");

    // Hide Folder and Size; Size shown again; Extension (8) moved up to third place.
    SelectRow(dialog, 1);
    Press(dialog, IDC_COLS_HIDE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_COLS_SHOW)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_COLS_HIDE)));
    SelectRow(dialog, 2);
    Press(dialog, IDC_COLS_HIDE);
    Press(dialog, IDC_COLS_SHOW);
    SelectRow(dialog, 8);
    for (int i = 0; i < 6; ++i) Press(dialog, IDC_COLS_MOVE_UP);
    rows = Rows(dialog);
    EXPECT_EQ(rows[2].first, Caption(8));
    EXPECT_EQ(rows[3].first, Caption(2));
    EXPECT_FALSE(rows[1].second);
    // Widths: 240 for Filename; 0 and 1000 (cut to "100" by the box's limit, then 0)
    // are not widths, so Extension keeps its own.
    SelectRow(dialog, 0);
    SendBounded(GetDlgItem(dialog, IDC_COLS_WIDTH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"240"));
    SelectRow(dialog, 2);
    EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_COLS_WIDTH)), L"100");
    SendBounded(GetDlgItem(dialog, IDC_COLS_WIDTH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"0"));
    SelectRow(dialog, 0);
    EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_COLS_WIDTH)), L"240");
    Press(dialog, IDOK);
    ASSERT_TRUE(Closed(dialog));

    std::vector<int> order = window().read.ColumnOrder(list);
    ASSERT_EQ(order.size(), 16u);
    EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 4)), (std::vector<int>{0, 1, 8, 2}));
    EXPECT_EQ(window().read.ColumnWidth(list, 0), 240);
    EXPECT_EQ(window().read.ColumnWidth(list, 1), 0);
    EXPECT_EQ(window().read.ColumnWidth(list, 8), 100);
    EXPECT_EQ(window().read.VisibleColumns(list)[1], 8);

    // Default followed by Cancel changes nothing.
    dialog = OpenDialog(IDM_CHOOSE_COLUMNS, L"Column Settings");
    EXPECT_FALSE(Rows(dialog)[1].second);
    Press(dialog, IDC_COLS_DEFAULT);
    EXPECT_TRUE(Rows(dialog)[1].second);
    Press(dialog, IDCANCEL);
    ASSERT_TRUE(Closed(dialog));
    EXPECT_EQ(window().read.ColumnWidth(list, 1), 0);
    EXPECT_EQ(window().read.ColumnOrder(list), order);

    // The settings file keeps width and position per column.
    ASSERT_TRUE(program.Close());
    std::vector<uint8_t> columns = HexBytes(SettingValue(ParseSettings(program.ReadSettings()), L"General", L"Columns"));
    ASSERT_EQ(columns.size(), 64u);
    auto word = [&](int id, int half) { return columns[4 * id + 2 * half] | (columns[4 * id + 2 * half + 1] << 8); };
    EXPECT_EQ(word(0, 0), 240);
    EXPECT_EQ(word(1, 0), 0);
    EXPECT_EQ(word(8, 0), 100);
    EXPECT_EQ(word(8, 1), 2);
    EXPECT_EQ(word(2, 1), 3);

    // The next start shows the same; Default and OK bring back every column in table
    // order at its default width.
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    shown = std::make_unique<MainWindow>(program);
    ASSERT_TRUE(window().WaitForSearchEnd());
    list = window().FileList();
    EXPECT_EQ(window().read.ColumnOrder(list), order);
    dialog = OpenDialog(IDM_CHOOSE_COLUMNS, L"Column Settings");
    Press(dialog, IDC_COLS_DEFAULT);
    Press(dialog, IDOK);
    ASSERT_TRUE(Closed(dialog));
    std::vector<int> identity(16);
    for (int id = 0; id < 16; ++id) {
        identity[id] = id;
        EXPECT_EQ(window().read.ColumnWidth(list, id), kFileColumns[id].DefaultWidth) << id;
    }
    EXPECT_EQ(window().read.ColumnOrder(list), identity);
}

TEST_F(ListDialogs, PropertiesShowsEveryColumnOfTheSelectedRow) {
    // Two rows selected: nothing opens.
    ASSERT_TRUE(SelectItems(window(), list, {0, 1}));
    ASSERT_TRUE(program.Command(IDM_PROPERTIES));
    EXPECT_TRUE(NoDialogAppears(program));

    int item = ItemNamed(window(), list, L"b.txt");
    ASSERT_TRUE(SelectItems(window(), list, {item}));
    HWND dialog = OpenDialog(IDM_PROPERTIES, L"Properties");
    ASSERT_TRUE(dialog);
    std::vector<std::wstring> labels, texts;
    for (const ChildSeen& child : ChildrenOf(dialog)) {
        if (!child.Visible) continue;
        if (_wcsicmp(child.Class.c_str(), L"Static") == 0) labels.push_back(child.Text);
        if (_wcsicmp(child.Class.c_str(), L"Edit") == 0) texts.push_back(child.Text);
    }
    ASSERT_EQ(labels.size(), 16u);
    ASSERT_EQ(texts.size(), 16u);
    for (int id = 0; id < 16; ++id) {
        EXPECT_EQ(labels[id], Caption(id) + L":");
        EXPECT_EQ(texts[id], window().read.ItemText(list, item, id)) << id;
    }
    EXPECT_EQ(texts[0], L"b.txt");
    PressButton(dialog, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 5000));

    // Without "OpenFileOnDoubleClick" a double-click on a row shows the same dialog.
    // The notification returns only when the modal dialog has closed.
    Agent& agent = window().agent();
    std::thread click([&] { agent.NotifyList(ID_FILE_LIST, NM_DBLCLK, item, 0); });
    DialogSeen seen;
    bool opened = program.WaitForDialog(L"Properties", &seen);
    if (opened) PressButton(seen.Window, IDOK);
    click.join();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(seen.Window); }, 5000));
}
