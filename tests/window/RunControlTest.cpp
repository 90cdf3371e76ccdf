// A search that takes a while: rows appear while it runs, Stop and Escape end it with the
// rows found so far, and nothing that arrives meanwhile (closing, exiting, another search,
// the end of the session, a second instance) loses rows or ends the program.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "MainWindow.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

constexpr int kFolders = 60;
constexpr int kFilesPerFolder = 100;
constexpr int kLongRows = kFolders * kFilesPerFolder;  // the files; folders are not listed
constexpr UINT kMsgRunSearch = WM_USER + 21;
constexpr UINT kMsgStartSearch = WM_USER + 36;

// One tree for the whole run: thousands of files take a few seconds to make under Wine.
const TempTree& LongTree() {
    static std::unique_ptr<TempTree> tree;
    if (!tree) {
        tree = std::make_unique<TempTree>();
        AddManyFiles(*tree, L"long", kFolders, kFilesPerFolder);
    }
    return *tree;
}

std::wstring LongCriteria() { return L"/BaseFolder " + LongTree().Path(L"long"); }

// Starts the long search and waits until it shows its first rows while still running.
::testing::AssertionResult StartLongSearch(Program& program, MainWindow*& window,
                                           std::unique_ptr<MainWindow>& holder) {
    if (!program.Start(L"/StartSearch " + LongCriteria()))
        return ::testing::AssertionFailure() << program.Failure();
    holder = std::make_unique<MainWindow>(program);
    window = holder.get();
    MainWindow& w = *window;
    if (!WaitUntil([&] { return w.Searching() && w.Rows(w.FileList()) > 0; }, 60000, 10))
        return ::testing::AssertionFailure() << "no rows while searching; rows " << w.Rows(w.FileList())
                                             << ", searching " << w.Searching() << ", status "
                                             << Narrow(w.Status());
    return ::testing::AssertionSuccess();
}

bool SortedByName(const Table& rows) {
    for (size_t i = 1; i < rows.size(); ++i)
        if (_wcsicmp(rows[i - 1][0].c_str(), rows[i][0].c_str()) > 0) return false;
    return true;
}

struct StopCase {
    const char* name;
    bool escape;  // Escape pressed instead of the Stop command
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopSearch : public ::testing::TestWithParam<StopCase> {};

}  // namespace

TEST_P(StopSearch, KeepsTheRowsFoundSoFarAndRestoresTheMenu) {
    Program program;
    MainWindow* window = nullptr;
    std::unique_ptr<MainWindow> holder;
    ASSERT_TRUE(StartLongSearch(program, window, holder));
    MainWindow& w = *window;
    EXPECT_EQ(w.agent().MenuBarCaptions(), StopMenuCaptions()) << w.agent().Failure();
    EXPECT_FALSE(IsWindowEnabled(w.Toolbar()));

    if (GetParam().escape) {
        // To whichever control has the focus in the window (no click: a row selected by
        // hand would stay selected beside row 0 after the search).
        ASSERT_TRUE(BringToFront(program.Window()));
        ASSERT_TRUE(PressKey(VK_ESCAPE));
    } else {
        ASSERT_TRUE(program.Command(IDM_STOP));
    }
    int before = w.Rows(w.FileList());
    ASSERT_TRUE(w.WaitForSearchEnd(30000)) << "status: " << Narrow(w.Status());
    int kept = w.Rows(w.FileList());
    EXPECT_GE(kept, before);
    EXPECT_LT(kept, kLongRows) << "the search was not stopped";
    EXPECT_EQ(w.Status(), EndStatus(kept, 1, false));
    EXPECT_EQ(w.agent().MenuBarCaptions(), MainMenuCaptions());
    EXPECT_TRUE(IsWindowEnabled(w.Toolbar()));
    Table rows = w.agent().ListRows(ID_FILE_LIST, 2);
    EXPECT_EQ(static_cast<int>(rows.size()), kept);
    EXPECT_TRUE(SortedByName(rows)) << Show(rows);
    DWORD code = 1;
    EXPECT_TRUE(program.Close(15000, &code));
    EXPECT_EQ(code, 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, StopSearch,
                         ::testing::Values(StopCase{"StopCommand", false}, StopCase{"EscapeKey", true}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

namespace {

struct InterruptCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool stillOpenAfter;  // the program must not have quit once the search ended
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

const InterruptCase kInterrupts[] = {
    {"Close", WM_CLOSE, 0, true},
    {"ExitCommand", WM_COMMAND, IDM_EXIT, true},
    {"RefreshCommand", WM_COMMAND, IDM_REFRESH, true},
    {"RunSearchMessage", kMsgRunSearch, 0, true},
    {"StartSearchMessage", kMsgStartSearch, 0, true},
};

class InterruptSearch : public ::testing::TestWithParam<InterruptCase> {};

}  // namespace

// Closing is refused while a search runs, and no second search starts inside the first:
// the search runs to its end with every row, and the window is still there afterwards.
TEST_P(InterruptSearch, SearchRunsToItsEndAndTheWindowStays) {
    const InterruptCase& c = GetParam();
    Program program;
    MainWindow* window = nullptr;
    std::unique_ptr<MainWindow> holder;
    ASSERT_TRUE(StartLongSearch(program, window, holder));
    MainWindow& w = *window;
    ASSERT_TRUE(program.Post(c.message, c.wParam, 0));
    Sleep(300);
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(IsWindow(program.Window()));
    ASSERT_TRUE(w.WaitForSearchEnd(120000)) << "status: " << Narrow(w.Status());
    // A restart, if the program turned the request into one, ends with the same rows.
    Sleep(300);
    ASSERT_TRUE(w.WaitForSearchEnd(120000)) << "status: " << Narrow(w.Status());
    EXPECT_EQ(w.Rows(w.FileList()), kLongRows);
    EXPECT_EQ(w.Status(), EndStatus(kLongRows, 1, false));
    Sleep(300);
    EXPECT_EQ(program.Running(), c.stillOpenAfter);
    DWORD code = 1;
    EXPECT_TRUE(program.Close(15000, &code));
    EXPECT_EQ(code, 0u);
}

INSTANTIATE_TEST_SUITE_P(Messages, InterruptSearch, ::testing::ValuesIn(kInterrupts),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) {
                             return std::string(info.param.name);
                         });

// A logoff that another program cancels: the settings are saved when the session asks,
// the program keeps running with its list, and it can still be used and closed.
TEST(SessionEnd, CancelledLogoffDuringASearchKeepsTheProgramAndItsRows) {
    Program program;
    MainWindow* window = nullptr;
    std::unique_ptr<MainWindow> holder;
    ASSERT_TRUE(StartLongSearch(program, window, holder));
    MainWindow& w = *window;
    LRESULT answer = 0;
    ASSERT_TRUE(program.Send(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, &answer)) << "no answer";
    EXPECT_EQ(answer, TRUE);
    EXPECT_FALSE(program.ReadSettings().empty()) << "the settings were not saved when the session asked";
    ASSERT_TRUE(program.Send(WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF));
    ASSERT_TRUE(w.WaitForSearchEnd(120000)) << "status: " << Narrow(w.Status());
    Sleep(300);
    ASSERT_TRUE(program.Running()) << "a cancelled logoff ended the program";
    int rows = w.Rows(w.FileList());
    EXPECT_GT(rows, 0);
    EXPECT_EQ(w.Status(), EndStatus(rows, 1, false));
    EXPECT_EQ(w.agent().MenuBarCaptions(), MainMenuCaptions());
    DWORD code = 1;
    EXPECT_TRUE(program.Close(15000, &code));
    EXPECT_EQ(code, 0u);
}

// The session really ends: the settings are written once, when the session asks, and not
// again when the window is destroyed afterwards; the lists the search is filling are not
// freed under it (no crash).
TEST(SessionEnd, EndingTheSessionDuringASearchSavesOnceAndEndsCleanly) {
    Program program;
    MainWindow* window = nullptr;
    std::unique_ptr<MainWindow> holder;
    ASSERT_TRUE(StartLongSearch(program, window, holder));
    LRESULT answer = 0;
    ASSERT_TRUE(program.Send(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, &answer)) << "no answer";
    EXPECT_EQ(answer, TRUE);
    ASSERT_FALSE(program.ReadSettings().empty()) << "the settings were not saved when the session asked";
    ASSERT_TRUE(DeleteFileW(program.SettingsPath().c_str()));
    program.Send(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    // Windows ends the process after WM_ENDSESSION returns; here it may still run, and
    // destroying its window must not save again.
    DWORD code = 1;
    if (!program.WaitForExit(3000, &code)) {
        EXPECT_TRUE(program.Close(15000, &code)) << "the program hangs";
    }
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(GetFileAttributesW(program.SettingsPath().c_str()), INVALID_FILE_ATTRIBUTES)
        << "the settings were written a second time:\n"
        << Narrow(ParseSettings(program.ReadSettings()).Serialize().substr(0, 200));
}

// A second start of the same copy while the first searches: both windows work on their
// own, and the settings file both share ends whole, with what was stored before.
TEST(SecondInstance, StartsWhileTheFirstSearchesAndNothingStoredIsLost) {
    TempTree small({{L"one.txt", "1"}, {L"two.txt", "22"}, {L"sub\\three.txt", "333"}});
    Program first;
    first.WriteSettings(SettingsWith({}) + "[BaseFolderMRU]\r\n0=C:\\kept\\folder\r\n");
    MainWindow* window = nullptr;
    std::unique_ptr<MainWindow> holder;
    ASSERT_TRUE(StartLongSearch(first, window, holder));

    Program second(first, Program::SameCopy{});
    ASSERT_TRUE(second.Start(L"/StartSearch /BaseFolder " + small.Root())) << second.Failure();
    MainWindow w2(second);
    ASSERT_TRUE(w2.WaitForSearchEnd(60000)) << "status: " << Narrow(w2.Status());
    EXPECT_EQ(w2.Status(), EndStatus(3, 1, false));
    EXPECT_NE(second.Window(), first.Window());

    ASSERT_TRUE(window->WaitForSearchEnd(120000)) << "status: " << Narrow(window->Status());
    EXPECT_EQ(window->Rows(window->FileList()), kLongRows);
    DWORD code = 1;
    EXPECT_TRUE(second.Close(15000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(first.Close(15000, &code));
    EXPECT_EQ(code, 0u);
    IniDocument saved = ParseSettings(first.ReadSettings());
    EXPECT_EQ(SettingValue(saved, L"BaseFolderMRU", L"0"), L"C:\\kept\\folder");
    EXPECT_NE(saved.Find(L"RecentConfigFiles", L"9"), nullptr) << "the settings file is not whole";
}
