// Posts a command to the program's main window, as a menu would: for the screenshot
// script, which has no other way to reach a command without an accelerator. With "dpi",
// sends what the system sends when the window moves to a monitor of that dpi.
//   post_command <command id>
//   post_command dpi <dots per inch>
#include <windows.h>

#include <cwchar>

namespace {

// WM_DPICHANGED carries a pointer to the suggested rectangle, which must be in the
// program's own memory.
int SendDpiChange(HWND window, int dpi) {
    RECT now{};
    GetWindowRect(window, &now);
    RECT suggested{now.left, now.top, now.left + MulDiv(now.right - now.left, dpi, 96),
                   now.top + MulDiv(now.bottom - now.top, dpi, 96)};
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return 1;
    void* remote = VirtualAllocEx(process, nullptr, sizeof(suggested), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    int result = 1;
    if (remote && WriteProcessMemory(process, remote, &suggested, sizeof(suggested), nullptr)) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote),
                                SMTO_NORMAL, 10000, &answer))
            result = 0;
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    HWND window = FindWindowW(L"Burrowlantern", nullptr);
    if (!window) return 1;
    if (argc == 3 && std::wcscmp(argv[1], L"dpi") == 0) return SendDpiChange(window, _wtoi(argv[2]));
    if (argc != 2) return 2;
    return PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(_wtoi(argv[1])), 0) ? 0 : 1;
}
