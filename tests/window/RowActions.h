#pragma once
// What the tests of the file operations, the clipboard and the list dialogs do to the
// program's rows: select them, answer the boxes they raise, and read what the program
// left on the clipboard and on disk.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MainWindow.h"

namespace windowtest {

// Selects exactly these items of a list view (and focuses the first of them).
bool SelectItems(const MainWindow& window, HWND list, const std::vector<int>& items);
// The item whose first column reads name; -1 when none.
int ItemNamed(const MainWindow& window, HWND list, const std::wstring& name);
std::vector<int> ItemsNamed(const MainWindow& window, HWND list, const std::vector<std::wstring>& names);
// The first column of every row, in view order.
std::vector<std::wstring> RowNames(const MainWindow& window, HWND list);

// Waits for a box or dialog of the program with the title, presses the button and waits
// until it is gone; false when none came. Its texts go to seen.
bool Answer(Program& program, const std::wstring& title, int button, DialogSeen* seen = nullptr,
            DWORD timeoutMs = 15000);
// No dialog of the program is open (after a short grace for one about to appear).
bool NoDialogAppears(Program& program, DWORD graceMs = 700);

// The children of a window in creation order, with their classes and texts.
struct ChildSeen {
    HWND Window;
    std::wstring Class;
    std::wstring Text;
    bool Visible;
};
std::vector<ChildSeen> ChildrenOf(HWND window);

// The clipboard as another process reads it: one format's bytes (empty when absent).
std::vector<uint8_t> ClipboardBytes(UINT format);
std::wstring ClipboardText();
UINT DropEffectFormat();
// Puts text on the clipboard, as any other program would.
bool SetClipboardText(const std::wstring& text);

// The Unix path of a Windows path (Wine), for the Recycle Bin's folders.
std::wstring UnixPathOf(const std::wstring& windowsPath);
bool Exists(const std::wstring& path);

}  // namespace windowtest
