#include "ui/Dpi.h"

int WindowDpi(HWND window) {
    // GetDpiForWindow exists from Windows 10 1607 on; looked up so older systems start.
    using GetDpi = UINT(WINAPI*)(HWND);
    static GetDpi getDpi = reinterpret_cast<GetDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi && window) {
        if (UINT dpi = getDpi(window)) return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}
