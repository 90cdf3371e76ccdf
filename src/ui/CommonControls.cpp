/*
 * Registers the standard common control classes with one InitCommonControlsEx call, warning the
 * user and answering false on failure.
 */
#include "ui/CommonControls.h"

#include <windows.h>
#include <commctrl.h>

bool InitCommonControlClasses() {
    INITCOMMONCONTROLSEX classes{sizeof(classes), 511};  // every standard control class
    if (InitCommonControlsEx(&classes)) return true;
    MessageBoxW(nullptr, L"Error: Cannot load the common control classes.", L"Error", MB_OK | MB_ICONWARNING);
    return false;
}
