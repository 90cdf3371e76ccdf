#pragma once
// The shell's folder browser, for the folder fields of the Search Options dialog.
#include <windows.h>

#include <string>

// Lets the user pick a folder, starting at start (preselected unless it is empty or a
// network path beginning with two backslashes), with a status line showing the selected
// folder's path. The chosen folder's file-system path, or empty when the user cancelled
// or chose a folder without one (a virtual folder such as the Control Panel).
std::wstring BrowseForFolder(HWND owner, const wchar_t* title, const std::wstring& start);
