// The Search Options dialog in the running program: what it offers and enables, the
// missing-folder warning that does not stop the search, a confirmation during a search,
// the history it keeps, Reset To Default, numbers it cannot hold, hiding, resizing, its
// placement and minimizing together with the main window.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>

#include "MainWindow.h"
#include "OptionsDialog.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

// The program started without a search, its dialog shown.
struct Started {
    // OptionsDialog keeps a reference to program. Members are destroyed in reverse order, so
    // program outlives dialog and window.
    Program program;
    std::unique_ptr<OptionsDialog> dialog;
    std::unique_ptr<MainWindow> window;

    ::testing::AssertionResult Start(const std::string& settings = SettingsWith({}), const std::wstring& args = L"") {
        // Settings are written before Start. When Start fails, the program's own failure text
        // becomes the assertion message.
        program.WriteSettings(settings);
        if (!program.Start(args)) return ::testing::AssertionFailure() << program.Failure();
        // The helpers are made only after a successful start, so a failed Start leaves them null.
        dialog = std::make_unique<OptionsDialog>(program);
        window = std::make_unique<MainWindow>(program);
        // WaitShown uses its default timeout of 15000 ms.
        if (!dialog->WaitShown()) return ::testing::AssertionFailure() << "no Search Options dialog";
        return ::testing::AssertionSuccess();
    }
};

// The drive entries of the base-folder list, as the system reports the drives.
std::vector<std::wstring> DriveRoots() {
    std::vector<std::wstring> roots;
    std::wstring fixed;
    int fixedCount = 0;
    for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) {
        // Bit 0 of GetLogicalDrives stands for A, so letter - L'A' selects the bit, for example
        // bit 2 for C.
        if (!(GetLogicalDrives() & (1u << (letter - L'A')))) continue;
        std::wstring root = std::wstring(1, letter) + L":\\";
        roots.push_back(root);
        if (GetDriveTypeW(root.c_str()) == DRIVE_FIXED) fixed += (fixedCount++ ? L" ; " : L"") + root;
    }
    if (fixedCount > 1) roots.push_back(fixed);
    return roots;
}

// Returns an all-zero rect when GetWindowRect fails, for example for a null handle.
RECT RectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Gives the screen's logical pixels per inch. Expected sizes are stated at 96 and scaled with
// MulDiv, so 510 at 144 dpi becomes 765.
int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

TEST(OptionsDialog, OpensAtStartUpAsAWindowOfItsOwnWithItsLists) {
    Started s;
    ASSERT_TRUE(s.Start());
    OptionsDialog& d = *s.dialog;
    EXPECT_EQ(GetWindow(d.Window(), GW_OWNER), nullptr) << "owned: it would have no taskbar entry of its own";
    EXPECT_EQ(d.Entries(IDC_OPT_SEARCH_MODE),
              (std::vector<std::wstring>{L"Standard Search", L"Duplicates Search", L"Non-Duplicates Search",
                                         L"Summary Mode", L"Duplicate Names Search"}));
    // The mode list's item data runs from 1 to 5, while the content-kind and accessed lists start
    // at 0. Choose and Chosen in the tests below use these values.
    EXPECT_EQ(d.EntryData(IDC_OPT_SEARCH_MODE), (std::vector<LPARAM>{1, 2, 3, 4, 5}));
    EXPECT_EQ(d.EntryData(IDC_OPT_CONTENT_KIND), (std::vector<LPARAM>{0, 1, 2, 3}));
    EXPECT_EQ(d.EntryData(IDC_OPT_ACCESSED_CONDITION), (std::vector<LPARAM>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The list runs from Unlimited to 20, 21 entries in all. At start the selected entry carries
    // item data 0.
    std::vector<std::wstring> depth = d.Entries(IDC_OPT_SUBFOLDER_DEPTH);
    ASSERT_EQ(depth.size(), 21u);
    EXPECT_EQ(depth[0], L"Unlimited");
    EXPECT_EQ(depth[20], L"20");
    EXPECT_EQ(d.Chosen(IDC_OPT_SUBFOLDER_DEPTH), 0);
    // No history yet: no separator, only the drives.
    EXPECT_EQ(d.Entries(IDC_OPT_BASE_FOLDERS), DriveRoots());
    EXPECT_EQ(d.Entries(IDC_OPT_FILES_WILDCARD), std::vector<std::wstring>{L"*"});
    // The dropped list is expected to be 700 pixels wide at 96 dpi, scaled to the screen, for
    // example 1400 at 192 dpi.
    EXPECT_EQ(SendBounded(d.Control(IDC_OPT_BASE_FOLDERS), CB_GETDROPPEDWIDTH, 0, 0),
              MulDiv(700, ScreenDpi(), 96));
    // The duplicate-names controls show only in mode 5, as the next test checks.
    EXPECT_FALSE(d.Visible(IDC_OPT_DUP_NAMES_MODE));
    EXPECT_TRUE(s.program.Close());
}

TEST(OptionsDialog, EnablesWhatTheCriteriaUse) {
    Started s;
    ASSERT_TRUE(s.Start());
    OptionsDialog& d = *s.dialog;
    const int contentControls[] = {IDC_OPT_CONTENT_VALUE, IDC_OPT_CASE_SENSITIVE, IDC_OPT_MULTI_VALUES,
                                   IDC_OPT_STREAMS_MODE};
    // With content kind 0 every content control is disabled. Kind 1 enables them, but the And/Or
    // choice also needs Multi values checked.
    for (int id : contentControls) EXPECT_FALSE(d.Enabled(id)) << id;
    EXPECT_FALSE(d.Enabled(IDC_OPT_MULTI_VALUES_AND_OR));
    ASSERT_TRUE(d.Choose(IDC_OPT_CONTENT_KIND, 1));
    for (int id : contentControls) EXPECT_TRUE(d.Enabled(id)) << id;
    EXPECT_FALSE(d.Enabled(IDC_OPT_MULTI_VALUES_AND_OR));
    ASSERT_TRUE(d.Check(IDC_OPT_MULTI_VALUES, true));
    EXPECT_TRUE(d.Enabled(IDC_OPT_MULTI_VALUES_AND_OR));

    // Each size field follows its own check box. Checking At least enables its field and unit,
    // while At most stays disabled.
    EXPECT_FALSE(d.Enabled(IDC_OPT_SIZE_AT_LEAST));
    ASSERT_TRUE(d.Check(IDC_OPT_USE_SIZE_AT_LEAST, true));
    EXPECT_TRUE(d.Enabled(IDC_OPT_SIZE_AT_LEAST) && d.Enabled(IDC_OPT_SIZE_AT_LEAST_UNIT));
    EXPECT_FALSE(d.Enabled(IDC_OPT_SIZE_AT_MOST));
    // Unchecking the scan and max-files boxes disables the fields those boxes govern.
    ASSERT_TRUE(d.Check(IDC_OPT_SCAN_SUBFOLDERS, false));
    EXPECT_FALSE(d.Enabled(IDC_OPT_SUBFOLDER_DEPTH));
    ASSERT_TRUE(d.Check(IDC_OPT_USE_MAX_FILES, false));
    EXPECT_FALSE(d.Enabled(IDC_OPT_MAX_FILES));

    // Per time condition: the XX count, the four pickers.
    const struct {
        int condition;
        bool count, range;
    } times[] = {{0, false, false}, {1, false, true}, {2, true, false}, {5, true, false},
                 {6, false, false}, {7, false, false}, {8, false, true}};
    for (const auto& t : times) {
        ASSERT_TRUE(d.Choose(IDC_OPT_MODIFIED_CONDITION, t.condition));
        EXPECT_EQ(d.Enabled(IDC_OPT_MODIFIED_XX), t.count) << t.condition;
        for (int id : {IDC_OPT_MODIFIED_FROM_DATE, IDC_OPT_MODIFIED_FROM_TIME, IDC_OPT_MODIFIED_TO_DATE,
                       IDC_OPT_MODIFIED_TO_TIME})
            EXPECT_EQ(d.Enabled(id), t.range) << t.condition << " " << id;
        EXPECT_FALSE(d.Enabled(IDC_OPT_CREATED_XX));  // the other lines keep theirs
    }

    // Mode 5 shows both duplicate-names controls, and going back to mode 2 hides them again.
    ASSERT_TRUE(d.Choose(IDC_OPT_SEARCH_MODE, 5));
    EXPECT_TRUE(d.Visible(IDC_OPT_DUP_NAMES_MODE) && d.Visible(IDC_OPT_DUP_NAMES_COMPARE));
    ASSERT_TRUE(d.Choose(IDC_OPT_SEARCH_MODE, 2));
    EXPECT_FALSE(d.Visible(IDC_OPT_DUP_NAMES_MODE) || d.Visible(IDC_OPT_DUP_NAMES_COMPARE));
    EXPECT_TRUE(s.program.Close());
}

TEST(OptionsDialog, MissingFoldersAreReportedOnceEachAndTheSearchStillRuns) {
    TempTree tree({{L"a\\one.txt", "1"}, {L"b\\two.txt", "2"}});
    Started s;
    ASSERT_TRUE(s.Start());
    OptionsDialog& d = *s.dialog;
    const std::wstring missing1 = tree.Path(L"missing1"), missing2 = tree.Path(L"gone\\missing2");
    // The list mixes ';' and ',' separators, a quoted folder, missing1 twice and a shadow-copy
    // device path. The warning must name missing1 and then missing2, each once.
    ASSERT_TRUE(d.SetText(IDC_OPT_BASE_FOLDERS, tree.Path(L"a") + L"; " + missing1 + L", \"" + tree.Path(L"b") +
                                                    L"\"; " + missing1 + L";" + missing2 +
                                                    L"; \\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy7\\x"));
    ASSERT_TRUE(d.Click(IDOK));
    DialogSeen warning;
    ASSERT_TRUE(s.program.WaitForDialog(L"Warning !", &warning));
    EXPECT_NE(warning.AllText().find(L"Cannot find the following folders: \r\n\r\n" + missing1 + L"\r\n" + missing2 +
                                     L"\r\n"),
              std::wstring::npos)
        << Narrow(warning.AllText());
    EXPECT_FALSE(s.window->SearchEnded()) << "the search ran before the warning was read";
    // After OK the search finishes. Only a and b exist, one file each, hence 2 rows.
    PressButton(warning.Window, IDOK);
    ASSERT_TRUE(s.window->WaitForSearchEnd()) << Narrow(s.window->Status());
    EXPECT_EQ(s.window->Rows(s.window->FileList()), 2);
    // The history now holds the list, and the drives are no longer offered.
    EXPECT_EQ(d.Entries(IDC_OPT_BASE_FOLDERS), std::vector<std::wstring>{d.Text(IDC_OPT_BASE_FOLDERS)});
    EXPECT_TRUE(s.program.Close());
}

TEST(OptionsDialog, ConfirmingDuringASearchRestartsItWithTheNewCriteria) {
    TempTree tree;
    AddManyFiles(tree, L"long", 60, 100);
    Started s;
    ASSERT_TRUE(s.Start());
    OptionsDialog& d = *s.dialog;
    MainWindow& w = *s.window;
    ASSERT_TRUE(d.SetText(IDC_OPT_BASE_FOLDERS, tree.Path(L"long")));
    ASSERT_TRUE(d.Click(IDOK));
    // Waits up to 60 s for a search that is still running and already shows rows, so the second OK
    // arrives mid-search.
    ASSERT_TRUE(WaitUntil([&] { return w.Searching() && w.Rows(w.FileList()) > 0; }, 60000, 10))
        << "no rows while searching: " << Narrow(w.Status());
    // ? matches any one character, so this pattern narrows what the second search lists.
    ASSERT_TRUE(d.SetText(IDC_OPT_FILES_WILDCARD, L"file1000?.dat"));
    ASSERT_TRUE(d.Click(IDOK));
    // Ten files in each of the sixty folders, and only those: the second search ran to its
    // end with the new criteria (the first one alone would list all 6,000).
    EXPECT_TRUE(WaitUntil([&] { return w.SearchEnded() && w.Rows(w.FileList()) == 600; }, 120000, 50))
        << "rows " << w.Rows(w.FileList()) << ", status " << Narrow(w.Status());
    // The status is compared only after a pause that follows the moment the row count first reads
    // 600.
    Sleep(300);
    EXPECT_EQ(w.Status(), EndStatus(600, 1, false));
    EXPECT_TRUE(s.program.Close());
}

TEST(OptionsDialog, HistoryListsKeepTheirOrderAndLength) {
    TempTree tree({{L"one.txt", "1"}});
    Started s;
    // Two base-folder history entries, keys 0 and 1, are appended to the settings, and key 0 is
    // expected first in the list.
    ASSERT_TRUE(s.Start(SettingsWith({}) + "[BaseFolderMRU]\r\n0=C:\\newer\r\n1=C:\\older\r\n"));
    OptionsDialog& d = *s.dialog;
    // Newest first, a blank line, then the drives.
    std::vector<std::wstring> offered = {L"C:\\newer", L"C:\\older", L" "};
    for (const std::wstring& root : DriveRoots()) offered.push_back(root);
    EXPECT_EQ(d.Entries(IDC_OPT_BASE_FOLDERS), offered);

    ASSERT_TRUE(d.SetText(IDC_OPT_BASE_FOLDERS, tree.Root()));
    ASSERT_TRUE(d.Choose(IDC_OPT_CONTENT_KIND, 1));
    // Runs twelve searches, each with a new wildcard and a content text cycling through text1,
    // text2 and text0. Each one waits until the new wildcard heads the wildcard history before the
    // next OK.
    for (int i = 1; i <= 12; ++i) {
        std::wstring wildcard = L"*.w" + std::to_wstring(i);
        ASSERT_TRUE(d.SetText(IDC_OPT_FILES_WILDCARD, wildcard));
        ASSERT_TRUE(d.SetText(IDC_OPT_CONTENT_VALUE, L"text" + std::to_wstring(i % 3)));
        ASSERT_TRUE(d.Click(IDOK));
        ASSERT_TRUE(WaitUntil([&] {
            std::vector<std::wstring> entries = d.Entries(IDC_OPT_FILES_WILDCARD);
            return !entries.empty() && entries[0] == wildcard;
        }, 10000));
    }
    std::vector<std::wstring> newest;
    // The wildcard history keeps ten entries: searches 12 down to 3, with the two oldest dropped.
    for (int i = 12; i >= 3; --i) newest.push_back(L"*.w" + std::to_wstring(i));
    EXPECT_EQ(d.Entries(IDC_OPT_FILES_WILDCARD), newest);
    // Once a search has run, the drives and the separator are no longer offered. The new root
    // comes first, followed by the seeded entries.
    EXPECT_EQ(d.Entries(IDC_OPT_BASE_FOLDERS),
              (std::vector<std::wstring>{tree.Root(), L"C:\\newer", L"C:\\older"}));
    // A repeated text is listed only once. The last search used text0 (12 % 3 is 0), the one
    // before it text2, then text1.
    EXPECT_EQ(d.Entries(IDC_OPT_CONTENT_VALUE), (std::vector<std::wstring>{L"text0", L"text2", L"text1"}));
    // Another kind offers its own history, and its value field starts empty.
    ASSERT_TRUE(d.Choose(IDC_OPT_CONTENT_KIND, 2));
    EXPECT_TRUE(d.Entries(IDC_OPT_CONTENT_VALUE).empty());
    EXPECT_EQ(d.Text(IDC_OPT_CONTENT_VALUE), L"");
    // Going back to kind 1 brings back its three-entry history.
    ASSERT_TRUE(d.Choose(IDC_OPT_CONTENT_KIND, 1));
    EXPECT_EQ(d.Entries(IDC_OPT_CONTENT_VALUE).size(), 3u);

    // The last search must end before Close, and then the saved file is parsed.
    ASSERT_TRUE(s.window->WaitForSearchEnd());
    ASSERT_TRUE(s.program.Close());
    IniDocument saved = ParseSettings(s.program.ReadSettings());
    // Saved keys 0 to 9 hold the newest-first list, and key 10 must be absent.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(SettingValue(saved, L"WildcardMRU", std::to_wstring(k)), newest[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(saved.Find(L"WildcardMRU", L"10"), nullptr);
    EXPECT_EQ(SettingValue(saved, L"BaseFolderMRU", L"0"), tree.Root());
    // Key 2 holds the older seeded entry, behind the root and C:\newer.
    EXPECT_EQ(SettingValue(saved, L"BaseFolderMRU", L"2"), L"C:\\older");
    EXPECT_EQ(SettingValue(saved, L"FileContainsTextMRU", L"0"), L"text0");
}

TEST(OptionsDialog, ResetToDefaultKeepsOnlyWhatTheResetLeavesAlone) {
    Started s;
    ASSERT_TRUE(s.Start());
    OptionsDialog& d = *s.dialog;
    ASSERT_TRUE(d.SetText(IDC_OPT_BASE_FOLDERS, L"C:\\somewhere"));
    ASSERT_TRUE(d.SetText(IDC_OPT_FILES_WILDCARD, L"*.doc"));
    ASSERT_TRUE(d.Check(IDC_OPT_FIND_FOLDERS, true));
    ASSERT_TRUE(d.Check(IDC_OPT_USE_MAX_FILES, false));
    ASSERT_TRUE(d.SetText(IDC_OPT_MAX_FILES, L"77"));
    ASSERT_TRUE(d.Choose(IDC_OPT_HIDDEN, 3));
    ASSERT_TRUE(d.Choose(IDC_OPT_SEARCH_MODE, 5));
    ASSERT_TRUE(d.Choose(IDC_OPT_DUP_NAMES_MODE, 3));
    ASSERT_TRUE(d.Choose(IDC_OPT_CONTENT_KIND, 1));
    ASSERT_TRUE(d.Check(IDC_OPT_MULTI_VALUES, true));
    // Fields are in SYSTEMTIME order: year, month, day of week (0 here), day, hour, minute,
    // second, milliseconds. The check below reads back all but the day of week and milliseconds.
    const SYSTEMTIME bound{2011, 2, 0, 3, 4, 5, 6, 0};
    ASSERT_TRUE(d.SetTime(IDC_OPT_CREATED_FROM_DATE, IDC_OPT_CREATED_FROM_TIME, bound));

    // Click is posted, so the test polls until the wildcard has been reset to *.
    ASSERT_TRUE(d.Click(IDC_OPT_RESET));
    ASSERT_TRUE(WaitUntil([&] { return d.Text(IDC_OPT_FILES_WILDCARD) == L"*"; }, 5000));
    // The reset restores an empty base-folder field, Find folders off, max files on at 10000,
    // hidden choice 1, mode 1 and content kind 0.
    EXPECT_EQ(d.Text(IDC_OPT_BASE_FOLDERS), L"");
    EXPECT_FALSE(d.Checked(IDC_OPT_FIND_FOLDERS));
    EXPECT_TRUE(d.Checked(IDC_OPT_USE_MAX_FILES));
    EXPECT_EQ(d.Text(IDC_OPT_MAX_FILES), L"10000");
    EXPECT_EQ(d.Chosen(IDC_OPT_HIDDEN), 1);
    EXPECT_EQ(d.Chosen(IDC_OPT_SEARCH_MODE), 1);
    EXPECT_EQ(d.Chosen(IDC_OPT_CONTENT_KIND), 0);
    EXPECT_FALSE(d.Enabled(IDC_OPT_CONTENT_VALUE));
    EXPECT_FALSE(d.Visible(IDC_OPT_DUP_NAMES_MODE));
    // Left as they were.
    EXPECT_EQ(d.Chosen(IDC_OPT_DUP_NAMES_MODE), 3);
    EXPECT_TRUE(d.Checked(IDC_OPT_MULTI_VALUES));
    // The date is read from the date picker and the time from the time picker; SetTime set both
    // from one value.
    SYSTEMTIME date = d.Time(IDC_OPT_CREATED_FROM_DATE), time = d.Time(IDC_OPT_CREATED_FROM_TIME);
    EXPECT_EQ(std::vector<int>({date.wYear, date.wMonth, date.wDay, time.wHour, time.wMinute, time.wSecond}),
              std::vector<int>({2011, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(s.program.Close());
}

TEST(OptionsDialog, ANumberTheCriteriaCannotHoldIsReportedAndNotSearchedFor) {
    // small.txt holds 1 byte and large.txt 3000, so a lower bound of 2000 matches only large.txt.
    TempTree tree({{L"small.txt", "1"}, {L"large.txt", std::string(3000, 'x')}});
    Started s;
    ASSERT_TRUE(s.Start());
    OptionsDialog& d = *s.dialog;
    ASSERT_TRUE(d.SetText(IDC_OPT_BASE_FOLDERS, tree.Root()));
    ASSERT_TRUE(d.Check(IDC_OPT_USE_SIZE_AT_LEAST, true));
    ASSERT_TRUE(d.SetText(IDC_OPT_SIZE_AT_LEAST, L"2000"));
    ASSERT_TRUE(d.Check(IDC_OPT_USE_SIZE_AT_MOST, true));  // reads 2000
    // At least now holds a number larger than the At most value of 2000, and the OK below must be
    // refused with an error box.
    ASSERT_TRUE(d.SetText(IDC_OPT_SIZE_AT_LEAST, L"3000000000"));
    ASSERT_TRUE(d.Click(IDOK));
    DialogSeen error;
    ASSERT_TRUE(s.program.WaitForDialog(L"Error", &error));
    EXPECT_NE(error.AllText().find(L"Error 534: "), std::wstring::npos) << Narrow(error.AllText());
    PressButton(error.Window, IDOK);
    // The number kept is shown, and no search started with either.
    ASSERT_TRUE(WaitUntil([&] { return d.Text(IDC_OPT_SIZE_AT_LEAST) == L"2000"; }, 5000))
        << Narrow(d.Text(IDC_OPT_SIZE_AT_LEAST));
    // The pause gives any search time to show a status. The status must stay empty and the
    // base-folder history unchanged.
    Sleep(500);
    EXPECT_EQ(s.window->Status(), L"");
    EXPECT_EQ(d.Entries(IDC_OPT_BASE_FOLDERS), DriveRoots()) << "the history was fed";

    // At most is set to 0 and then unchecked, so only At least 2000 applies and just the larger
    // file is found.
    ASSERT_TRUE(d.SetText(IDC_OPT_SIZE_AT_MOST, L"0"));
    ASSERT_TRUE(d.Check(IDC_OPT_USE_SIZE_AT_MOST, false));
    ASSERT_TRUE(d.Click(IDOK));
    ASSERT_TRUE(s.window->WaitForSearchEnd()) << Narrow(s.window->Status());
    EXPECT_EQ(s.window->VisibleRows(s.window->FileList()).at(0).at(0), L"large.txt");
    EXPECT_EQ(s.window->Rows(s.window->FileList()), 1);
    EXPECT_TRUE(s.program.Close());
}

TEST(OptionsDialog, CloseHidesItAndSearchOptionsShowsTheSameEditsAgain) {
    Started s;
    ASSERT_TRUE(s.Start());
    OptionsDialog& d = *s.dialog;
    HWND first = d.Window();
    ASSERT_TRUE(d.SetText(IDC_OPT_FILES_WILDCARD, L"*.kept"));
    ASSERT_TRUE(d.Check(IDC_OPT_FIND_FOLDERS, true));
    // Cancel only hides the dialog. The handle in first is kept to compare with the window that
    // comes back.
    ASSERT_TRUE(d.Click(IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(first); }, 5000));
    ASSERT_TRUE(s.program.Command(IDM_SEARCH_OPTIONS));
    // Polls the kept handle directly rather than through Window().
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(first) != FALSE; }, 5000));
    EXPECT_EQ(d.Window(), first) << "a second dialog was made";
    EXPECT_EQ(d.Text(IDC_OPT_FILES_WILDCARD), L"*.kept");
    EXPECT_TRUE(d.Checked(IDC_OPT_FIND_FOLDERS));
    EXPECT_TRUE(s.program.Close());
}

TEST(OptionsDialog, GrowsWithItsFieldsAndNotBelowItsMinimumSize) {
    Started s;
    ASSERT_TRUE(s.Start());
    OptionsDialog& d = *s.dialog;
    HWND dialog = d.Window();
    const int dpi = ScreenDpi();
    // A request for 100 by 100 is expected to be raised to the minimum of 510 by 570 at 96 dpi,
    // scaled to the screen.
    ASSERT_TRUE(SetWindowPos(dialog, nullptr, 10, 10, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE));
    Sleep(200);
    RECT small = RectOf(dialog);
    EXPECT_EQ(Width(small), MulDiv(510, dpi, 96));
    EXPECT_EQ(Height(small), MulDiv(570, dpi, 96));

    // Positions are recorded at 1000 by 900; then the dialog grows by 100 across and 50 down.
    ASSERT_TRUE(SetWindowPos(dialog, nullptr, 10, 10, 1000, 900, SWP_NOZORDER | SWP_NOACTIVATE));
    std::map<int, RECT> at;
    const int ids[] = {IDC_OPT_BASE_FOLDERS, IDC_OPT_BROWSE_BASE, IDOK, IDC_OPT_RESET, IDC_OPT_SEARCH_MODE,
                       IDC_OPT_CONTENT_VALUE, IDC_OPT_DUP_NAMES_COMPARE};
    for (int id : ids) at[id] = RectOf(d.Control(id));
    ASSERT_TRUE(SetWindowPos(dialog, nullptr, 10, 10, 1100, 950, SWP_NOZORDER | SWP_NOACTIVATE));
    Sleep(200);
    // Each row gives a control's expected change in left, top and width. Wide fields stretch by
    // 100, controls on the right move 100, OK and Reset also drop 50, and the mode list stays put.
    // No control's height changes.
    const struct {
        int id;
        int dx, dy, dw;
    } moved[] = {{IDC_OPT_BASE_FOLDERS, 0, 0, 100}, {IDC_OPT_CONTENT_VALUE, 0, 0, 100},
                 {IDC_OPT_BROWSE_BASE, 100, 0, 0},  {IDC_OPT_DUP_NAMES_COMPARE, 100, 0, 0},
                 {IDOK, 100, 50, 0},                {IDC_OPT_RESET, 100, 50, 0},
                 {IDC_OPT_SEARCH_MODE, 0, 0, 0}};
    for (const auto& m : moved) {
        RECT now = RectOf(d.Control(m.id)), was = at[m.id];
        EXPECT_EQ(now.left - was.left, m.dx) << m.id;
        EXPECT_EQ(now.top - was.top, m.dy) << m.id;
        EXPECT_EQ(Width(now) - Width(was), m.dw) << m.id;
        EXPECT_EQ(Height(now), Height(was)) << m.id;
    }
    EXPECT_TRUE(s.program.Close());
}

TEST(OptionsDialog, ItsPlaceIsKeptOnlyOnceItWasShown) {
    TempTree tree({{L"one.txt", "1"}});
    Started s;
    ASSERT_TRUE(s.Start());
    // Left, top, right and bottom: an 800 by 760 window at (100, 120).
    const RECT moved{100, 120, 900, 880};
    ASSERT_TRUE(SetWindowPos(s.dialog->Window(), nullptr, moved.left, moved.top, Width(moved), Height(moved),
                             SWP_NOZORDER | SWP_NOACTIVATE));
    Sleep(200);
    ASSERT_TRUE(s.program.Close());
    std::string saved = s.program.ReadSettings();
    // The placement is stored as hex of the raw WINDOWPLACEMENT bytes, so their count must equal
    // the struct's size before the copy.
    std::vector<uint8_t> bytes = HexBytes(SettingValue(ParseSettings(saved), L"General", L"SearchOptionsWinPos"));
    ASSERT_EQ(bytes.size(), sizeof(WINDOWPLACEMENT));
    WINDOWPLACEMENT wp;
    memcpy(&wp, bytes.data(), sizeof(wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &moved));

    // The same Program is restarted without new settings, and the dialog must open at the stored
    // rectangle.
    ASSERT_TRUE(s.program.Start(L"")) << s.program.Failure();
    OptionsDialog again(s.program);
    ASSERT_TRUE(again.WaitShown());
    RECT now = RectOf(again.Window());
    EXPECT_TRUE(EqualRect(&now, &moved)) << now.left << "," << now.top << " " << Width(now) << "x" << Height(now);
    ASSERT_TRUE(s.program.Close());

    // A run that never showed the dialog stores no place for it.
    Program other;
    // With /StartSearch this run searches at once and the dialog never appears, so its settings
    // must have no placement key.
    ASSERT_TRUE(other.Start(L"/StartSearch /BaseFolder " + tree.Root())) << other.Failure();
    MainWindow w(other);
    ASSERT_TRUE(w.WaitForSearchEnd());
    ASSERT_TRUE(other.Close());
    EXPECT_EQ(ParseSettings(other.ReadSettings()).Find(L"General", L"SearchOptionsWinPos"), nullptr);
}

TEST(OptionsDialog, MinimizesAndRestoresTogetherWithTheMainWindow) {
    Started s;
    // MinimizeRestoreWindows=1 makes the dialog and the main window minimize and restore together.
    ASSERT_TRUE(s.Start(SettingsWith({"MinimizeRestoreWindows=1"})));
    HWND dialog = s.dialog->Window(), main = s.program.Window();
    // Minimizing the dialog must also minimize the main window, and restoring the dialog restores
    // both.
    ASSERT_GE(SendBounded(dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(main) && IsIconic(dialog); }, 5000));
    ASSERT_GE(SendBounded(dialog, WM_SYSCOMMAND, SC_RESTORE, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(main) && !IsIconic(dialog); }, 5000));
    // And the other way round.
    ASSERT_TRUE(s.program.Send(WM_SYSCOMMAND, SC_MINIMIZE, 0));
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(main) && IsIconic(dialog); }, 5000));
    ASSERT_TRUE(s.program.Send(WM_SYSCOMMAND, SC_RESTORE, 0));
    EXPECT_TRUE(WaitUntil([&] { return !IsIconic(main) && !IsIconic(dialog); }, 5000));
    EXPECT_TRUE(s.program.Close());

    // Without the preference each goes alone.
    Started alone;
    ASSERT_TRUE(alone.Start(SettingsWith({"MinimizeRestoreWindows=0"})));
    // With the preference at 0 the dialog is minimized alone. The pause gives the main window time
    // to follow, so the check can see that it did not.
    ASSERT_GE(SendBounded(alone.dialog->Window(), WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(alone.dialog->Window()) != FALSE; }, 5000));
    Sleep(200);
    EXPECT_FALSE(IsIconic(alone.program.Window()));
    EXPECT_TRUE(alone.program.Close());
}
