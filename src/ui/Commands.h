#pragma once
// Entry points of the commands whose bodies live with the file operations, the clipboard
// transfers, the list dialogs and the shell menu. The command table routes every such
// command here, after its enable rule has been checked again; until a body exists the
// command does nothing (PendingCommands.cpp).
#include <windows.h>

class MainWindow;

// Open Selected File 40026, Open With 40037, Open Folder 40029, Select File In Explorer
// 40040, Move To Recycle Bin 40048, Delete Selected Files 40049, Rename 40053.
void OnFileCommand(MainWindow& window, int command);
// Copy Files Information 40008, Copy Full Filenames Path 40041, Explorer Copy 40032,
// Explorer Cut 40055.
void OnClipboardCommand(MainWindow& window, int command);
// Choose Columns 40011 and Properties 40009, on the active list.
void OnListDialogCommand(MainWindow& window, int command);
// WM_CONTEXTMENU on a list view: shows the shell's own menu for the selected files when
// that applies (Shift held) and returns true; false leaves the list context menu to show.
bool ShowShellMenu(MainWindow& window, HWND list);
