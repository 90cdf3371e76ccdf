#include "ui/CommonControls.h"

#include <windows.h>
#include <commctrl.h>

bool InitCommonControlClasses() {
    // Looked up at run time: very old versions of the library lack the Ex entry point.
    using InitEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    HMODULE library = LoadLibraryW(L"comctl32.dll");
    InitEx initEx = library ? reinterpret_cast<InitEx>(reinterpret_cast<void*>(GetProcAddress(library, "InitCommonControlsEx"))) : nullptr;
    if (!initEx) {
        InitCommonControls();
        return true;
    }
    INITCOMMONCONTROLSEX classes{sizeof(classes), 511};  // every standard control class
    if (initEx(&classes)) return true;
    MessageBoxW(nullptr, L"Error: Cannot load the common control classes.", L"Error", MB_OK | MB_ICONWARNING);
    return false;
}
