// Header clicks sort the list (a second click reverses, Shift+click adds a key) with the
// arrow on the primary column; Find walks the rows down and up, wraps, and matches whole
// words, case and hidden columns as asked.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>

#include "MainWindow.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

constexpr int kFilename = 0, kSize = 2, kExtension = 8;

// "Columns=" with the given (column, width) pairs visible in that order and every other
// column hidden behind them.
std::string ColumnsSetting(const std::vector<std::pair<int, int>>& visible, int columns = 16) {
    std::vector<int> width(columns, 0), position(columns, -1);
    int next = 0;
    for (auto [id, w] : visible) {
        width[id] = w;
        position[id] = next++;
    }
    for (int id = 0; id < columns; ++id)
        if (position[id] < 0) position[id] = next++;
    std::string value = "Columns=";
    char hex[8];
    for (int id = 0; id < columns; ++id) {
        for (int v : {width[id], position[id]}) {
            std::snprintf(hex, sizeof hex, "%02X %02X ", v & 0xFF, (v >> 8) & 0xFF);
            value += hex;
        }
    }
    value.pop_back();
    return value;
}

class Sorting : public ::testing::Test {
protected:
    void SetUp() override {
        program.WriteSettings(SettingsWith({ColumnsSetting({{kFilename, 150}, {kExtension, 100}, {kSize, 120}})}));
        ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
        shown = std::make_unique<MainWindow>(program);
        ASSERT_TRUE(window().WaitForSearchEnd()) << "status: " << Narrow(window().Status());
        list = window().FileList();
        header = window().read.Header(list);
    }

    MainWindow& window() const { return *shown; }

    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const auto& row : window().read.Rows(list, {kFilename})) names.push_back(row[0]);
        return names;
    }

    void ClickHeader(int column, bool shift) {
        RECT item = window().read.HeaderItemRect(header, column);
        ASSERT_LT(item.left, item.right) << "column " << column << " has no header item";
        ASSERT_TRUE(ClickClient(header, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2},
                                shift ? static_cast<uint32_t>(kShift) : 0u));
    }

    // The columns that show an arrow, with the arrow's image (0 up, 1 down).
    std::vector<std::pair<int, int>> Arrows() const {
        std::vector<std::pair<int, int>> arrows;
        for (int c = 0; c < window().read.HeaderCount(header); ++c) {
            HeaderItemInfo item = window().read.HeaderItem(header, c);
            if (item.Format & HDF_IMAGE) {
                EXPECT_TRUE(item.Format & HDF_BITMAP_ON_RIGHT) << "column " << c;
                arrows.push_back({c, item.Image});
            }
        }
        return arrows;
    }

    ::testing::AssertionResult OrderBecomes(const std::vector<std::wstring>& expected) {
        if (WaitUntil([&] { return Names() == expected; }, 5000)) return ::testing::AssertionSuccess();
        auto names = Names();
        std::string shown;
        for (const auto& n : names) shown += Narrow(n) + " ";
        return ::testing::AssertionFailure() << "order: " << shown;
    }

    // No two rows tie under the keys used below, so every order is defined.
    TempTree tree{{
        {L"a.txt", std::string(30, 'a')},
        {L"b.log", std::string(10, 'b')},
        {L"c.txt", std::string(20, 'c')},
        {L"d.log", std::string(40, 'd')},
    }};
    Program program;
    std::unique_ptr<MainWindow> shown;  // once the program runs
    HWND list = nullptr;
    HWND header = nullptr;
};

}  // namespace

TEST_F(Sorting, HeaderClicksSortReverseAndAddKeysWithTheArrowOnThePrimaryColumn) {
    using P = std::vector<std::pair<int, int>>;
    EXPECT_TRUE(OrderBecomes({L"a.txt", L"b.log", L"c.txt", L"d.log"}));
    EXPECT_EQ(Arrows(), (P{{kFilename, 0}}));

    ClickHeader(kSize, false);
    EXPECT_TRUE(OrderBecomes({L"b.log", L"c.txt", L"a.txt", L"d.log"}));
    EXPECT_EQ(Arrows(), (P{{kSize, 0}}));

    ClickHeader(kSize, false);
    EXPECT_TRUE(OrderBecomes({L"d.log", L"a.txt", L"c.txt", L"b.log"}));
    EXPECT_EQ(Arrows(), (P{{kSize, 1}}));

    // Extension alone leaves ties; Shift+click on Size breaks them, a second one reverses
    // that key, and the arrow stays on Extension throughout.
    ClickHeader(kExtension, false);
    ClickHeader(kSize, true);
    EXPECT_TRUE(OrderBecomes({L"b.log", L"d.log", L"c.txt", L"a.txt"}));
    EXPECT_EQ(Arrows(), (P{{kExtension, 0}}));
    ClickHeader(kSize, true);
    EXPECT_TRUE(OrderBecomes({L"d.log", L"b.log", L"a.txt", L"c.txt"}));
    EXPECT_EQ(Arrows(), (P{{kExtension, 0}}));
    ClickHeader(kExtension, false);
    // Descending by extension alone: the two .txt files first, in either order.
    EXPECT_TRUE(WaitUntil(
        [&] {
            auto names = Names();
            return names.size() == 4 && names[0].ends_with(L".txt") && names[1].ends_with(L".txt") &&
                   names[2].ends_with(L".log") && names[3].ends_with(L".log");
        },
        5000));
    EXPECT_EQ(Arrows(), (P{{kExtension, 1}}));

    // The primary key is what the settings keep: Size descending.
    ClickHeader(kSize, false);
    ClickHeader(kSize, false);
    EXPECT_TRUE(OrderBecomes({L"d.log", L"a.txt", L"c.txt", L"b.log"}));
    DWORD code = 1;
    ASSERT_TRUE(program.Close(15000, &code));
    EXPECT_EQ(SettingValue(ParseSettings(program.ReadSettings()), L"General", L"Sort"), L"4098");
}

TEST_F(Sorting, TheNextStartSortsByTheStoredKey) {
    ClickHeader(kSize, false);
    EXPECT_TRUE(OrderBecomes({L"b.log", L"c.txt", L"a.txt", L"d.log"}));
    ASSERT_TRUE(program.Close());
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    MainWindow again(program);
    ASSERT_TRUE(again.WaitForSearchEnd()) << "status: " << Narrow(again.Status());
    list = again.FileList();
    header = again.read.Header(list);
    std::vector<std::wstring> names;
    for (const auto& row : again.read.Rows(list, {kFilename})) names.push_back(row[0]);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"b.log", L"c.txt", L"a.txt", L"d.log"}));
    HeaderItemInfo size = again.read.HeaderItem(header, kSize);
    EXPECT_TRUE(size.Format & HDF_IMAGE);
    EXPECT_EQ(size.Image, 0);
    EXPECT_FALSE(again.read.HeaderItem(header, kFilename).Format & HDF_IMAGE);
}

namespace {

// The controls of the system's find dialog (comdlg32's FindText template).
constexpr int kFindText = 0x480, kWholeWord = 0x410, kMatchCase = 0x411, kUp = 0x420, kDown = 0x421;

struct FindStep {
    const wchar_t* text;
    bool down, wholeWord, matchCase;
    int selectedAfter;  // the only selected row afterwards
};

// Rows in name order: apple1.txt, apple2.txt, banana.txt, Report.txt, report.txt.bak.
// Row 0 is selected when the search ends; each step starts where the last one left off.
const FindStep kFindSteps[] = {
    {L"apple", true, false, false, 1},
    {L"apple", true, false, false, 0},        // wraps past the last row
    {L"apple", false, false, false, 1},       // up from row 0 wraps to the last row first
    {L"report.txt", true, true, false, 3},    // whole word: not report.txt.bak
    {L"report.txt", true, true, true, 3},     // with case no row matches: nothing changes
    {L"TXT.B", true, false, false, 4},        // part of a name, letters folded
    {L"zzz", true, false, false, 4},          // no match anywhere
    {L"~", false, false, false, 4},           // only in the hidden "Short Filename" of row 4
    {L"BANANA", false, false, false, 2},
};

}  // namespace

TEST(Find, FindsDownAndUpWrapsAndMatchesAsAsked) {
    TempTree tree({{L"apple1.txt", "1"},
                   {L"apple2.txt", "2"},
                   {L"banana.txt", "3"},
                   {L"Report.txt", "4"},
                   {L"report.txt.bak", "5"}});
    Program program;
    program.WriteSettings(SettingsWith({ColumnsSetting({{kFilename, 150}, {kSize, 120}})}));
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    HWND list = window.FileList();
    ASSERT_EQ(window.Rows(list), 5);
    ASSERT_EQ(window.read.SelectedItems(list), std::vector<int>{0});

    ASSERT_TRUE(program.Command(IDM_FIND));
    DialogSeen find;
    ASSERT_TRUE(program.WaitForDialog(L"Find", &find)) << "no Find dialog";
    HWND dialog = find.Window;
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), program.Window());
    EXPECT_EQ(SendBounded(GetDlgItem(dialog, kDown), BM_GETCHECK, 0, 0), BST_CHECKED) << "Find starts downwards";

    for (const FindStep& step : kFindSteps) {
        SCOPED_TRACE(Narrow(step.text) + (step.down ? " down" : " up") + (step.wholeWord ? " whole word" : "") +
                     (step.matchCase ? " match case" : ""));
        SendBounded(GetDlgItem(dialog, kFindText), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.text));
        SendBounded(GetDlgItem(dialog, kWholeWord), BM_SETCHECK, step.wholeWord ? BST_CHECKED : BST_UNCHECKED, 0);
        SendBounded(GetDlgItem(dialog, kMatchCase), BM_SETCHECK, step.matchCase ? BST_CHECKED : BST_UNCHECKED, 0);
        SendBounded(GetDlgItem(dialog, kDown), BM_SETCHECK, step.down ? BST_CHECKED : BST_UNCHECKED, 0);
        SendBounded(GetDlgItem(dialog, kUp), BM_SETCHECK, step.down ? BST_UNCHECKED : BST_CHECKED, 0);
        // Find Next: the dialog reports to the main window before the send returns.
        SendBounded(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        EXPECT_EQ(window.read.SelectedItems(list), std::vector<int>{step.selectedAfter});
        EXPECT_EQ(window.read.FocusedItem(list), step.selectedAfter);
    }

    // Only one find dialog at a time.
    ASSERT_TRUE(program.Command(IDM_FIND));
    Sleep(300);
    int finds = 0;
    for (const auto& d : program.Dialogs()) finds += d.Title == L"Find";
    EXPECT_EQ(finds, 1);

    // Closing it gives the list the focus again.
    PressButton(dialog, IDCANCEL);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return window.agent().Focus() == list; }, 5000));
}
