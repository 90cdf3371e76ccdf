// The main window in this process: a search from the command line, Stop, the refused
// close, the restart instead of a nested search, the end of a session, and settings that
// are damaged or point nowhere.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TempTree.h"
#include "WindowFixtures.h"
#include "i18n/Strings.h"
#include "results/FileResultsList.h"
#include "settings/CommandLine.h"
#include "settings/ProfileExchange.h"
#include "settings/SearchOptions.h"
#include "ui/ExceptionGuard.h"
#include "ui/MainMessages.h"
#include "ui/MainWindow.h"

using testsupport::TempTree;
using testsupport::TreeItem;

namespace {

// Builds `folders × perFolder` files named `folderNN\fileNNN`, with odd `i` giving .txt and even
// `i` giving .log, so `FilesIn(2, 5)` holds three .log files per folder. Each file holds `i` bytes
// of 'x', so `file000` is empty and sizes differ within a folder.
std::vector<TreeItem> FilesIn(int folders, int perFolder) {
    std::vector<TreeItem> items;
    for (int f = 0; f < folders; ++f) {
        for (int i = 0; i < perFolder; ++i) {
            wchar_t name[64];
            // The padded numbers keep ordinal order equal to numeric order, e.g. `f = 1`, `i = 3`
            // gives `folder01\file003.txt`.
            swprintf(name, 64, L"folder%02d\\file%03d.%ls", f, i, i % 2 ? L"txt" : L"log");
            items.push_back({name, std::string(static_cast<size_t>(i), 'x')});
        }
    }
    return items;
}

// The arguments of a search of the whole tree that starts with the window, then more.
std::vector<std::wstring> SearchOfTree(const TempTree& tree, std::initializer_list<std::wstring> more = {}) {
    // "/StartSearch 1" is what makes the window search right after it is created; without it
    // nothing runs until asked, as `TheConfirmedDialogsCriteriaStartTheNextSearch` shows.
    std::vector<std::wstring> arguments{L"/BaseFolder", tree.Root(), L"/StartSearch", L"1"};
    arguments.insert(arguments.end(), more);
    return arguments;
}

// "WinPos=" with a stored placement, as a line of a settings file.
std::string WinPosLine(UINT showCmd, const RECT& normal) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    placement.showCmd = showCmd;
    placement.rcNormalPosition = normal;
    // The whole `WINDOWPLACEMENT` goes through `FormatByteValue` and is narrowed to bytes, so a
    // test can plant a stored placement without any window ever having saved one.
    return "WinPos=" + testsupport::Narrow(FormatByteValue(&placement, sizeof(placement))) + "\r\n";
}

// The window's place on the screen and its size.
void ExpectPlace(HWND window, LONG left, LONG top, LONG width, LONG height) {
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
}

// A main window as the start-up makes it, with its settings file in the test's folder.
struct Window {
    // Held by reference, so the `TempTree` must outlive this `Window`.
    TempTree& tree;
    // Declared before `main`, so `options` and `arguments` are constructed before the `MainWindow`
    // built from them and destroyed after it.
    SearchOptions options;
    StringList arguments;
    std::unique_ptr<MainWindow> main;

    Window(TempTree& t, const std::vector<std::wstring>& args, const std::wstring& settings = L"settings.cfg")
        : tree(t) {
        for (const auto& a : args) arguments.Append(a.c_str());
        main = std::make_unique<MainWindow>(options, arguments);
        // Set after construction but before `Create`, so the settings the window loads and saves
        // live in the temporary tree rather than wherever the constructor pointed them.
        main->SettingsPath = tree.Path(settings);
    }
    ~Window() {
        // `DestroyWindow` runs only while the `MainWindow` still reports a handle, since a test
        // may have closed the window already.
        if (main && main->Handle()) DestroyWindow(main->Handle());
        uitest::PumpFor(0);
    }
    HWND Create() {
        HWND handle = main->Create(GetModuleHandleW(nullptr));
        // Shows with the command the window chose from its settings, e.g. `SW_SHOWMAXIMIZED` for a
        // stored maximized placement and `SW_SHOW` when the stored place was unusable, as the
        // placement tests check.
        if (handle) ShowWindow(handle, main->StartShowCommand());
        return handle;
    }
    HWND Child(int id) { return GetDlgItem(main->Handle(), id); }
    std::wstring Status() {
        wchar_t text[512] = {};
        // Reads part 0 of child 257 through `SB_GETTEXTW` into 512 zeroed units, giving texts such
        // as "21 files, 1 Selected".
        SendMessageW(Child(257), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::wstring Title() {
        wchar_t text[2048] = {};
        GetWindowTextW(main->Handle(), text, 2048);
        return text;
    }
    bool Idle() { return IsWindowEnabled(Child(258)) && !main->Searching(); }
    // Runs the posted start of the search (MSG_START_SEARCH posts MSG_RUN_SEARCH), so that
    // what is posted next arrives while the search runs.
    void RunStartMessage() {
        MSG message;
        // Only `MSG_START_SEARCH` addressed to the window is removed, and the loop drains every
        // queued copy; `MSG_RUN_SEARCH` and anything else stays queued for the search's own pump.
        while (PeekMessageW(&message, main->Handle(), MSG_START_SEARCH, MSG_START_SEARCH, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // Runs messages until the searches are over and nothing is left to do.
    void FinishSearches() {
        // Being idle is not enough: a message still queued in `WM_USER` to `WM_USER + 100` could
        // start more work, so the check also wants that range empty. `PM_NOREMOVE` leaves any such
        // message for the pump to handle.
        ASSERT_TRUE(uitest::PumpUntil([&] {
            MSG m;
            return Idle() && !PeekMessageW(&m, main->Handle(), WM_USER, WM_USER + 100, PM_NOREMOVE);
        }));
    }
};

// Whether the window asked the message loop to end, since the last call.
bool QuitPosted() {
    MSG quit;
    // Removing `WM_QUIT` here keeps it from ending a later test's message loop;
    // `uitest::gQuitSeen` is accepted as well and cleared, so a quit recorded there counts only
    // once.
    bool posted = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) || uitest::gQuitSeen;
    uitest::gQuitSeen = false;
    return posted;
}

}  // namespace

TEST(MainWindow, StartSearchShowsExactlyTheRowsTheExportGivesAndTheStatus) {
    TempTree tree(FilesIn(3, 7));
    Window window(tree, SearchOfTree(tree, {L"/RetrieveFileOwner", L"0"}));
    ASSERT_TRUE(window.Create());
    window.FinishSearches();

    ResultsList& list = window.main->ActiveList();
    HWND view = window.Child(259);
    // 3 folders × 7 files gives 21 rows.
    ASSERT_EQ(ListView_GetItemCount(view), 21);
    EXPECT_TRUE(IsWindowVisible(view));
    EXPECT_FALSE(IsWindowVisible(window.Child(260)));
    EXPECT_EQ(window.Status(), L"21 files, 1 Selected");
    EXPECT_EQ(window.Title(), L"Burrowlantern - " + tree.Root() + L"  (Standard Search)");
    EXPECT_EQ(GetMenuItemCount(GetMenu(window.main->Handle())), 5);  // the menu bar is back

    // The same criteria through a list without a view, sorted by the same key.
    FileResultsList headless;
    // Constructed with no view, the list only stores rows. It takes the shown list's primary key
    // so that `SortStoredRows` uses the same order, and `ResetRows` empties it before `RunSearch`
    // fills it.
    headless.Construct(nullptr, 0);
    headless.SetPrimaryKey(list.PrimaryKey());
    headless.ResetRows();
    headless.RunSearch();
    headless.SortStoredRows();
    ASSERT_EQ(headless.StoredCount(), 21);
    wchar_t scratch[kScratchUnits];
    for (int item = 0; item < 21; ++item) {
        for (int column = 0; column < kFileColumnCount; ++column) {
            // Rows with the same sort key may stand in either order: compare by name.
            std::wstring shown = uitest::ControlText(view, item, column);
            std::wstring name = uitest::ControlText(view, item, 0);
            const RowHeader* match = nullptr;
            for (int r = 0; r < headless.StoredCount(); ++r) {
                // Each file name occurs once per folder (`file000.log` is in `folder00`,
                // `folder01` and `folder02`), so the name alone is not unique and column 1's text
                // is compared too; the last stored row matching both is used.
                if (name == headless.FileRow(r)->Name &&
                    uitest::ControlText(view, item, 1) == headless.ColumnText(*headless.StoredRow(r), 1, scratch))
                    match = headless.StoredRow(r);
            }
            ASSERT_TRUE(match) << testsupport::Narrow(name);
            EXPECT_EQ(shown, headless.ColumnText(*match, column, scratch)) << item << " " << column;
        }
    }
    // In sort order by name.
    for (int item = 1; item < 21; ++item)
        EXPECT_LE(CompareStringOrdinal(uitest::ControlText(view, item - 1, 0).c_str(), -1,
                                       uitest::ControlText(view, item, 0).c_str(), -1, TRUE),
                  CSTR_EQUAL);
}

TEST(MainWindow, SummaryModeShowsTheSummaryListAndCountsFolders) {
    TempTree tree(FilesIn(4, 3));
    // "/SearchMode 4" puts the window in summary mode, as the title check below confirms.
    Window window(tree, {L"/BaseFolder", tree.Root(), L"/SearchMode", L"4", L"/StartSearch", L"1"});
    ASSERT_TRUE(window.Create());
    window.FinishSearches();
    HWND summary = window.Child(260);
    EXPECT_TRUE(IsWindowVisible(summary));
    EXPECT_FALSE(IsWindowVisible(window.Child(259)));
    int rows = ListView_GetItemCount(summary);
    EXPECT_EQ(rows, 5);  // the base folder and its four folders
    EXPECT_EQ(window.Status(), std::to_wstring(rows) + L" Folders, 1 Selected");
    EXPECT_NE(window.Title().find(L"(Summary Mode)"), std::wstring::npos) << testsupport::Narrow(window.Title());
    std::set<std::wstring> names;
    // Column 1 of the summary list holds folder names; `folder03` is the last of the four made by
    // `FilesIn(4, 3)`.
    for (int i = 0; i < rows; ++i) names.insert(uitest::ControlText(summary, i, 1));
    EXPECT_TRUE(names.count(L"folder03"));
}

TEST(MainWindow, EscapeStopsTheSearchKeepsTheRowsFoundAndRestoresTheMenu) {
    // 20 × 60 = 1200 files, so a stored count under 1200 shows the search was stopped before it
    // had everything.
    TempTree tree(FilesIn(20, 60));
    Window window(tree, SearchOfTree(tree));
    ASSERT_TRUE(window.Create());
    window.RunStartMessage();
    // Escape goes to the list, which has the focus: the search's pump sees it.
    PostMessageW(window.Child(259), WM_KEYDOWN, VK_ESCAPE, 0);
    window.FinishSearches();
    ResultsList& list = window.main->ActiveList();
    EXPECT_LT(list.StoredCount(), 1200);
    // Every stored row is shown, so what was found before the stop stays in the view.
    EXPECT_EQ(list.RowCount(), list.StoredCount());
    // `find(...) == 0` means the status starts with the row count, e.g. "873 files"; the selection
    // part after it is not checked.
    EXPECT_EQ(window.Status().find(std::to_wstring(list.RowCount()) + L" files"), 0u) << testsupport::Narrow(window.Status());
    EXPECT_EQ(GetMenuItemCount(GetMenu(window.main->Handle())), 5);
    EXPECT_TRUE(IsWindowEnabled(window.Child(258)));
}

TEST(MainWindow, StopFromTheMenuEndsTheSearch) {
    TempTree tree(FilesIn(20, 60));
    Window window(tree, SearchOfTree(tree));
    ASSERT_TRUE(window.Create());
    window.RunStartMessage();
    // Posted after the start, the command 40024 reaches the window from inside the running search,
    // like the Escape in the test above.
    PostMessageW(window.main->Handle(), WM_COMMAND, 40024, 0);
    window.FinishSearches();
    EXPECT_LT(window.main->ActiveList().StoredCount(), 1200);
}

TEST(MainWindow, ClosingDuringASearchIsRefused) {
    TempTree tree(FilesIn(5, 20));
    Window window(tree, SearchOfTree(tree));
    ASSERT_TRUE(window.Create());
    window.RunStartMessage();
    // Posted after the start, so `WM_CLOSE` reaches the window while the search runs; 5 × 20 = 100
    // rows are expected at the end.
    PostMessageW(window.main->Handle(), WM_CLOSE, 0, 0);
    window.FinishSearches();
    ASSERT_TRUE(IsWindow(window.main->Handle()));
    EXPECT_EQ(window.main->ActiveList().RowCount(), 100);  // and the search ran to its end
}

TEST(MainWindow, ASearchAskedForDuringASearchBecomesARestart) {
    TempTree tree(FilesIn(10, 30));
    Window window(tree, SearchOfTree(tree));
    ASSERT_TRUE(window.Create());
    window.RunStartMessage();
    // Both would run a search inside the running one on the same list.
    PostMessageW(window.main->Handle(), MSG_RUN_SEARCH, 0, 0);
    PostMessageW(window.main->Handle(), MSG_START_SEARCH, 0, 0);
    PostMessageW(window.main->Handle(), WM_COMMAND, 40004, 0);  // Refresh
    window.FinishSearches();
    // 10 × 30 = 300 rows, each file once, in the view and in the store alike, although three more
    // searches were asked for while one ran.
    EXPECT_EQ(window.main->ActiveList().RowCount(), 300);
    EXPECT_EQ(window.main->ActiveList().StoredCount(), 300);
    EXPECT_EQ(window.Status(), L"300 files, 1 Selected");
}

TEST(MainWindow, TheConfirmedDialogsCriteriaStartTheNextSearch) {
    TempTree tree(FilesIn(2, 5));
    Window window(tree, {L"/BaseFolder", tree.Root(), L"/FilesWildcard", L"*.log"});
    ASSERT_TRUE(window.Create());
    window.FinishSearches();
    EXPECT_EQ(window.main->ActiveList().RowCount(), 0);  // no "/StartSearch": nothing ran
    // `MSG_OPTIONS_ACCEPTED` starts a search with the command line's criteria; "*.log" matches `i`
    // = 0, 2 and 4 in each of the two folders, so 6 rows.
    PostMessageW(window.main->Handle(), MSG_OPTIONS_ACCEPTED, 0, 0);
    window.FinishSearches();
    EXPECT_EQ(window.main->ActiveList().RowCount(), 6);
}

TEST(MainWindow, TheEndOfASessionSavesTheSettingsOnce) {
    TempTree tree(FilesIn(1, 3));
    {
        Window window(tree, {L"/BaseFolder", tree.Root()});
        ASSERT_TRUE(window.Create());
        HWND handle = window.main->Handle();
        // Answering `TRUE` to the query is where the settings are written: the file exists as soon
        // as `SendMessageW` returns, before any `WM_ENDSESSION`.
        EXPECT_EQ(SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        EXPECT_FALSE(tree.Read(L"settings.cfg").empty());
        // With the file gone, any later write shows up as a file that is there again.
        DeleteFileW(tree.Path(L"settings.cfg").c_str());
        // Another program refused: the session goes on, and so does the window.
        SendMessageW(handle, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
        // `PumpFor(50)` gives posted messages time to act; the window stays and no file reappears,
        // so a refused end neither closes nor saves.
        uitest::PumpFor(50);
        ASSERT_TRUE(IsWindow(handle));
        EXPECT_TRUE(tree.Read(L"settings.cfg").empty());
        // This time it ends: saved already, the window closes without saving again.
        SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        // The second query saved again; removing that file leaves the final `WM_ENDSESSION` as the
        // only thing that could write one.
        DeleteFileW(tree.Path(L"settings.cfg").c_str());
        SendMessageW(handle, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        // `SendMessageW` returns only after the message is handled, so the window is already
        // destroyed here.
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_TRUE(tree.Read(L"settings.cfg").empty());
    }
    // The closed window's request to end the message loop is still queued after the `Window`
    // itself is gone.
    EXPECT_TRUE(QuitPosted());
}

TEST(MainWindow, TheSessionEndingDuringASearchStopsItAndClosesAfterIt) {
    TempTree tree(FilesIn(20, 60));
    Window window(tree, SearchOfTree(tree));
    HWND handle = window.Create();
    ASSERT_TRUE(handle);
    window.RunStartMessage();
    // Both are posted, not sent, so they reach the window through the running search's pump;
    // `PumpUntil` then waits for the window to be destroyed.
    PostMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    PostMessageW(handle, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    ASSERT_TRUE(uitest::PumpUntil([&] { return !IsWindow(handle); }));
    // A posted query has no caller to answer, yet the settings were still written before the
    // window closed.
    EXPECT_FALSE(tree.Read(L"settings.cfg").empty());
    EXPECT_TRUE(QuitPosted());
}

TEST(MainWindow, ThePlacementIsSavedAtExitAndRestoredAtTheNextStart) {
    TempTree tree;
    {
        Window window(tree, {});
        ASSERT_TRUE(window.Create());
        // 50, 60 and 700 × 500 differ from the creation place of 0, 0 and 640 × 480, so finding
        // them again proves they came from the file.
        SetWindowPos(window.main->Handle(), nullptr, 50, 60, 700, 500, SWP_NOZORDER);
        // Sent rather than posted, so the window is gone and the settings written when this
        // returns.
        SendMessageW(window.main->Handle(), WM_CLOSE, 0, 0);
        ASSERT_FALSE(IsWindow(window.main->Handle()));
    }
    EXPECT_TRUE(QuitPosted());
    // The file is searched for the UTF-16 bytes of "WinPos=", so the settings file holds its text
    // as UTF-16.
    EXPECT_NE(tree.Read(L"settings.cfg").find(testsupport::Utf16Bytes(L"WinPos=")), std::string::npos);
    Window again(tree, {});
    ASSERT_TRUE(again.Create());
    ExpectPlace(again.main->Handle(), 50, 60, 700, 500);
}

TEST(MainWindow, DamagedSettingsOpenTheWindowAtItsCreationPlace) {
    // Pairs of `int16_t` per column, width then id: even ids get 30000 and odd ids -5.
    int16_t columns[2 * kFileColumnCount];
    for (int id = 0; id < kFileColumnCount; ++id) {
        columns[2 * id] = static_cast<int16_t>(id % 2 ? -5 : 30000);  // widths no column can have
        columns[2 * id + 1] = static_cast<int16_t>(id);
    }
    // A place off every screen.
    std::string settings = "[General]\r\n" + WinPosLine(SW_SHOWNORMAL, RECT{5000, 4000, 5600, 4400}) +
                           "Columns=" + testsupport::Narrow(FormatByteValue(columns, sizeof(columns))) +
                           "\r\nShowGridLines=1\r\n\x01\xff garbage line\r\n[Broken\r\n=\r\n";
    // Good lines come first, followed by a line of control bytes, an unclosed section header and a
    // line with an empty key, so the reader meets damage after the values it can use.
    TempTree tree({{L"settings.cfg", settings}});
    Window window(tree, {});
    ASSERT_TRUE(window.Create());
    // 0, 0 and 640 × 480 is where the window starts when no usable placement is stored; the
    // off-screen `WinPos` is not applied.
    ExpectPlace(window.main->Handle(), 0, 0, 640, 480);
    // `SW_SHOW`, not the stored `SW_SHOWNORMAL`, since the stored placement was dropped as a
    // whole.
    EXPECT_EQ(window.main->StartShowCommand(), SW_SHOW);
    HWND view = window.Child(259);
    for (int id = 0; id < kFileColumnCount; ++id) {
        // Each column ends up wider than 0 and narrower than 2000, so neither -5 nor 30000 was
        // applied.
        int width = ListView_GetColumnWidth(view, id);
        EXPECT_GT(width, 0) << id;
        EXPECT_LT(width, 2000) << id;
    }
    EXPECT_EQ(window.options.ShowGridLines, 1);  // what could be read was read
}

TEST(MainWindow, AConfigurationFileThatDoesNotExistLosesNoSettings) {
    TempTree tree({{L"settings.cfg", "[General]\r\nShowGridLines=1\r\nFilesWildcard=*.keep\r\n"}});
    Window window(tree, {L"/config", tree.Path(L"gone.cfg"), L"/nosaveload"});
    window.main->SettingsPath = tree.Path(L"settings.cfg");
    ASSERT_TRUE(window.Create());
    // "/nosaveload": nothing was read either, so take a second window that reads.
    Window reading(tree, {L"/config", tree.Path(L"gone.cfg")});
    ASSERT_TRUE(reading.Create());
    EXPECT_EQ(reading.options.ShowGridLines, 1);
    EXPECT_STREQ(reading.options.FilesWildcard, L"*.keep");
}

TEST(MainWindow, AMaximizedPlacementShowsTheWindowMaximized) {
    // A maximized placement with the normal rectangle 20, 30, 620, 430; `StartShowCommand` passes
    // the maximized state on, and `Create`'s `ShowWindow` makes `IsZoomed` true.
    TempTree tree({{L"settings.cfg", "[General]\r\n" + WinPosLine(SW_SHOWMAXIMIZED, RECT{20, 30, 620, 430})}});
    Window window(tree, {});
    ASSERT_TRUE(window.Create());
    EXPECT_EQ(window.main->StartShowCommand(), SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(window.main->Handle()));
}

TEST(MainWindow, SelectingManyRowsRefreshesTheStatusOnce) {
    TempTree tree(FilesIn(4, 50));
    Window window(tree, SearchOfTree(tree));
    ASSERT_TRUE(window.Create());
    window.FinishSearches();
    // Posted rather than sent, so the loop below sees and counts everything the selection queues.
    PostMessageW(window.main->Handle(), WM_COMMAND, 40007, 0);  // Select All
    int refreshes = 0;
    DWORD start = GetTickCount();
    // Both values are `DWORD`, so `GetTickCount() - start` stays right across a wrap of the tick
    // count; 10000 ms bounds the wait.
    while (window.Status() != L"200 files, 200 Selected" && GetTickCount() - start < 10000) {
        MSG m;
        // Every message of the thread is dispatched here, not only the window's, and each
        // `MSG_REFRESH_STATUS` is counted before it is dispatched.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == MSG_REFRESH_STATUS) ++refreshes;
            DispatchMessageW(&m);
        }
        Sleep(1);
    }
    EXPECT_EQ(window.Status(), L"200 files, 200 Selected");
    // Selecting 200 rows must lead to one `MSG_REFRESH_STATUS`, not one per row.
    EXPECT_EQ(refreshes, 1);
}

TEST(MainWindow, AFaultInAMessageHandledDuringTheSearchIsReportedAndTheSearchGoesOn) {
    TempTree tree(FilesIn(10, 30));
    Window window(tree, SearchOfTree(tree));
    ASSERT_TRUE(window.Create());
    // Static, so the lambda below reaches it without a capture; it is reset because a static keeps
    // its value between runs of the test.
    static int reports;
    reports = 0;
    // Saved and restored after the search, so later tests get back the reporter they had.
    ExceptionReporter previous = gExceptionReporter;
    gExceptionReporter = [](HWND, const CaughtException&) {
        ++reports;
        // Returning `kReportContinue` after the report is what lets the search carry on past the
        // fault.
        return static_cast<int>(kReportContinue);
    };
    window.RunStartMessage();
    // The find dialog's notification carries a pointer; this one points nowhere.
    PostMessageW(window.main->Handle(), RegisterWindowMessageW(FINDMSGSTRINGW), 0, 0x10);
    window.FinishSearches();
    gExceptionReporter = previous;
    // One report for the one bad message, and the search still found all 10 × 30 = 300 files.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(window.main->ActiveList().RowCount(), 300);
    EXPECT_EQ(window.Status(), L"300 files, 1 Selected");
}
