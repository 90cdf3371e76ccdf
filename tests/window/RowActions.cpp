/*
 * Drives and reads another process's list views, dialogs, clipboard and files for the window
 * tests. Selection works through a buffer allocated in the program's process, because
 * LVM_SETITEMSTATE passes a pointer that the list view reads in its own address space. Name
 * lookups read column 0 through window.read and map each name to its row index. Dialog helpers
 * wait through Program, then poll until the window is gone. Clipboard helpers retry opening for up
 * to 5000, and once the clipboard is open they close it on every path.
 */
#include "RowActions.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

namespace windowtest {

bool SelectItems(const MainWindow& window, HWND list, const std::vector<int>& items) {
    // One LVITEMW-sized block in the program's process is reused for every call, and each set
    // writes a fresh item into it before sending.
    RemoteMemory remote(window.program.Process(), sizeof(LVITEMW));
    if (!remote.Valid()) return false;
    // Returns false when the remote write fails or when the list view answers zero to the state
    // change.
    auto set = [&](int item, UINT state, UINT mask) {
        LVITEMW lv{};
        lv.stateMask = mask;
        lv.state = state;
        if (!remote.Write(&lv, sizeof(lv))) return false;
        return SendBounded(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                           reinterpret_cast<LPARAM>(remote.Address())) != 0;
    };
    // Item -1 applies the change to every item, so rows left out of items end up unselected. For
    // example, items {3,1} leave rows 0 and 2 unselected.
    if (!set(-1, 0, LVIS_SELECTED | LVIS_FOCUSED)) return false;
    for (size_t i = 0; i < items.size(); ++i) {
        // Only the first entry in argument order gets the focus: for {3,1}, row 3 is focused and
        // both rows are selected.
        UINT state = LVIS_SELECTED | (i == 0 ? LVIS_FOCUSED : 0);
        if (!set(items[i], state, state)) return false;
    }
    // The selection is compared with a sorted copy, so argument order does not matter: {3,1} waits
    // for {1,3}.
    std::vector<int> wanted = items;
    std::sort(wanted.begin(), wanted.end());
    return WaitUntil([&] { return window.read.SelectedItems(list) == wanted; }, 5000);
}

std::vector<std::wstring> RowNames(const MainWindow& window, HWND list) {
    std::vector<std::wstring> names;
    // Requests only column 0, so each row holds just its name.
    for (const auto& row : window.read.Rows(list, {0})) names.push_back(row[0]);
    return names;
}

int ItemNamed(const MainWindow& window, HWND list, const std::wstring& name) {
    std::vector<std::wstring> names = RowNames(window, list);
    auto found = std::find(names.begin(), names.end(), name);
    // Matching is exact and case-sensitive; with duplicate names, the lowest index wins.
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

std::vector<int> ItemsNamed(const MainWindow& window, HWND list, const std::vector<std::wstring>& names) {
    std::vector<int> items;
    // Each name re-reads all rows. A missing name contributes -1 at its position, so the result
    // always has one entry per name.
    for (const auto& name : names) items.push_back(ItemNamed(window, list, name));
    return items;
}

bool Answer(Program& program, const std::wstring& title, int button, DialogSeen* seen, DWORD timeoutMs) {
    DialogSeen found;
    // seen is written only after a dialog arrived, so on a timeout it keeps its previous contents.
    if (!program.WaitForDialog(title, &found, timeoutMs)) return false;
    if (seen) *seen = found;
    PressButton(found.Window, button);
    // A dialog that was only hidden, not destroyed, also counts as answered.
    return WaitUntil([&] { return !IsWindow(found.Window) || !IsWindowVisible(found.Window); }, 10000);
}

bool NoDialogAppears(Program& program, DWORD graceMs) {
    // This checks for absence, so it can only look once, after the whole grace has passed.
    Sleep(graceMs);
    return program.Dialogs().empty();
}

namespace {

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
    return TRUE;
}

}  // namespace

std::vector<ChildSeen> ChildrenOf(HWND window) {
    std::vector<HWND> children;
    // EnumChildWindows also visits descendants of children, so nested controls are included.
    // Handles are collected first and their details read afterwards.
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    std::vector<ChildSeen> seen;
    for (HWND child : children)
        seen.push_back({child, ClassName(child), WindowText(child), IsWindowVisible(child) != FALSE});
    return seen;
}

std::vector<uint8_t> ClipboardBytes(UINT format) {
    std::vector<uint8_t> bytes;
    // The program may hold the clipboard for a moment.
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }, 5000)) return bytes;
    // A missing format leaves bytes empty, and the clipboard is still closed below.
    if (HANDLE data = GetClipboardData(format)) {
        // GlobalSize may exceed what was stored, so the bytes can carry trailing padding.
        SIZE_T size = GlobalSize(data);
        if (const void* at = GlobalLock(data)) {
            bytes.assign(static_cast<const uint8_t*>(at), static_cast<const uint8_t*>(at) + size);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return bytes;
}

std::wstring ClipboardText() {
    std::vector<uint8_t> bytes = ClipboardBytes(CF_UNICODETEXT);
    // An odd trailing byte is dropped by the division: 11 bytes give 5 characters.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    // Cuts at the first null, which removes the terminator and any padding: "ab\0\0" becomes "ab".
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

UINT DropEffectFormat() { return RegisterClipboardFormatW(L"Preferred DropEffect"); }

bool SetClipboardText(const std::wstring& text) {
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }, 5000)) return false;
    EmptyClipboard();
    // Counts the terminating null, so "ab" takes 6 bytes.
    size_t size = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    bool done = false;
    if (void* at = block ? GlobalLock(block) : nullptr) {
        std::memcpy(at, text.c_str(), size);
        GlobalUnlock(block);
        // On success the clipboard owns the block, so it is freed below only when this failed.
        done = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    }
    if (!done && block) GlobalFree(block);
    CloseClipboard();
    return done;
}

std::wstring UnixPathOf(const std::wstring& windowsPath) {
    using ToUnix = char* (*)(const wchar_t*);
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return L"";
    char* unix = toUnix(windowsPath.c_str());
    if (!unix) return L"";
    std::wstring path = testsupport::Widen(unix);
    // The returned buffer is freed on the process heap once it has been widened.
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

// True for files and folders alike. Any attribute failure, not only absence, reads as false.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace windowtest
