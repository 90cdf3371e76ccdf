#include "ui/Translation.h"

#include "i18n/Strings.h"

HMENU LoadTranslatedMenu(HINSTANCE instance, int menuId) {
    // The language file's menu texts will replace the captions here, keyed by command.
    return LoadMenuW(instance, MAKEINTRESOURCEW(menuId));
}

void TranslateDialog(HWND dialog, int templateId) {
    // The language file's section for the template will replace the control texts here.
}

void ApplyRightToLeft(HWND window, int flags) {
    if (!gLanguage.RightToLeft || !window) return;
    auto mirror = [](HWND w) {
        LONG_PTR style = GetWindowLongPtrW(w, GWL_EXSTYLE);
        SetWindowLongPtrW(w, GWL_EXSTYLE, style | WS_EX_LAYOUTRTL);
    };
    if (flags & kMirrorWindow) mirror(window);
    if (flags & kMirrorChildren) {
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) mirror(child);
    }
    InvalidateRect(window, nullptr, TRUE);
}
