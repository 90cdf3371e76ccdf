// Posts a command to the program's main window, as a menu would: for the screenshot
// script, which has no other way to reach a command without an accelerator.
//   post_command <command id>
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    HWND window = FindWindowW(L"Burrowlantern", nullptr);
    if (!window) return 1;
    return PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(_wtoi(argv[1])), 0) ? 0 : 1;
}
