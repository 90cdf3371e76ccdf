// The clipboard as another program reads it: full paths and tab-delimited file
// information as Unicode text, the Explorer file list with its drop effect; cut rows
// that go once their files were moved, and cut marks that end when someone else changes
// the clipboard.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "RowActions.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

class Clipboard : public ::testing::Test {
protected:
    void Start(const std::string& settings = SettingsWith({})) {
        program.WriteSettings(settings);
        ASSERT_TRUE(program.Start(L"/StartSearch " + Criteria())) << program.Failure();
        shown = std::make_unique<MainWindow>(program);
        ASSERT_TRUE(window().WaitForSearchEnd()) << Narrow(window().Status());
        list = window().FileList();
        ASSERT_EQ(RowNames(window(), list), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt", L"d.txt"}));
    }
    std::wstring Criteria() const { return L"/BaseFolder " + tree.Root() + L"\\in"; }
    MainWindow& window() const { return *shown; }
    void Select(const std::vector<std::wstring>& names) {
        ASSERT_TRUE(SelectItems(window(), list, ItemsNamed(window(), list, names)));
    }
    std::wstring PathOf(const std::wstring& name) const { return tree.Path(L"in\\" + name); }
    bool Cut(int item) const { return (SendBounded(list, LVM_GETITEMSTATE, item, LVIS_CUT) & LVIS_CUT) != 0; }
    // The items that carry the cut mark.
    std::vector<std::wstring> CutRows() const {
        std::vector<std::wstring> names = RowNames(window(), list), cut;
        for (size_t i = 0; i < names.size(); ++i)
            if (Cut(static_cast<int>(i))) cut.push_back(names[i]);
        return cut;
    }
    // Runs a command and waits until the clipboard shows a change.
    void CommandChangingClipboard(int command) {
        DWORD before = GetClipboardSequenceNumber();
        ASSERT_TRUE(program.Command(command));
        ASSERT_TRUE(WaitUntil([&] { return GetClipboardSequenceNumber() != before; }, 5000));
        Sleep(100);  // until the program has closed it
    }

    TempTree tree{{{L"in\\a.txt", "a"}, {L"in\\b.txt", "bb"}, {L"in\\c.txt", "ccc"}, {L"in\\d.txt", "dddd"},
                   {L"elsewhere\\", ""}}};
    Program program;
    std::unique_ptr<MainWindow> shown;
    HWND list = nullptr;
};

// The paths of a CF_HDROP block, after checking its header.
std::vector<std::wstring> DroppedPaths(const std::vector<uint8_t>& block) {
    std::vector<std::wstring> paths;
    EXPECT_GE(block.size(), sizeof(DROPFILES) + 4);
    if (block.size() < sizeof(DROPFILES) + 4) return paths;
    DROPFILES header;
    std::memcpy(&header, block.data(), sizeof(header));
    EXPECT_EQ(header.pFiles, 20u);
    EXPECT_EQ(header.pt.x, 0);
    EXPECT_EQ(header.pt.y, 0);
    EXPECT_FALSE(header.fNC);
    EXPECT_TRUE(header.fWide);
    std::wstring text((block.size() - 20) / 2, L'\0');
    std::memcpy(text.data(), block.data() + 20, text.size() * 2);
    size_t at = 0;
    while (at < text.size() && text[at]) {
        size_t end = text.find(L'\0', at);
        paths.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Exactly one more zero ends the list (the global block may be rounded up).
    EXPECT_LT(at, text.size());
    return paths;
}

uint32_t DropEffect() {
    std::vector<uint8_t> bytes = ClipboardBytes(DropEffectFormat());
    uint32_t effect = 0;
    if (bytes.size() >= 4) std::memcpy(&effect, bytes.data(), 4);
    return effect;
}

}  // namespace

TEST_F(Clipboard, CopyFullFilenamesPathListsTheSelectedFilesBottomRowFirst) {
    Start();
    Select({L"b.txt", L"c.txt", L"d.txt"});
    CommandChangingClipboard(IDM_COPY_FULL_PATHS);
    EXPECT_EQ(ClipboardText(), PathOf(L"d.txt") + L"\r\n" + PathOf(L"c.txt") + L"\r\n" + PathOf(L"b.txt"));
}

TEST_F(Clipboard, CopyFilesInformationIsTheTabDelimitedExportOfTheSelectedRows) {
    for (bool header : {false, true}) {
        SCOPED_TRACE(header ? "with the header line" : "without the header line");
        std::string settings = SettingsWith({header ? "AddExportHeaderLine=1" : "AddExportHeaderLine=0"});
        std::string failure;
        Table exported = ExportRows(settings, Criteria(), &failure);
        ASSERT_TRUE(failure.empty()) << failure;
        std::wstring expected;
        for (const auto& row : exported) {
            bool caption = &row == &exported.front() && header;
            if (row.empty() || !(caption || row[0] == L"b.txt" || row[0] == L"d.txt")) continue;
            for (const auto& cell : row) expected += cell + L"\t";
            expected += L"\r\n";
        }
        Start(settings);
        Select({L"b.txt", L"d.txt"});
        CommandChangingClipboard(IDM_COPY_FILES_INFO);
        std::wstring text = ClipboardText();
        EXPECT_EQ(text, expected) << Narrow(text);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text[0], L'\xFEFF');
        ASSERT_TRUE(program.Close());
    }
}

TEST_F(Clipboard, ExplorerCopyAndCutPutTheFilesAndTheirDropEffect) {
    Start();
    struct Case {
        int command;
        uint32_t effect;
    };
    for (Case c : {Case{IDM_EXPLORER_COPY, 5}, Case{IDM_EXPLORER_CUT, 2}}) {
        SCOPED_TRACE(c.command);
        Select({L"a.txt", L"c.txt", L"d.txt"});
        CommandChangingClipboard(c.command);
        // From the last selected row to the first.
        EXPECT_EQ(DroppedPaths(ClipboardBytes(CF_HDROP)),
                  (std::vector<std::wstring>{PathOf(L"d.txt"), PathOf(L"c.txt"), PathOf(L"a.txt")}));
        EXPECT_EQ(DropEffect(), c.effect);
        EXPECT_EQ(ClipboardBytes(DropEffectFormat()).size(), 4u);
    }
    EXPECT_EQ(CutRows(), (std::vector<std::wstring>{L"a.txt", L"c.txt", L"d.txt"}));
    // A copy ends the marks of the cut.
    Select({L"b.txt"});
    CommandChangingClipboard(IDM_EXPLORER_COPY);
    EXPECT_TRUE(CutRows().empty());
}

TEST_F(Clipboard, CutRowsDisappearOnceTheirFilesAreMovedAndOthersKeepTheirMark) {
    Start();
    Select({L"a.txt", L"b.txt", L"c.txt"});
    CommandChangingClipboard(IDM_EXPLORER_CUT);
    ASSERT_EQ(CutRows(), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));

    // Explorer's paste, as another program moving two of the files.
    for (const wchar_t* name : {L"a.txt", L"c.txt"})
        ASSERT_TRUE(MoveFileW(PathOf(name).c_str(), tree.Path(std::wstring(L"elsewhere\\") + name).c_str()));
    EXPECT_TRUE(WaitUntil([&] { return RowNames(window(), list) == std::vector<std::wstring>{L"b.txt", L"d.txt"}; },
                          5000))
        << Show({RowNames(window(), list)});
    EXPECT_TRUE(WaitUntil([&] { return window().Status().rfind(L"2 files", 0) == 0; }, 5000))
        << Narrow(window().Status());
    EXPECT_EQ(CutRows(), std::vector<std::wstring>{L"b.txt"});

    // Text copied by another program ends the cut: the mark goes, and the row stays even
    // when its file is moved later.
    ASSERT_TRUE(SetClipboardText(L"something else"));
    EXPECT_TRUE(WaitUntil([&] { return CutRows().empty(); }, 5000));
    ASSERT_TRUE(MoveFileW(PathOf(L"b.txt").c_str(), tree.Path(L"elsewhere\\b.txt").c_str()));
    Sleep(2500);
    EXPECT_EQ(RowNames(window(), list), (std::vector<std::wstring>{L"b.txt", L"d.txt"}));
}

TEST_F(Clipboard, AFileMovedJustBeforeTheClipboardChangesStillLosesItsRow) {
    Start();
    Select({L"b.txt", L"d.txt"});
    CommandChangingClipboard(IDM_EXPLORER_CUT);
    // Explorer moves the file and at once puts something else on the clipboard, before
    // the program's next look at its cut files.
    ASSERT_TRUE(MoveFileW(PathOf(L"b.txt").c_str(), tree.Path(L"elsewhere\\b.txt").c_str()));
    ASSERT_TRUE(SetClipboardText(L"after the paste"));
    EXPECT_TRUE(WaitUntil([&] { return RowNames(window(), list) == std::vector<std::wstring>{L"a.txt", L"c.txt", L"d.txt"}; },
                          5000))
        << Show({RowNames(window(), list)});
    EXPECT_TRUE(CutRows().empty());
}

TEST_F(Clipboard, UnattendedExplorerCopyPutsEveryFoundFile) {
    ASSERT_TRUE(SetClipboardText(L"before"));
    EXPECT_EQ(program.RunToEnd(L"/explorercopy " + Criteria()), 0u) << program.Failure();
    std::vector<std::wstring> paths = DroppedPaths(ClipboardBytes(CF_HDROP));
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::wstring>{PathOf(L"a.txt"), PathOf(L"b.txt"), PathOf(L"c.txt"), PathOf(L"d.txt")}));
    EXPECT_EQ(DropEffect(), 5u);
}
