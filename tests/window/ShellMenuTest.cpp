// Open Selected File starts the registered program for at most twenty files, the ones
// nearest the end; Shift and a right click show the shell's own context menu for the one
// selected file, whose chosen item the shell carries out; with two rows selected
// Shift+right-click shows the program's own list menu.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "RowActions.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

constexpr wchar_t kExtension[] = L".bltestopen";
constexpr wchar_t kKind[] = L"BurrowlanternTest.OpenLog";

// Wine's shell reads associations only from the machine's part of the registry: the
// test registers its extension there, with an open verb that writes the path to a log.
class OpenLogAssociation {
public:
    OpenLogAssociation() {
        // A marker file per opened file: several instances at once cannot share a log.
        std::wstring command = L"C:\\windows\\system32\\cmd.exe /c echo opened>\"%1.opened\"";
        ok_ = Set(std::wstring(L"Software\\Classes\\") + kExtension, kKind) &&
              Set(std::wstring(L"Software\\Classes\\") + kKind + L"\\shell\\open\\command", command);
    }
    ~OpenLogAssociation() {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\Classes\\") + kExtension).c_str());
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\Classes\\") + kKind).c_str());
    }
    bool Ok() const { return ok_; }

private:
    static bool Set(const std::wstring& key, const std::wstring& value) {
        HKEY handle = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr))
            return false;
        LONG result = RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(handle);
        return result == ERROR_SUCCESS;
    }
    bool ok_ = false;
};

class Opening : public ::testing::Test {
protected:
    void Start(int files) {
        for (int i = 0; i < files; ++i) tree.Write(Name(i), "x");
        ASSERT_TRUE(association.Ok());
        ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root() + L" /FilesWildcard *" + kExtension))
            << program.Failure();
        shown = std::make_unique<MainWindow>(program);
        ASSERT_TRUE(window().WaitForSearchEnd()) << Narrow(window().Status());
        list = window().FileList();
        ASSERT_EQ(window().Rows(list), files);
    }
    static std::wstring Name(int i) {
        wchar_t name[32];
        swprintf(name, 32, L"f%02d%ls", i, kExtension);
        return name;
    }
    MainWindow& window() const { return *shown; }
    // The paths the registered program was started with, sorted.
    std::vector<std::wstring> Opened() const {
        std::vector<std::wstring> paths;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(tree.Path(L"*.opened").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return paths;
        do {
            std::wstring name = found.cFileName;
            if (name.size() > 7 && name.ends_with(L".opened")) paths.push_back(tree.Path(name.substr(0, name.size() - 7)));
        } while (FindNextFileW(find, &found));
        FindClose(find);
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // Shift (when asked) and a right click on the item; the popup menu that opens.
    std::vector<MenuItemSeen> ContextMenuAt(int item, bool shift) {
        RECT r = window().read.ItemRect(list, item);
        EXPECT_TRUE(RightClickClient(list, POINT{r.left + 20, (r.top + r.bottom) / 2}, shift ? kShift : 0u));
        std::vector<MenuItemSeen> items;
        WaitUntil([&] { return !(items = window().agent().PopupMenu()).empty(); }, 5000, 100);
        return items;
    }
    static bool Has(const std::vector<MenuItemSeen>& items, const std::wstring& caption) {
        return std::any_of(items.begin(), items.end(), [&](const MenuItemSeen& i) { return i.Caption == caption; });
    }

    TempTree tree;
    OpenLogAssociation association;
    Program program;
    std::unique_ptr<MainWindow> shown;
    HWND list = nullptr;
};

}  // namespace

TEST_F(Opening, OpenSelectedFileOpensTheTwentySelectedRowsNearestTheEnd) {
    Start(22);
    std::vector<int> all;
    for (int i = 0; i < 22; ++i) all.push_back(i);
    ASSERT_TRUE(SelectItems(window(), list, all));
    ASSERT_TRUE(program.Command(IDM_OPEN_SELECTED_FILE));
    std::vector<std::wstring> expected;
    for (int i = 2; i < 22; ++i) expected.push_back(tree.Path(Name(i)));
    EXPECT_TRUE(WaitUntil([&] { return Opened().size() >= 20; }, 30000)) << Opened().size();
    Sleep(1000);  // nothing more comes
    EXPECT_EQ(Opened(), expected);
    EXPECT_TRUE(NoDialogAppears(program));
}

TEST_F(Opening, ShiftRightClickShowsTheShellMenuAndTheShellCarriesOutTheChoice) {
    Start(2);
    ASSERT_TRUE(SelectItems(window(), list, {1}));
    std::vector<MenuItemSeen> items = ContextMenuAt(1, true);
    std::wstring captions;
    for (const auto& i : items) captions += i.Caption + L" | ";
    // The shell's verbs for a file under Wine, and none of the program's own items.
    for (const wchar_t* verb : {L"&Open", L"&Copy", L"&Delete", L"&Properties"})
        EXPECT_TRUE(Has(items, verb)) << Narrow(verb) << " in " << Narrow(captions);
    EXPECT_FALSE(Has(items, L"Open Selected File\tF9")) << Narrow(captions);

    // Escape dismisses it and nothing runs; the window still answers its commands.
    ASSERT_TRUE(PressKey(VK_ESCAPE));
    EXPECT_TRUE(WaitUntil([&] { return window().agent().PopupMenu().empty(); }, 5000));
    Sleep(500);
    EXPECT_TRUE(Opened().empty());

    // A chosen item is carried out by the shell for that file. Wine's "Open" of a file
    // item starts the shell's folder class on the item rather than the file's registered
    // program, so nothing of it can be seen here; its "Copy" puts the file on the
    // clipboard, which another program can read.
    items = ContextMenuAt(1, true);
    ASSERT_FALSE(items.empty());
    DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(PressKey('C'));  // "&Copy"
    ASSERT_TRUE(WaitUntil([&] { return GetClipboardSequenceNumber() != before; }, 10000));
    std::vector<uint8_t> drop = ClipboardBytes(CF_HDROP);
    ASSERT_GT(drop.size(), 20u);
    std::wstring first(reinterpret_cast<const wchar_t*>(drop.data() + drop[0]));
    EXPECT_EQ(first, tree.Path(Name(1)));
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(program.Send(WM_NULL, 0, 0));
}

TEST_F(Opening, ShiftRightClickWithTwoRowsShowsTheProgramsOwnMenu) {
    Start(2);
    ASSERT_TRUE(SelectItems(window(), list, {0, 1}));
    std::vector<MenuItemSeen> items = ContextMenuAt(1, true);
    std::wstring captions;
    for (const auto& i : items) captions += i.Caption + L" | ";
    EXPECT_FALSE(Has(items, L"&Properties")) << Narrow(captions);
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const MenuItemSeen& i) { return i.Id == IDM_OPEN_SELECTED_FILE; }))
        << Narrow(captions);
    ASSERT_TRUE(PressKey(VK_ESCAPE));
}
