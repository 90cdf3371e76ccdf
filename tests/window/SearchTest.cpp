// "/StartSearch" with criteria on the command line: the search runs at once, and the list
// view ends with exactly the rows the unattended export writes for the same criteria, in
// the same order, with row 0 selected and the status text counting them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "MainWindow.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

// 2021-03-04 05:06:07 UTC.
constexpr int64_t kTime = 132592419670000000LL;

// Gives two pairs with equal content, a readme name repeated in a subfolder with other content, an
// upper-case Report.TXT, and a trailing-backslash entry, so the modes differ in their rows.
std::vector<testsupport::TreeItem> ModesTree() {
    return {
        {L"docs\\readme.txt", "hello world", 0, kTime},
        {L"docs\\copy of readme.txt", "hello world", 0, kTime},
        {L"docs\\Report.TXT", std::string(1000, 'x'), 0, kTime},
        {L"docs\\sub\\readme.txt", "different", 0, kTime},
        {L"src\\main.cpp", "int main() {}\n", 0, kTime},
        {L"src\\util\\helper.h", "#pragma once\n", 0, kTime},
        {L"src\\util\\helper2.h", "#pragma once\n", 0, kTime},
        {L"empty\\", "", 0, kTime},
    };
}

// mode is the number passed after /SearchMode, and caption is the text expected in parentheses in
// the title.
struct ModeCase {
    const char* name;
    int mode;
    const wchar_t* caption;  // the mode's name in the title
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

// Mode 4 is the only case the test treats as summary.
const ModeCase kModes[] = {
    {"Standard", 1, L"Standard Search"},
    {"Duplicates", 2, L"Duplicates Search"},
    {"NonDuplicates", 3, L"Non-Duplicates Search"},
    {"Summary", 4, L"Summary Mode"},
    {"DuplicateNames", 5, L"Duplicate Names Search"},
};

class StartSearch : public ::testing::TestWithParam<ModeCase> {};

}  // namespace

// The expected rows come from the export run on the same settings and criteria, so the window is
// checked against that result rather than fixed rows.
TEST_P(StartSearch, ListHoldsTheExportRowsAndStatusCountsThem) {
    const ModeCase& m = GetParam();
    bool summary = m.mode == 4;
    TempTree tree(ModesTree());
    std::string settings = SettingsWith({});
    std::wstring criteria = L"/BaseFolder " + tree.Root() + L" /SearchMode " + std::to_wstring(m.mode);
    std::string failure;
    // failure is non-empty when the export could not run. An empty table with no failure means the
    // fixture yielded nothing.
    Table expected = ExportRows(settings, criteria, &failure);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_FALSE(expected.empty()) << "the export found nothing; the fixture is wrong";

    Program program;
    // Writes the same settings the export used, so the window and the export start from identical
    // stored values.
    program.WriteSettings(settings);
    ASSERT_TRUE(program.Start(L"/StartSearch " + criteria)) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());

    // Summary mode fills its own list view; every other mode fills the file list.
    HWND list = summary ? window.SummaryList() : window.FileList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(window.ShownList(), list) << "the other list view must be hidden";
    Table shown = window.VisibleRows(list);
    EXPECT_EQ(shown, expected) << "window:\n" << Show(shown) << "export:\n" << Show(expected);
    int rows = static_cast<int>(shown.size());
    // Exactly row 0 is selected and focused once the search ends.
    EXPECT_EQ(window.read.SelectedItems(list), std::vector<int>{0});
    EXPECT_EQ(window.read.FocusedItem(list), 0);
    // EndStatus takes the row count, 1 and the summary flag; summary mode counts folder rows
    // instead of files.
    EXPECT_EQ(window.Status(), EndStatus(rows, 1, summary));
    EXPECT_EQ(program.Title(), L"Burrowlantern - " + tree.Root() + L"  (" + m.caption + L")");

    // Every row carries an icon of the system image list and no indent.
    for (int r = 0; r < rows; ++r) {
        // A non-negative Image means an icon index was assigned.
        ListItemInfo item = window.read.Item(list, r);
        EXPECT_TRUE(item.Found);
        EXPECT_GE(item.Image, 0) << "row " << r;
        EXPECT_EQ(item.Indent, 0);
    }

    EXPECT_EQ(window.agent().MenuBarCaptions(), MainMenuCaptions()) << window.agent().Failure();
    DWORD code = 1;
    EXPECT_TRUE(program.Close(15000, &code));
    EXPECT_EQ(code, 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, StartSearch, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(StartSearchEmpty, ASearchThatFindsNothingLeavesAnEmptyListAndNoSelection) {
    TempTree tree(ModesTree());
    Program program;
    // A wildcard that no file in the tree matches.
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root() + L" /FilesWildcard *.nothing"))
        << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    // Even with no rows, the file list, not the summary list, is the one shown.
    EXPECT_EQ(window.ShownList(), window.FileList());
    EXPECT_EQ(window.Rows(window.FileList()), 0);
    EXPECT_TRUE(window.read.SelectedItems(window.FileList()).empty());
    // Compared with the literal text rather than EndStatus.
    EXPECT_EQ(window.Status(), L"0 files");
}

TEST(StartSearchSummary, SummaryListHasItsOwnColumnsAndTheFileListStaysEmpty) {
    TempTree tree(ModesTree());
    Program program;
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root() + L" /SearchMode 4")) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    HWND files = window.FileList(), summary = window.SummaryList();
    EXPECT_FALSE(IsWindowVisible(files));
    EXPECT_TRUE(IsWindowVisible(summary));
    // Summary mode leaves the file list empty and counts only summary rows.
    EXPECT_EQ(window.Rows(files), 0);
    int folders = window.Rows(summary);
    // Only a lower bound, since which folders get summary rows is up to the program.
    EXPECT_GE(folders, 5);
    EXPECT_EQ(window.Status(), EndStatus(folders, 1, true));
    HWND header = window.read.Header(summary);
    // The summary header has 15 columns, while the file list's header, checked last, has 16.
    ASSERT_EQ(window.read.HeaderCount(header), 15);
    EXPECT_EQ(window.read.HeaderItem(header, 0).Text, L"Folder Path");
    EXPECT_EQ(window.read.HeaderItem(header, 4).Text, L"Wasted Space");
    EXPECT_EQ(window.read.HeaderItem(header, 14).Text, L"Modified Time");
    EXPECT_EQ(window.read.HeaderCount(window.read.Header(files)), 16);
}
