#include "ui/Dpi.h"

#include "base/Handles.h"

int WindowDpi(HWND window) {
    // GetDpiForWindow exists from Windows 10 1607 on; looked up so older systems start.
    using GetDpi = UINT(WINAPI*)(HWND);
    static GetDpi getDpi = reinterpret_cast<GetDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi && window) {
        if (UINT dpi = getDpi(window)) return static_cast<int>(dpi);
    }
    WindowDC screen(nullptr);
    int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 96;
    return dpi > 0 ? dpi : 96;
}
