// Actions on rows whose plain paths reach another entry: "keep.txt." beside "keep.txt",
// "space.txt " beside "space.txt", "aux.txt" (a device name), a file in "dotdir." beside
// one in "dotdir", and names that differ only in case. Each action reaches exactly the
// row's own file, or leaves the row out and says so; the disk is checked after each.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "OddTree.h"
#include "RowActions.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::OddTree;

namespace {

constexpr wchar_t kTitle[] = L"Burrowlantern";
constexpr wchar_t kLeftOutTail[] =
    L" of the selected files were left out: other programs could reach another file by their names (a name "
    L"ending in a dot or a blank, a device name such as AUX, or a path of 260 characters or more).";

struct Entry {
    const wchar_t* Path;
    const char* Bytes;
};
constexpr Entry kEntries[] = {
    {L"keep.txt", "k-plain"},       {L"keep.txt.", "k-dot"},          {L"space.txt", "s-plain"},
    {L"space.txt ", "s-blank"},     {L"aux.txt", "aux"},              {L"dotdir\\inside.dat", "d-plain"},
    {L"dotdir.\\inside.dat", "d-dot"}, {L"plain.txt", "plain"},       {L"case.txt", "lower"},
    {L"cut.txt", "cut-lower"},
};

class OddNames : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Entry& e : kEntries) ASSERT_TRUE(tree.Add(e.Path, e.Bytes)) << Narrow(e.Path);
        // Names that differ only in case, as a Linux folder holds them (Wine only).
        caseTwins = tree.AddCaseTwin(L"Case.txt", L"case.txt") && tree.AddCaseTwin(L"Cut.txt", L"cut.txt") &&
                    tree.Add(L"Case.txt", "upper") && tree.Add(L"Cut.txt", "cut-upper");
        // Wine's Recycle Bin: the freedesktop trash of a folder of the test's own.
        std::wstring unix = UnixPathOf(trash.Root());
        if (!unix.empty()) SetEnvironmentVariableW(L"XDG_DATA_HOME", unix.c_str());
        ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
        shown = std::make_unique<MainWindow>(program);
        ASSERT_TRUE(window().WaitForSearchEnd()) << Narrow(window().Status());
        list = window().FileList();
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"XDG_DATA_HOME", nullptr);
        program.Kill();
    }
    MainWindow& window() const { return *shown; }

    // The item of the row for a path of the tree; -1 when it is not listed.
    int Item(const std::wstring& relative) const {
        const size_t cut = relative.find_last_of(L'\\');
        const std::wstring folder = cut == std::wstring::npos ? tree.Root() : tree.Path(relative.substr(0, cut));
        const std::wstring name = cut == std::wstring::npos ? relative : relative.substr(cut + 1);
        const auto rows = window().read.Rows(list, {0, 1});
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i][0] == name && rows[i][1] == folder) return static_cast<int>(i);
        return -1;
    }
    void Select(const std::vector<std::wstring>& paths) {
        std::vector<int> items;
        for (const auto& path : paths) {
            items.push_back(Item(path));
            ASSERT_GE(items.back(), 0) << Narrow(path) << " is not listed";
        }
        ASSERT_TRUE(SelectItems(window(), list, items));
    }
    // What the file holds, read by its exact name; "(none)" when its folder does not list
    // that very name (Wine opens "Case.txt" for "case.txt" once "case.txt" is gone).
    std::string Content(const std::wstring& relative) const {
        const std::wstring path = tree.Path(relative);
        const size_t cut = path.find_last_of(L'\\');
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((L"\\\\?\\" + path.substr(0, cut) + L"\\*").c_str(), &data);
        bool listed = false;
        if (find != INVALID_HANDLE_VALUE) {
            do listed = listed || path.substr(cut + 1) == data.cFileName;
            while (FindNextFileW(find, &data));
            FindClose(find);
        }
        return listed ? testsupport::ReadFileBytes(L"\\\\?\\" + path) : "(none)";
    }
    // Every file of the tree holds what it was made with, but those named.
    void ExpectUntouchedBut(const std::vector<std::wstring>& changed) const {
        for (const Entry& e : kEntries)
            if (std::find(changed.begin(), changed.end(), e.Path) == changed.end())
                EXPECT_EQ(Content(e.Path), e.Bytes) << Narrow(e.Path);
    }
    // Runs a command, answers its question (if any) with Yes and returns the text of the
    // box that follows; empty when none follows.
    std::wstring Run(int command, bool asks, DWORD waitMs) {
        EXPECT_TRUE(program.Command(command));
        if (asks) EXPECT_TRUE(Answer(program, kTitle, IDYES));
        DialogSeen box;
        if (!Answer(program, kTitle, IDOK, &box, waitMs)) return L"";
        return box.AllText();
    }

    OddTree tree;
    testsupport::TempTree trash;
    bool caseTwins = false;
    Program program;
    std::unique_ptr<MainWindow> shown;
    HWND list = nullptr;
};

}  // namespace

TEST_F(OddNames, DeleteRemovesTheRowsOwnFileAndNoOther) {
    std::vector<std::wstring> deleted;
    for (const std::wstring path : {L"keep.txt.", L"space.txt ", L"aux.txt", L"dotdir.\\inside.dat", L"case.txt"}) {
        if (path == L"case.txt" && !caseTwins) continue;
        SCOPED_TRACE(Narrow(path));
        Select({path});
        // No failure: a delete that removed the file never reports it still there because
        // another file answers to its name.
        EXPECT_EQ(Run(IDM_DELETE, true, 2000), L"");
        EXPECT_TRUE(WaitUntil([&] { return Item(path) < 0; }, 5000));
        deleted.push_back(path);
        EXPECT_EQ(Content(path), "(none)");
        ExpectUntouchedBut(deleted);
    }
    if (caseTwins) {
        EXPECT_EQ(Content(L"Case.txt"), "upper");
        EXPECT_GE(Item(L"Case.txt"), 0);
    }
    EXPECT_GE(Item(L"keep.txt"), 0);
    EXPECT_GE(Item(L"dotdir\\inside.dat"), 0);
}

TEST_F(OddNames, RecycleLeavesRowsItCannotNameInPlaceAndSaysSo) {
    Select({L"keep.txt.", L"aux.txt", L"plain.txt"});
    EXPECT_EQ(Run(IDM_RECYCLE, true, 15000),
              L"Failed to move 2 files to Recycle Bin !\r\n\r\n2 of them were left in place: the Recycle Bin could "
              L"reach another file by their names (a name ending in a dot or a blank, a device name such as AUX, or "
              L"a path of 260 characters or more).");
    EXPECT_TRUE(WaitUntil([&] { return Item(L"plain.txt") < 0; }, 5000));
    EXPECT_EQ(Content(L"plain.txt"), "(none)");
    ExpectUntouchedBut({L"plain.txt"});
    EXPECT_GE(Item(L"keep.txt."), 0);
    EXPECT_GE(Item(L"aux.txt"), 0);
}

TEST_F(OddNames, RenameInPlaceRenamesTheRowsOwnFile) {
    struct Step {
        const wchar_t* From;
        const wchar_t* To;
        const char* Bytes;
    };
    for (const Step& step : {Step{L"keep.txt.", L"renamed.txt", "k-dot"}, Step{L"dotdir.\\inside.dat", L"dotdir.\\moved.dat", "d-dot"}}) {
        SCOPED_TRACE(Narrow(step.From));
        Select({step.From});
        ASSERT_TRUE(program.Command(IDM_RENAME));
        HWND edit = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (edit = reinterpret_cast<HWND>(SendBounded(list, LVM_GETEDITCONTROL, 0, 0))) != nullptr; }, 5000));
        std::wstring to = step.To;
        std::wstring name = to.substr(to.find_last_of(L'\\') == std::wstring::npos ? 0 : to.find_last_of(L'\\') + 1);
        SendBounded(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_TRUE(NoDialogAppears(program, 500));
        EXPECT_TRUE(WaitUntil([&] { return Item(step.To) >= 0; }, 5000));
        EXPECT_EQ(Content(step.To), step.Bytes);
        EXPECT_EQ(Content(step.From), "(none)");
    }
    ExpectUntouchedBut({L"keep.txt.", L"dotdir.\\inside.dat"});
}

TEST_F(OddNames, ActionsThatHandPathsToOtherProgramsLeaveSuchRowsOutAndSaySo) {
    struct Case {
        const char* Name;
        int Command;  // 0: Shift and a right click on the first row
        std::vector<std::wstring> Selected;
        int LeftOut;
    };
    const Case cases[] = {
        {"open", IDM_OPEN_SELECTED_FILE, {L"keep.txt."}, 1},
        {"open with", IDM_OPEN_WITH, {L"aux.txt"}, 1},
        {"open folder", IDM_OPEN_FOLDER, {L"dotdir.\\inside.dat"}, 1},
        {"select in Explorer", IDM_SELECT_IN_EXPLORER, {L"space.txt "}, 1},
        {"Explorer cut", IDM_EXPLORER_CUT, {L"space.txt ", L"aux.txt"}, 2},
        {"shell menu", 0, {L"keep.txt."}, 1},
        {"Explorer copy", IDM_EXPLORER_COPY, {L"keep.txt.", L"plain.txt"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Select(c.Selected);
        const DWORD clipboard = GetClipboardSequenceNumber();
        if (c.Command) {
            ASSERT_TRUE(program.Command(c.Command));
        } else {
            RECT r = window().read.ItemRect(list, Item(c.Selected[0]));
            ASSERT_TRUE(RightClickClient(list, POINT{r.left + 20, (r.top + r.bottom) / 2}, kShift));
        }
        DialogSeen box;
        ASSERT_TRUE(Answer(program, kTitle, IDOK, &box));
        EXPECT_EQ(box.AllText(), std::to_wstring(c.LeftOut) + kLeftOutTail);
        EXPECT_TRUE(NoDialogAppears(program));
        if (c.Command == IDM_EXPLORER_COPY) {
            // The plain row goes to the clipboard alone.
            std::vector<uint8_t> block = ClipboardBytes(CF_HDROP);
            ASSERT_GT(block.size(), 20u);
            std::wstring text((block.size() - 20) / 2, L'\0');
            std::memcpy(text.data(), block.data() + 20, text.size() * 2);
            EXPECT_EQ(text, tree.Path(L"plain.txt") + std::wstring(2, L'\0'));
        } else {
            EXPECT_EQ(GetClipboardSequenceNumber(), clipboard) << "nothing to put on the clipboard";
        }
        EXPECT_EQ(SendBounded(list, LVM_GETITEMSTATE, Item(L"space.txt "), LVIS_CUT) & LVIS_CUT, 0);
    }
    ExpectUntouchedBut({});
}

TEST_F(OddNames, TheCutCheckAsksAfterTheCutFileItselfNotItsName) {
    if (!caseTwins) GTEST_SKIP() << "names that differ only in case need a case-sensitive folder";
    Select({L"cut.txt"});
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(program.Command(IDM_EXPLORER_CUT));
    ASSERT_TRUE(WaitUntil([&] { return GetClipboardSequenceNumber() != before; }, 5000));
    Sleep(300);
    // Explorer's paste, as another program does it: the cut file moves away, and its
    // twin "Cut.txt" answers to its name from now on.
    ASSERT_TRUE(MoveFileW((L"\\\\?\\" + tree.Path(L"cut.txt")).c_str(), (L"\\\\?\\" + tree.Path(L"moved.txt")).c_str()));
    ASSERT_EQ(Content(L"Cut.txt"), "cut-upper");
    ASSERT_EQ(Content(L"moved.txt"), "cut-lower");
    EXPECT_TRUE(WaitUntil([&] { return Item(L"cut.txt") < 0; }, 5000)) << "the moved file's row goes";
    EXPECT_GE(Item(L"Cut.txt"), 0);
}
