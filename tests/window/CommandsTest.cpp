// The commands on the real window: enable rules on the menu bar, the toolbar and the list
// context menu for none, one and several selected rows in three search modes; check and
// radio marks that follow their preferences through a restart; preference commands that
// re-text or refresh the list; and commands posted past a grayed item that do nothing.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <memory>

#include "MainWindow.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

// Builds an id-to-item map and skips entries whose Id is 0 or less, such as the zero ids the
// context menu test expects for separators; if two items share an id, the later one replaces the
// earlier.
std::map<int, MenuItemSeen> ById(const std::vector<MenuItemSeen>& items) {
    std::map<int, MenuItemSeen> byId;
    for (const auto& item : items)
        if (item.Id > 0) byId[item.Id] = item;
    return byId;
}

// Which commands are enabled with no, one and several selected rows.
struct RuleCase {
    // The command whose menu item, toolbar button and context menu item are checked.
    int Id;
    // Index 0, 1 and 2 stand for no, one and several selected rows; a 1 means the item is expected
    // enabled, that is, not grayed.
    bool Files[3];    // Standard and duplicate searches
    bool Summary[3];  // Summary Mode
};
// The test applies one table to the menu bar, the toolbar and the context menu alike, so a rule
// change here is checked in all three places.
constexpr RuleCase kRules[] = {
    {IDM_PROPERTIES, {0, 1, 0}, {0, 1, 0}},
    {IDM_OPEN_FOLDER, {0, 1, 0}, {0, 1, 0}},
    {IDM_OPEN_WITH, {0, 1, 0}, {0, 0, 0}},
    {IDM_SELECT_IN_EXPLORER, {0, 1, 0}, {0, 0, 0}},
    {IDM_RENAME, {0, 1, 0}, {0, 0, 0}},
    {IDM_SAVE_FILES_INFO, {0, 1, 1}, {0, 1, 1}},
    {IDM_COPY_FILES_INFO, {0, 1, 1}, {0, 1, 1}},
    {IDM_HTML_REPORT_SELECTED, {0, 1, 1}, {0, 1, 1}},
    {IDM_EXPLORER_COPY, {0, 1, 1}, {0, 0, 0}},
    {IDM_EXPLORER_CUT, {0, 1, 1}, {0, 0, 0}},
    {IDM_RECYCLE, {0, 1, 1}, {0, 0, 0}},
    {IDM_DELETE, {0, 1, 1}, {0, 0, 0}},
    {IDM_OPEN_SELECTED_FILE, {0, 1, 1}, {0, 0, 0}},
    {IDM_COPY_FULL_PATHS, {0, 1, 1}, {0, 0, 0}},
    // The list has rows throughout.
    {IDM_AUTO_SIZE_COLUMNS, {1, 1, 1}, {1, 1, 1}},
    {IDM_AUTO_SIZE_COLUMNS_HEADERS, {1, 1, 1}, {1, 1, 1}},
    {IDM_HTML_REPORT_ALL, {1, 1, 1}, {1, 1, 1}},
    {IDM_FIND, {1, 1, 1}, {1, 1, 1}},
    {IDM_SELECT_ALL, {1, 1, 1}, {1, 1, 1}},
    {IDM_CHOOSE_COLUMNS, {1, 1, 1}, {1, 1, 1}},
    {IDM_REFRESH, {1, 1, 1}, {1, 1, 1}},
    {IDM_RUN_AS_ADMIN, {1, 1, 1}, {1, 1, 1}},  // Wine reports Windows 6.1
};

// Name becomes the gtest parameter name; Mode is passed as the /SearchMode argument.
struct ModeCase {
    const char* Name;
    int Mode;
};
// The test treats the mode with value 4 as Summary Mode and reads the Summary column of kRules for
// it.
constexpr ModeCase kModes[] = {{"Standard", 1}, {"Duplicates", 2}, {"Summary", 4}};

class EnableRules : public ::testing::TestWithParam<ModeCase> {};

// The list's context menu as the keyboard's context key opens it (the selection stays as
// it is), read and closed again.
std::vector<MenuItemSeen> ContextMenuOf(MainWindow& window, HWND list) {
    // Each failed step returns an empty vector, which the caller's size check of 15 then reports
    // as a menu that did not open.
    if (!BringToFront(window.program.Window())) return {};
    // The context key acts on the focused control, so this waits up to 5000 ms until the list has
    // focus.
    if (!WaitUntil([&] { return window.agent().Focus() == list; }, 5000)) return {};
    if (!PressKey(VK_APPS)) return {};
    std::vector<MenuItemSeen> items;
    // The assignment inside the lambda keeps the last non-empty read; if no menu appears in time,
    // items stays empty, because the result of WaitUntil is ignored.
    WaitUntil([&] { return !(items = window.agent().PopupMenu()).empty(); }, 5000);
    PressKey(VK_ESCAPE);
    // Waits until the menu is gone, so the next step's context key does not meet a menu that is
    // still open.
    WaitUntil([&] { return window.agent().PopupMenu().empty(); }, 5000);
    return items;
}

}  // namespace

TEST_P(EnableRules, FollowTheSelectionOnTheMenuBarTheToolbarAndTheContextMenu) {
    const ModeCase& m = GetParam();
    // Chooses between the Summary and the Files column of each rule.
    const bool summary = m.Mode == 4;
    // Two identical files in two folders: at least two rows in every mode.
    TempTree tree({{L"one\\a.txt", "same"}, {L"two\\b.txt", "same"}});
    Program program;
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root() + L" /SearchMode " + std::to_wstring(m.Mode)))
        << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    HWND list = window.ShownList();
    ASSERT_NE(list, nullptr);
    // Rows is also the number selected after Select All in the last step.
    const int rows = window.Rows(list);
    // With at least two rows, Select All selects more than one row, which picks the "several"
    // column.
    ASSERT_GE(rows, 2);

    // The search leaves the first row selected; then none; then all.
    struct Step {
        int Command;
        int Selected;
    };
    // Command 0 sends nothing; the first step checks the selection the finished search leaves.
    const Step steps[] = {{0, 1}, {IDM_DESELECT_ALL, 0}, {IDM_SELECT_ALL, rows}};
    for (const Step& step : steps) {
        if (step.Command) {
            ASSERT_TRUE(program.Command(step.Command));
        }
        // Waits for the status text EndStatus builds for this row and selection count, so the
        // menus are read only after the selection has taken effect.
        ASSERT_TRUE(WaitUntil([&] { return window.Status() == EndStatus(rows, step.Selected, summary); }, 10000))
            << "status: " << Narrow(window.Status());
        // Maps the count to a rule column: 0 gives 0, 1 gives 1, and anything larger gives 2; with
        // 3 rows after Select All, Selected is 3 and the column is 2.
        const int column = step.Selected == 0 ? 0 : step.Selected == 1 ? 1 : 2;
        // The window updates its menus on the refresh it posts for the selection change.
        std::map<int, MenuItemSeen> bar;
        // True means the rule expects the command enabled in this mode and step.
        auto expected = [&](const RuleCase& rule) { return summary ? rule.Summary[column] : rule.Files[column]; };
        // Polls the menu bar until no listed item has Grayed() equal to its expected enabled
        // state, since such an item is still wrong; on timeout the last read goes on to the
        // assertions, which name each mismatch.
        WaitUntil([&] {
            bar = ById(window.agent().MenuBar());
            for (const RuleCase& rule : kRules)
                if (bar.count(rule.Id) && bar[rule.Id].Grayed() == expected(rule)) return false;
            return true;
        }, 5000);
        // The toolbar is read once, after the menu bar has settled.
        auto buttons = window.read.ToolbarButtons(window.Toolbar());
        for (const RuleCase& rule : kRules) {
            // Every rule must be on the menu bar, but only rules that have a toolbar button are
            // checked against the toolbar.
            ASSERT_TRUE(bar.count(rule.Id)) << rule.Id << " is not on the menu bar";
            EXPECT_EQ(!bar[rule.Id].Grayed(), expected(rule))
                << m.Name << ", " << step.Selected << " selected: command " << rule.Id << " "
                << Narrow(bar[rule.Id].Caption);
            for (const auto& button : buttons) {
                if (button.Command == rule.Id) {
                    EXPECT_EQ(button.Enabled, expected(rule))
                        << "toolbar button " << rule.Id << ", " << step.Selected << " selected";
                }
            }
        }
        // The context menu gets the same states.
        std::map<int, MenuItemSeen> popup = ById(ContextMenuOf(window, list));
        // The list's context menu has 15 distinct positive ids: the 20 entries the next test
        // expects, minus its five separators.
        ASSERT_EQ(popup.size(), 15u) << "the list context menu did not open";
        for (const RuleCase& rule : kRules) {
            // Rules that are not on the context menu, such as Find, are skipped here.
            if (!popup.count(rule.Id)) continue;
            EXPECT_EQ(!popup[rule.Id].Grayed(), expected(rule))
                << m.Name << " context menu, " << step.Selected << " selected: command " << rule.Id << " "
                << Narrow(popup[rule.Id].Caption);
        }
    }
    EXPECT_TRUE(program.Close());
}

// The name generator gives test names such as Modes/EnableRules.Summary.
INSTANTIATE_TEST_SUITE_P(Modes, EnableRules, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.Name); });

// Checks the exact order of the context menu items, separators included as id 0, then that a
// right-click opens the menu too.
TEST(ContextMenu, OpensOnTheKeyboardsContextKeyWithTheListsItems) {
    TempTree tree({{L"a.txt", "a"}, {L"b.txt", "b"}});
    Program program;
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    ASSERT_TRUE(BringToFront(program.Window()));
    // The context key goes to the focused control, so focus must be on the file list first.
    ASSERT_TRUE(WaitUntil([&] { return window.agent().Focus() == window.FileList(); }, 5000));
    ASSERT_TRUE(PressKey(VK_APPS));
    std::vector<MenuItemSeen> items;
    ASSERT_TRUE(WaitUntil([&] { return !(items = window.agent().PopupMenu()).empty(); }, 5000))
        << "no context menu opened";
    std::vector<int> ids;
    for (const auto& item : items) ids.push_back(item.Id);
    // The comparison is exact, so adding, removing or moving an item or a separator needs a change
    // here.
    const std::vector<int> expected = {
        IDM_OPEN_SELECTED_FILE, IDM_OPEN_FOLDER, IDM_OPEN_WITH, IDM_SELECT_IN_EXPLORER, IDM_EXPLORER_COPY,
        IDM_EXPLORER_CUT, 0, IDM_RECYCLE, IDM_DELETE, IDM_RENAME, 0, IDM_SAVE_FILES_INFO, IDM_COPY_FILES_INFO, 0,
        IDM_CHOOSE_COLUMNS, IDM_AUTO_SIZE_COLUMNS, 0, IDM_PROPERTIES, 0, IDM_REFRESH};
    EXPECT_EQ(ids, expected);
    PressKey(VK_ESCAPE);
    // The first menu must be closed before the right-click, or the next wait could see it still
    // open.
    EXPECT_TRUE(WaitUntil([&] { return window.agent().PopupMenu().empty(); }, 5000));

    // A right-click on a row opens it too.
    RECT row = window.read.ItemRect(window.FileList(), 1);
    // The click lands 20 pixels in from the row's left edge, halfway down the row.
    ASSERT_TRUE(RightClickClient(window.FileList(), POINT{row.left + 20, (row.top + row.bottom) / 2}));
    EXPECT_TRUE(WaitUntil([&] { return !window.agent().PopupMenu().empty(); }, 5000)) << "no menu on a right-click";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return window.agent().PopupMenu().empty(); }, 5000));
    EXPECT_TRUE(program.Close());
}

TEST(CommandMarks, FollowTheirPreferencesAndSurviveARestart) {
    TempTree tree({{L"a.txt", "a"}});
    Program program;
    // SummaryFileSizeUnit 9 is outside its group: no item of it is marked.
    program.WriteSettings(SettingsWith({"ShowGridLines=1", "ShowTimeInGMT=1", "MarkDuplicateFiles=0",
                                        "FileSizeUnit=3", "SummaryFileSizeUnit=9", "ShowDuplicateFiles=2",
                                        "RetrieveFileOwner=0"}));
    // No search runs; only the menu bar marks and the list's style are read.
    ASSERT_TRUE(program.Start(L"/BaseFolder " + tree.Root())) << program.Failure();
    auto window = std::make_unique<MainWindow>(program);
    // Reads the Checked state of each positive id on the current window's menu bar.
    auto marks = [&] {
        std::map<int, bool> checked;
        for (const auto& [id, item] : ById(window->agent().MenuBar())) checked[id] = item.Checked();
        return checked;
    };
    // Polls up to 5000 ms. An id missing from the menu bar reads as false through operator[], so
    // an expected false also passes for an absent item.
    auto expectMarks = [&](const std::map<int, bool>& expected, const char* when) {
        std::map<int, bool> seen;
        WaitUntil([&] {
            seen = marks();
            for (const auto& [id, on] : expected)
                if (seen[id] != on) return false;
            return true;
        }, 5000);
        for (const auto& [id, on] : expected) EXPECT_EQ(seen[id], on) << when << ": command " << id;
    };
    // Reads the extended style straight from the list control, so the test checks the real grid
    // lines as well as the mark.
    auto gridLines = [&] {
        return (SendBounded(window->FileList(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_GRIDLINES) != 0;
    };

    // As this test expects it, FileSizeUnit=3 marks the MB item, SummaryFileSizeUnit=9 leaves both
    // summary items listed unmarked, and ShowDuplicateFiles=2 marks Show Only.
    expectMarks({{IDM_SHOW_GRID_LINES, true}, {IDM_SHOW_TIME_IN_GMT, true}, {IDM_MARK_DUPLICATES, false},
                 {IDM_RETRIEVE_OWNER, false}, {IDM_FILE_SIZE_BYTES, false}, {IDM_FILE_SIZE_MB, true},
                 {IDM_FILE_SIZE_AUTO, false}, {IDM_SUMMARY_SIZE_BYTES, false}, {IDM_SUMMARY_SIZE_AUTO, false},
                 {IDM_DUPLICATES_SHOW_ALL, false}, {IDM_DUPLICATES_SHOW_ONLY, true},
                 {IDM_EXPLORER_CONTEXT_MENU, false}},
                "as stored");
    EXPECT_TRUE(gridLines());

    // Each command either toggles a check item or picks one item of a radio group.
    for (int command : {IDM_SHOW_GRID_LINES, IDM_MARK_DUPLICATES, IDM_RETRIEVE_OWNER, IDM_FILE_SIZE_AUTO,
                        IDM_SUMMARY_SIZE_KB, IDM_DUPLICATES_SHOW_ALL})
        ASSERT_TRUE(program.Command(command));
    // Time in GMT stays true because no command touched it; picking Auto, KB and Show All clears
    // MB, GB and Show Only in their groups.
    const std::map<int, bool> changed = {
        {IDM_SHOW_GRID_LINES, false},   {IDM_SHOW_TIME_IN_GMT, true},    {IDM_MARK_DUPLICATES, true},
        {IDM_RETRIEVE_OWNER, true},     {IDM_FILE_SIZE_MB, false},       {IDM_FILE_SIZE_AUTO, true},
        {IDM_SUMMARY_SIZE_KB, true},    {IDM_SUMMARY_SIZE_GB, false},    {IDM_DUPLICATES_SHOW_ALL, true},
        {IDM_DUPLICATES_SHOW_ONLY, false}};
    expectMarks(changed, "after the commands");
    EXPECT_FALSE(gridLines());

    // The settings are read only after the close, as the stored values are checked from the file
    // the program left.
    ASSERT_TRUE(program.Close());
    IniDocument saved = ParseSettings(program.ReadSettings());
    EXPECT_EQ(SettingValue(saved, L"General", L"ShowGridLines"), L"0");
    EXPECT_EQ(SettingValue(saved, L"General", L"MarkDuplicateFiles"), L"1");
    EXPECT_EQ(SettingValue(saved, L"General", L"RetrieveFileOwner"), L"1");
    // The test expects FileSizeUnit 5 after Auto, SummaryFileSizeUnit 2 after KB, and
    // ShowDuplicateFiles 1 after Show All.
    EXPECT_EQ(SettingValue(saved, L"General", L"FileSizeUnit"), L"5");
    EXPECT_EQ(SettingValue(saved, L"General", L"SummaryFileSizeUnit"), L"2");
    EXPECT_EQ(SettingValue(saved, L"General", L"ShowDuplicateFiles"), L"1");

    // The old MainWindow is dropped before the restart, and a new one is built for the new
    // instance.
    window.reset();
    ASSERT_TRUE(program.Start(L"/BaseFolder " + tree.Root())) << program.Failure();
    window = std::make_unique<MainWindow>(program);
    // WriteSettings is not called again, so the same marks after the restart must come from the
    // file the first run saved.
    expectMarks(changed, "after a restart");
    EXPECT_FALSE(gridLines());
    EXPECT_TRUE(program.Close());
}

namespace {

// A preference command on a list that shows the rows of one setting. A re-texting command
// leaves the rows the export writes under the other setting; a refreshing one drops rows
// (which the export, writing every row it found, still has).
struct PreferenceCase {
    const char* Name;
    int Mode;
    // Settings lines for the first state; the window and the first export both start from them.
    std::vector<std::string> Before;  // settings lines
    int Command;
    // Settings lines for the expected state; if empty, the expected rows come from removing the
    // Dropped row instead.
    std::vector<std::string> After;
    // Null picks the row of the tree's empty folder.
    const wchar_t* Dropped;  // first cell of the row the command hides, or null
};

// Times in GMT are not among them: Wine takes the time zone from the Unix environment the
// first Wine process started with, so a test cannot run the program in a zone other than
// the test run's UTC, where local time and GMT read the same.
const PreferenceCase kPreferences[] = {
    {"FileSizeUnit", 1, {"FileSizeUnit=1"}, IDM_FILE_SIZE_KB, {"FileSizeUnit=2"}, nullptr},
    {"SummaryFileSizeUnit", 4, {"SummaryFileSizeUnit=1"}, IDM_SUMMARY_SIZE_MB, {"SummaryFileSizeUnit=3"}, nullptr},
    {"ShowOnlyDuplicates", 2, {"ShowDuplicateFiles=1"}, IDM_DUPLICATES_SHOW_ONLY, {}, L"copy1.txt"},
    {"HideEmptySummaryFolders", 4, {"HideEmptySummaryFolders=0"}, IDM_HIDE_EMPTY_SUMMARY_FOLDERS, {}, nullptr},
};

class PreferenceEffects : public ::testing::TestWithParam<PreferenceCase> {};

}  // namespace

// Builds the expected rows before and after from export runs, then checks that the window shows
// the first and reaches the second after the command.
TEST_P(PreferenceEffects, ReTextOrRefreshTheList) {
    const PreferenceCase& c = GetParam();
    const bool summary = c.Mode == 4;
    // big.dat has 3 * 1024 * 1024 + 5 = 3145733 bytes; copy1 and copy2 share content, single.txt
    // does not, and empty is a folder with no files.
    TempTree tree({{L"big.dat", std::string(3 * 1024 * 1024 + 5, 'b')},
                   {L"copy1.txt", "twin"},
                   {L"sub\\copy2.txt", "twin"},
                   {L"sub\\single.txt", "alone"},
                   {L"empty\\", ""}});
    std::vector<std::string> lines = c.Before;
    // Each export and the window get the same extra line, so the only difference between the
    // states is the case's own setting.
    lines.push_back("RetrieveFileOwner=0");
    std::vector<std::string> afterLines = c.After;
    afterLines.push_back("RetrieveFileOwner=0");
    std::wstring criteria = L"/BaseFolder " + tree.Root() + L" /SearchMode " + std::to_wstring(c.Mode);
    std::string failure;
    Table before = ExportRows(SettingsWith(lines), criteria, &failure);
    ASSERT_TRUE(failure.empty()) << failure;
    Table after;
    if (!c.After.empty()) {
        after = ExportRows(SettingsWith(afterLines), criteria, &failure);
        ASSERT_TRUE(failure.empty()) << failure;
    } else {
        // The dropped row: the one named, or the empty folder's.
        const std::wstring dropped = c.Dropped ? c.Dropped : tree.Path(L"empty");
        for (const auto& row : before)
            if (row.empty() || row[0] != dropped) after.push_back(row);
    }
    // Guards that the fixture actually shows the setting; equal tables would let the test pass
    // without checking anything.
    ASSERT_NE(before, after) << "the fixture does not show the preference";

    Program program;
    program.WriteSettings(SettingsWith(lines));
    ASSERT_TRUE(program.Start(L"/StartSearch " + criteria)) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    // Summary Mode shows its rows in the summary list, the other modes in the file list.
    HWND list = summary ? window.SummaryList() : window.FileList();
    ASSERT_EQ(window.VisibleRows(list), before);

    ASSERT_TRUE(program.Command(c.Command));
    Table shown;
    // Polls up to 10 seconds; shown keeps the last read for the failure message.
    EXPECT_TRUE(WaitUntil([&] { return (shown = window.VisibleRows(list)) == after; }, 10000))
        << "window:\n" << Show(shown) << "export:\n" << Show(after);
    // Rows that come or go are counted at once.
    EXPECT_TRUE(WaitUntil([&] { return IsEndStatus(window.Status()) &&
                                       window.Status().rfind(std::to_wstring(after.size()) + L" ", 0) == 0; },
                          5000))
        << Narrow(window.Status());
    EXPECT_TRUE(program.Close());
}

INSTANTIATE_TEST_SUITE_P(Commands, PreferenceEffects, ::testing::ValuesIn(kPreferences),
                         [](const ::testing::TestParamInfo<PreferenceCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(PreferenceEffects, ShowOnlyDuplicatesInAStandardSearchChangesOnlyTheMark) {
    TempTree tree({{L"copy1.txt", "twin"}, {L"copy2.txt", "twin"}, {L"single.txt", "alone"}});
    Program program;
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    // The rows are read before the command so they can be compared with the rows after it.
    Table rows = window.VisibleRows(window.FileList());
    ASSERT_TRUE(program.Command(IDM_DUPLICATES_SHOW_ONLY));
    // The mark must change even though the rows do not.
    EXPECT_TRUE(WaitUntil([&] { return window.agent().MenuItem(IDM_DUPLICATES_SHOW_ONLY).Checked(); }, 5000));
    EXPECT_EQ(window.VisibleRows(window.FileList()), rows);
    EXPECT_TRUE(program.Close());
}

TEST(PostedCommands, ThatTheRulesGrayDoNothing) {
    // Summary Mode with the file list hidden: a posted Delete or Recycle must not reach
    // files; Auto Size on an empty list and a Save with nothing selected open nothing.
    TempTree tree({{L"keep.txt", "keep"}});
    Program program;
    // Mode 4 is Summary Mode, where kRules grays Delete, Recycle, Rename and Cut for any
    // selection.
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root() + L" /SearchMode 4")) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    // With all rows selected, only the mode keeps those four commands grayed.
    ASSERT_TRUE(program.Command(IDM_SELECT_ALL));
    for (int command : {IDM_DELETE, IDM_RECYCLE, IDM_RENAME, IDM_EXPLORER_CUT}) {
        ASSERT_TRUE(program.Command(command));
    }
    // With nothing selected, Save Files Info and the HTML report of selected rows are grayed in
    // every mode.
    ASSERT_TRUE(program.Command(IDM_DESELECT_ALL));
    ASSERT_TRUE(program.Command(IDM_SAVE_FILES_INFO));
    ASSERT_TRUE(program.Command(IDM_HTML_REPORT_SELECTED));
    ASSERT_TRUE(program.Send(WM_NULL, 0, 0));
    // Gives the posted commands time to be handled before the file and the dialogs are checked.
    Sleep(500);
    // Unchanged contents show that neither Delete nor Recycle acted on the file.
    EXPECT_EQ(tree.Read(L"keep.txt"), "keep");
    // Any dialog the program opened counts as a failure, titled in the message.
    for (const auto& dialog : program.Dialogs()) ADD_FAILURE() << "a dialog opened: " << Narrow(dialog.Title);
    EXPECT_TRUE(program.Close());
}

TEST(RunAsAdministrator, SavesTheSettingsAndHandsOverToANewInstance) {
    TempTree tree({{L"a.txt", "a"}});
    Program program;
    program.WriteSettings(SettingsWith({"ShowGridLines=0"}));
    ASSERT_TRUE(program.Start(L"/BaseFolder " + tree.Root())) << program.Failure();
    MainWindow window(program);
    // The stored value is 0, so a saved 1 shows that the settings were written before the
    // handover.
    ASSERT_TRUE(program.Command(IDM_SHOW_GRID_LINES));
    // The old process id tells the new instance apart from the one that is ending.
    const DWORD oldPid = program.Pid();
    ASSERT_TRUE(program.Command(IDM_RUN_AS_ADMIN));
    // Preset to 1, so a 0 can only come from the exit code WaitForExit reports.
    DWORD code = 1;
    ASSERT_TRUE(program.WaitForExit(15000, &code)) << "the first instance did not end";
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(SettingValue(ParseSettings(program.ReadSettings()), L"General", L"ShowGridLines"), L"1");

    // The new instance: the same program, without this one's command line.
    HWND next = nullptr;
    DWORD nextPid = 0;
    // Polls for a window of the program's class that belongs to another process and is visible.
    ASSERT_TRUE(WaitUntil([&] {
        next = FindWindowW(L"Burrowlantern", nullptr);
        if (next) GetWindowThreadProcessId(next, &nextPid);
        return next && nextPid != oldPid && IsWindowVisible(next);
    }, 15000)) << "no new instance";
    // The SYNCHRONIZE handle is opened before the close is posted, so the wait can see the process
    // end; if OpenProcess fails, the close is still posted but not waited for.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, nextPid);
    PostMessageW(next, WM_CLOSE, 0, 0);
    if (process) {
        EXPECT_EQ(WaitForSingleObject(process, 15000), WAIT_OBJECT_0);
        CloseHandle(process);
    }
}

TEST(ToolbarTooltips, AreTheTextsOfTheMenuItems) {
    TempTree tree({{L"a.txt", "a"}});
    Program program;
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    ASSERT_TRUE(BringToFront(program.Window()));
    HWND toolbar = window.Toolbar();
    // TB_GETITEMRECT writes its RECT through a pointer in the program's address space, so the RECT
    // is allocated there and copied back with Read.
    RemoteMemory rect(program.Process(), sizeof(RECT));
    ASSERT_TRUE(rect.Valid());
    // The window answers with the whole menu text ("Open &Folder\tF8"); the tooltip
    // control keeps what stands before the tab.
    const std::pair<int, const wchar_t*> buttons[] = {
        {2, L"Open &Folder"}, {5, L"&Copy Files Information"}, {8, L"E&xit"}};
    for (const auto& [index, text] : buttons) {
        ASSERT_NE(SendBounded(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index),
                              reinterpret_cast<LPARAM>(rect.Address())), 0);
        RECT r{};
        ASSERT_TRUE(rect.Read(&r, sizeof(r)));
        // Away first, so that each button's tooltip is asked for anew.
        MoveMouse(toolbar, POINT{r.left + 3, r.bottom + 200});
        Sleep(300);
        ASSERT_TRUE(MoveMouse(toolbar, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        std::wstring seen;
        EXPECT_TRUE(WaitUntil([&] {
            // Tooltips are looked up among the program's top-level windows by class; seen keeps
            // the last text compared, for the failure message.
            for (HWND w : TopLevelWindows(program.Pid())) {
                if (ClassName(w) == L"tooltips_class32" && (seen = WindowText(w)) == text) return true;
            }
            return false;
        }, 5000)) << "button " << index << ": tooltip \"" << Narrow(seen) << "\"";
    }
    EXPECT_TRUE(program.Close());
}

TEST(Exit, ClosesTheWindowAndEndsTheProgram) {
    Program program;
    // Starts with an empty command line, so neither a search nor a base folder is given.
    ASSERT_TRUE(program.Start(L"")) << program.Failure();
    ASSERT_TRUE(program.Command(IDM_EXIT));
    DWORD code = 1;
    // Code is preset to 1, so the 0 check fails unless the program reports a zero exit code.
    EXPECT_TRUE(program.WaitForExit(15000, &code));
    EXPECT_EQ(code, 0u);
    // A non-empty settings file after the exit shows that Exit saved the settings.
    EXPECT_FALSE(program.ReadSettings().empty()) << "the settings were not saved";
}
