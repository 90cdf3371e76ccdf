#pragma once
// The shell's own context menu for files (the menu Explorer shows), carried out by the
// shell extensions that add its items.
#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Handles.h"
#include "ui/FileOperations.h"

class ShellItemMenu {
public:
    ShellItemMenu() = default;
    ~ShellItemMenu() { Clear(); }
    ShellItemMenu(const ShellItemMenu&) = delete;
    ShellItemMenu& operator=(const ShellItemMenu&) = delete;

    // Binds the menu to the items, which share the first one's folder; false when a path
    // cannot be parsed (the file is gone, or the path is empty).
    bool SetItems(const std::vector<std::wstring>& paths);
    // Shows the menu at the screen position and carries out the choice; the command
    // number chosen (1 to 10000), or 0 when nothing was.
    int Show(HWND owner, POINT at);
    void Clear();

private:
    ComPtr<IShellFolder> parent_;
    std::vector<CoTaskMemory<ITEMIDLIST>> items_;
    MenuHandle popup_;
};

// The shell menu for the file list's one selected row, at the mouse position; nothing
// when the row's path cannot be parsed.
void ShowShellMenuForSelection(FileOpsContext& context);

// Whether a context-menu request goes to the shell menu: Shift is down, the file list is
// the active list and exactly one row is selected.
bool WantsShellMenu(FileOpsContext& context);
