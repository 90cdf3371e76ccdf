// Recycle and Delete with their confirmations, failures counted and reported, the rows of
// removed files gone and the others kept; the duplicate guard; rename in place with its
// checks. What is left on disk is checked after each step.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "RowActions.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

constexpr wchar_t kTitle[] = L"Burrowlantern";
// A file whose folder and name together reach 260 characters: the program cannot build
// its full path.
const std::wstring kLongFolder(200, L'f');
const std::wstring kLongName = std::wstring(60, L'n') + L".txt";

class FileOperations : public ::testing::Test {
protected:
    void SetUp() override {
        // Wine's Recycle Bin is the freedesktop trash under XDG_DATA_HOME: one of the
        // test's own, on the fixture's file system.
        std::wstring unix = UnixPathOf(trash.Root());
        ASSERT_FALSE(unix.empty());
        SetEnvironmentVariableW(L"XDG_DATA_HOME", unix.c_str());
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + tree.Path(kLongFolder)).c_str(), nullptr));
        HANDLE file = CreateFileW(LongPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }
    std::wstring LongPath() const { return L"\\\\?\\" + tree.Path(kLongFolder + L"\\" + kLongName); }
    std::wstring PathOf(const std::wstring& name) const { return name == kLongName ? LongPath() : tree.Path(name); }
    void TearDown() override {
        SetEnvironmentVariableW(L"XDG_DATA_HOME", nullptr);
        program.Kill();
        // The tree's own clean-up works with short paths.
        DeleteFileW(LongPath().c_str());
        RemoveDirectoryW((L"\\\\?\\" + tree.Path(kLongFolder)).c_str());
    }

    void Start(const std::wstring& extra = L"") {
        ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root() + extra)) << program.Failure();
        shown = std::make_unique<MainWindow>(program);
        ASSERT_TRUE(window().WaitForSearchEnd()) << Narrow(window().Status());
        list = window().FileList();
    }
    MainWindow& window() const { return *shown; }
    std::vector<std::wstring> Names() const { return RowNames(window(), list); }
    bool InTrash(const std::wstring& name) const { return Exists(trash.Path(L"Trash\\files\\" + name)); }
    void Select(const std::vector<std::wstring>& names) {
        ASSERT_TRUE(SelectItems(window(), list, ItemsNamed(window(), list, names)));
    }

    TempTree tree{{
        {L"a.txt", "a"},
        {L"b.txt", "b"},
        {L"c.txt", "c"},
        {L"d.txt", "d"},
        {L"locked.txt", "l", FILE_ATTRIBUTE_READONLY},
    }};
    TempTree trash;
    Program program;
    std::unique_ptr<MainWindow> shown;
    HWND list = nullptr;
};

struct RemoveCase {
    const char* name;
    int command;
    std::vector<std::wstring> selected;
    int answer;                          // to the confirmation
    enum { kNothing, kHoldOpen } before;  // what happens to b.txt meanwhile
    std::wstring failure;                // the failure box's text, empty when none
    std::vector<std::wstring> gone;      // from the list and the folder
};

void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class RemoveFiles : public FileOperations, public ::testing::WithParamInterface<RemoveCase> {};

}  // namespace

TEST_P(RemoveFiles, AsksThenRemovesTheFilesItCouldAndReportsTheOthers) {
    const RemoveCase& c = GetParam();
    Start();
    std::vector<std::wstring> before = Names();
    ASSERT_EQ(before.size(), 6u) << Show({before});
    Select(c.selected);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.before == RemoveCase::kHoldOpen)
        held = CreateFileW(tree.Path(L"b.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);

    ASSERT_TRUE(program.Command(c.command));
    DialogSeen question;
    ASSERT_TRUE(Answer(program, kTitle, c.answer, &question));
    if (c.command == IDM_RECYCLE) {
        EXPECT_EQ(question.AllText(), L"Do you want to move the selected files to Recycle Bin ?");
    } else {
        EXPECT_EQ(question.AllText(),
                  L"Warning !!!  Deleted files cannot be recovered by Burrowlantern.\r\n\r\n"
                  L"Are you sure that you want to delete all selected files ?");
    }
    if (!c.failure.empty()) {
        DialogSeen failure;
        ASSERT_TRUE(Answer(program, kTitle, IDOK, &failure));
        EXPECT_EQ(failure.AllText().substr(0, c.failure.size()), c.failure) << Narrow(failure.AllText());
    }
    EXPECT_TRUE(NoDialogAppears(program));
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

    std::vector<std::wstring> expected;
    for (const auto& name : before)
        if (std::find(c.gone.begin(), c.gone.end(), name) == c.gone.end()) expected.push_back(name);
    EXPECT_TRUE(WaitUntil([&] { return Names() == expected; }, 5000)) << Show({Names()});
    auto statusCounts = [&] {
        int selected = static_cast<int>(window().read.SelectedItems(list).size());
        return window().Status() == EndStatus(static_cast<int>(expected.size()), selected, false);
    };
    EXPECT_TRUE(WaitUntil(statusCounts, 5000)) << Narrow(window().Status());
    for (const auto& name : before) {
        bool removed = std::find(c.gone.begin(), c.gone.end(), name) != c.gone.end();
        EXPECT_EQ(Exists(PathOf(name)), !removed) << Narrow(name);
        EXPECT_EQ(InTrash(name), removed && c.command == IDM_RECYCLE) << Narrow(name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveFiles,
    ::testing::Values(
        RemoveCase{"RecycleYes", IDM_RECYCLE, {L"b.txt", L"c.txt"}, IDYES, RemoveCase::kNothing, L"", {L"b.txt", L"c.txt"}},
        RemoveCase{"RecycleNo", IDM_RECYCLE, {L"b.txt", L"c.txt"}, IDNO, RemoveCase::kNothing, L"", {}},
        RemoveCase{"DeleteYes", IDM_DELETE, {L"a.txt", L"d.txt"}, IDYES, RemoveCase::kNothing, L"", {L"a.txt", L"d.txt"}},
        RemoveCase{"DeleteNo", IDM_DELETE, {L"a.txt", L"d.txt"}, IDNO, RemoveCase::kNothing, L"", {}},
        RemoveCase{"DeleteReadOnly", IDM_DELETE, {L"a.txt", L"locked.txt"}, IDYES, RemoveCase::kNothing,
                   L"Failed to delete 1 files !\r\n\r\nError 5: ", {L"a.txt"}},
        RemoveCase{"DeleteHeldOpen", IDM_DELETE, {L"b.txt", L"c.txt"}, IDYES, RemoveCase::kHoldOpen,
                   L"Failed to delete 1 files !\r\n\r\nError 32: ", {L"c.txt"}},
        // Wine's Recycle Bin moves a file that is held open (a Unix rename) and reports a
        // file that is already gone as recycled, so the failure here is a file whose
        // full path reaches 260 characters: it is counted, and its row and file stay.
        RemoveCase{"RecycleLongPath", IDM_RECYCLE, {kLongName, L"c.txt"}, IDYES, RemoveCase::kNothing,
                   L"Failed to move 1 files to Recycle Bin !", {L"c.txt"}},
        RemoveCase{"DeleteLongPath", IDM_DELETE, {kLongName, L"c.txt"}, IDYES, RemoveCase::kNothing,
                   L"Failed to delete 1 files !\r\n\r\nError 206: ", {L"c.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileOperations, TheDuplicateGuardAsksBeforeEveryCopyOfAFileGoes) {
    tree.Write(L"twin1.dat", "same content");
    tree.Write(L"twin2.dat", "same content");
    Start(L" /FilesWildcard *.dat /SearchMode 2 /ShowDuplicateFiles 1");
    ASSERT_EQ(Names().size(), 2u);

    // Both copies selected: the guard warns; No ends the command with nothing touched.
    Select({L"twin1.dat", L"twin2.dat"});
    ASSERT_TRUE(program.Command(IDM_DELETE));
    DialogSeen warning;
    ASSERT_TRUE(Answer(program, kTitle, IDNO, &warning));
    EXPECT_EQ(warning.AllText().substr(0, 60), std::wstring(L"Warning !!!  You chose to delete all copies of files instead").substr(0, 60));
    EXPECT_TRUE(NoDialogAppears(program));
    EXPECT_TRUE(Exists(tree.Path(L"twin1.dat")) && Exists(tree.Path(L"twin2.dat")));

    // One copy selected: straight to the usual question.
    Select({L"twin2.dat"});
    ASSERT_TRUE(program.Command(IDM_DELETE));
    DialogSeen question;
    ASSERT_TRUE(Answer(program, kTitle, IDYES, &question));
    EXPECT_NE(question.AllText().find(L"Are you sure"), std::wstring::npos) << Narrow(question.AllText());
    EXPECT_TRUE(WaitUntil([&] { return Names() == std::vector<std::wstring>{L"twin1.dat"}; }, 5000));
    EXPECT_TRUE(Exists(tree.Path(L"twin1.dat")));
    EXPECT_FALSE(Exists(tree.Path(L"twin2.dat")));
}

TEST_F(FileOperations, RenameInPlaceChangesTheFileAndRowOnlyForAnAcceptableFreeName) {
    Start();
    struct Step {
        const char* name;
        std::wstring typed;   // empty: the edit is cancelled with Escape
        bool refused;         // "Failed to rename this file."
    };
    const Step steps[] = {
        {"existing name", L"b.txt", true},    {"subfolder", L"sub\\x.txt", true},
        {"parent folder", L"..\\x.txt", true}, {"trailing dot", L"x.", true},
        {"trailing blank", L"x ", true},      {"device", L"con.txt", true},
        {"stream", L"x:y", true},             {"cancelled", L"", false},
        {"free name", L"renamed.txt", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::wstring current = Exists(tree.Path(L"a.txt")) ? L"a.txt" : L"renamed.txt";
        Select({current});
        ASSERT_TRUE(program.Command(IDM_RENAME));
        HWND edit = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (edit = reinterpret_cast<HWND>(SendBounded(list, LVM_GETEDITCONTROL, 0, 0))) != nullptr; }, 5000));
        EXPECT_EQ(WindowText(edit), current);
        if (step.typed.empty()) {
            PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
        } else {
            SendBounded(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.typed.c_str()));
            PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        }
        if (step.refused) {
            DialogSeen box;
            ASSERT_TRUE(Answer(program, kTitle, IDOK, &box));
            EXPECT_EQ(box.AllText(), L"Failed to rename this file.");
        }
        EXPECT_TRUE(NoDialogAppears(program, 300));
        ASSERT_TRUE(WaitUntil([&] { return !SendBounded(list, LVM_GETEDITCONTROL, 0, 0); }, 5000));
        bool renamed = step.typed == L"renamed.txt";
        EXPECT_TRUE(WaitUntil([&] { return ItemNamed(window(), list, renamed ? L"renamed.txt" : L"a.txt") >= 0; }, 5000))
            << Show({Names()});
        EXPECT_EQ(Exists(tree.Path(L"a.txt")), !renamed);
        EXPECT_EQ(Exists(tree.Path(L"renamed.txt")), renamed);
        EXPECT_EQ(tree.Read(L"b.txt"), "b");
        EXPECT_EQ(Names().size(), 6u);
    }
    EXPECT_EQ(tree.Read(L"renamed.txt"), "a");
}

// The edit box stands over the item it began on; when the rows under it move, Enter must
// still rename the file the edit began with (or the edit ends), never the row that moved
// under the box.
TEST_F(FileOperations, ARenameStaysWithItsFileWhenTheListReordersOrRowsGo) {
    Start();
    auto startEdit = [&](const std::wstring& name, const std::wstring& typed) {
        Select({name});
        ASSERT_TRUE(program.Command(IDM_RENAME));
        HWND edit = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (edit = reinterpret_cast<HWND>(SendBounded(list, LVM_GETEDITCONTROL, 0, 0))) != nullptr; }, 5000));
        SendBounded(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    };
    auto finishEdit = [&] {
        if (HWND edit = reinterpret_cast<HWND>(SendBounded(list, LVM_GETEDITCONTROL, 0, 0)))
            PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_TRUE(WaitUntil([&] { return !SendBounded(list, LVM_GETEDITCONTROL, 0, 0); }, 5000));
        EXPECT_TRUE(NoDialogAppears(program, 300));
    };
    // The file the edit began with is renamed, or nothing is.
    auto expectOnly = [&](const std::wstring& from, const std::wstring& to, const std::string& bytes) {
        EXPECT_TRUE((tree.Read(from) == bytes && !Exists(tree.Path(to))) ||
                    (tree.Read(to) == bytes && !Exists(tree.Path(from))))
            << Narrow(from) << " -> " << Narrow(to);
    };

    // A header click while the edit is open reorders the list: the edit ends there.
    startEdit(L"c.txt", L"renamed.txt");
    HWND header = window().read.Header(list);
    RECT column = window().read.HeaderItemRect(header, 0);
    ASSERT_TRUE(ClickClient(header, POINT{(column.left + column.right) / 2, (column.top + column.bottom) / 2}));
    EXPECT_TRUE(WaitUntil([&] { return !SendBounded(list, LVM_GETEDITCONTROL, 0, 0); }, 5000)) << "the edit ends";
    finishEdit();
    expectOnly(L"c.txt", L"renamed.txt", "c");
    std::wstring c = Exists(tree.Path(L"c.txt")) ? L"c.txt" : L"renamed.txt";

    // A cut file moved away by another program takes its row out while the edit is open:
    // the rows below it move up under the edit box.
    Select({L"a.txt"});
    ASSERT_TRUE(program.Command(IDM_EXPLORER_CUT));
    startEdit(c, L"bound.txt");
    ASSERT_TRUE(MoveFileW(tree.Path(L"a.txt").c_str(), tree.Path(L"moved.away").c_str()));
    EXPECT_TRUE(WaitUntil([&] { return ItemNamed(window(), list, L"a.txt") < 0; }, 5000));
    finishEdit();
    expectOnly(c, L"bound.txt", "c");
    EXPECT_EQ(tree.Read(L"b.txt"), "b");
    EXPECT_EQ(tree.Read(L"d.txt"), "d");
    EXPECT_FALSE(Exists(tree.Path(L"a.txt")));
}

TEST_F(FileOperations, RunAsAdministratorSavesTheSettingsAndHandsOverToANewInstance) {
    Start();
    // A change the new instance can only know from the saved settings: Folder hidden.
    ASSERT_TRUE(program.Command(IDM_CHOOSE_COLUMNS));
    DialogSeen columns;
    ASSERT_TRUE(program.WaitForDialog(L"Column Settings", &columns));
    HWND rows = GetDlgItem(columns.Window, IDC_COLS_LIST);
    ASSERT_TRUE(SelectItems(window(), rows, {1}));
    PressButton(columns.Window, IDC_COLS_HIDE);
    Sleep(200);
    PressButton(columns.Window, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return window().read.ColumnWidth(list, 1) == 0; }, 5000));

    // Wine starts the program again without asking (there is no elevation). The new
    // instance is ended however the test ends: it must not outlive the run.
    struct EndNewInstances {
        ~EndNewInstances() {
            while (HWND other = FindWindowW(L"Burrowlantern", nullptr)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(other, &pid);
                HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
                if (!process) break;
                TerminateProcess(process, 0);
                WaitForSingleObject(process, 10000);
                CloseHandle(process);
            }
        }
    } endNewInstances;
    ASSERT_TRUE(program.Command(IDM_RUN_AS_ADMIN));
    ASSERT_TRUE(program.WaitForExit(15000));
    HWND next = nullptr;
    // Found once its creation has made the lists.
    ASSERT_TRUE(WaitUntil(
        [&] { return (next = FindWindowW(L"Burrowlantern", nullptr)) != nullptr && GetDlgItem(next, ID_FILE_LIST); },
        15000));
    DWORD pid = 0;
    GetWindowThreadProcessId(next, &pid);
    EXPECT_NE(pid, program.Pid());
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    ASSERT_TRUE(process);
    {
        ControlReader read(process);
        HWND files = GetDlgItem(next, ID_FILE_LIST);
        EXPECT_TRUE(WaitUntil([&] { return read.ColumnWidth(files, 1) == 0 && read.ColumnWidth(files, 0) > 0; }, 10000));
    }
    EXPECT_EQ(HexBytes(SettingValue(ParseSettings(program.ReadSettings()), L"General", L"Columns"))[4], 0);
    CloseHandle(process);
}
