/*
 * Applies the active language file to menus and dialogs, and mirrors windows for right-to-left
 * languages. Menus go through one depth-first walk that gives each captioned item the key its
 * language-file entry uses. LoadTranslatedMenu hands that walk a visitor that rewrites each
 * caption found in the menu's section. Dialog controls are translated by their control id, and
 * ApplyRightToLeft sets the layout style and moves children to their mirrored places.
 */
#include "ui/Translation.h"

#include <cwchar>
#include <string>
#include <utility>

#include "i18n/LanguageFile.h"
#include "i18n/Strings.h"

namespace {

constexpr int kTextCapacity = 4096;  // at most 4,095 characters of a menu or control text
constexpr int kTopLevelKeyBase = 70001;
constexpr int kDeeperKeyBase = 71001;

// deeper is passed by reference, so the numbering of deeper submenus runs on across sibling
// branches in walk order.
void Walk(HMENU menu, bool topLevel, int& deeper, const MenuItemVisitor& visit) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t caption[kTextCapacity];
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = caption;
        info.cch = kTextCapacity;
        // An item whose text is not returned reads as empty and gets no visit.
        caption[0] = 0;
        // An item that cannot be read is skipped together with its submenu.
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        bool hasText = !(info.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) && caption[0] != 0;
        if (hasText) {
            int key = static_cast<int>(info.wID);
            // For example, the third top-level entry (i = 2) gets 70003, while the first captioned
            // submenu found below the top level gets 71001 and the next one 71002.
            if (info.hSubMenu) key = topLevel ? kTopLevelKeyBase + i : deeper++;
            visit(menu, i, key, caption);
        }
        // The item is visited before its submenu is walked, so a submenu's own key comes before
        // any key inside it. A separator or bitmap item that opens a submenu is still walked.
        if (info.hSubMenu) Walk(info.hSubMenu, false, deeper, visit);
    }
}

struct DialogTranslation {
    wchar_t Section[32];
};

BOOL CALLBACK TranslateChild(HWND child, LPARAM context) {
    const auto* t = reinterpret_cast<const DialogTranslation*>(context);
    wchar_t key[16], text[kTextCapacity];
    // The key is the control's id in decimal. Controls that share an id get the same text, and
    // controls without an entry keep theirs.
    swprintf(key, 16, L"%d", GetDlgCtrlID(child));
    if (LanguageValue(t->Section, key, text, kTextCapacity)) SetWindowTextW(child, text);
    return TRUE;
}

BOOL CALLBACK SetRightToLeft(HWND child, LPARAM) {
    SetWindowLongPtrW(child, GWL_EXSTYLE, GetWindowLongPtrW(child, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
    return TRUE;
}

BOOL CALLBACK MirrorPosition(HWND child, LPARAM) {
    HWND parent = GetParent(child);
    RECT client, r;
    if (!parent || !GetClientRect(parent, &client) || !GetWindowRect(child, &r)) return TRUE;
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    // A parent already laid out right to left hands back the corners swapped.
    if (r.left > r.right) std::swap(r.left, r.right);
    // The child's distance from the right edge becomes its left offset. With a client of 0..400
    // and a child at 10..110, left is 400 - 110 - 0 = 290, which leaves it 10 from the right; its
    // size and z-order stay as they were.
    int left = client.right - r.right - client.left;
    SetWindowPos(child, nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

}  // namespace

void WalkMenuForLanguage(HMENU menu, const MenuItemVisitor& visit) {
    int deeper = kDeeperKeyBase;  // restarts for every menu
    Walk(menu, true, deeper, visit);
}

HMENU LoadTranslatedMenu(HINSTANCE instance, int menuId) {
    HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(menuId));
    if (!menu || !gLanguage.File[0]) return menu;
    wchar_t section[32];
    swprintf(section, 32, L"menu_%d", menuId);
    WalkMenuForLanguage(menu, [&](HMENU owner, int position, int key, const wchar_t* caption) {
        wchar_t keyText[16], value[kTextCapacity];
        swprintf(keyText, 16, L"%d", key);
        if (!LanguageValue(section, keyText, value, kTextCapacity)) return;
        // The accelerator hint ("\tCtrl+F") stays as built in, and so does a line break
        // that begins the caption (a language file's line cannot hold one).
        std::wstring text(caption, wcsspn(caption, L"\r\n"));
        text += value;
        if (const wchar_t* tab = wcschr(caption, L'\t')) text += tab;
        // The text is cut to 4,095 characters, the same limit the walk reads with.
        if (text.size() >= kTextCapacity) text.resize(kTextCapacity - 1);
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STRING;
        info.dwTypeData = text.data();
        SetMenuItemInfoW(owner, static_cast<UINT>(position), TRUE, &info);
    });
    return menu;
}

void TranslateDialog(HWND dialog, int templateId) {
    if (!dialog || !gLanguage.File[0]) return;
    DialogTranslation t{};
    swprintf(t.Section, 32, L"dialog_%d", templateId);
    wchar_t caption[kTextCapacity];
    if (LanguageValue(t.Section, L"caption", caption, kTextCapacity)) SetWindowTextW(dialog, caption);
    // EnumChildWindows reaches every descendant, so controls inside other child windows are
    // translated too.
    EnumChildWindows(dialog, TranslateChild, reinterpret_cast<LPARAM>(&t));
}

void ApplyRightToLeft(HWND window, int flags) {
    if (!gLanguage.RightToLeft || !window) return;
    // Children get the layout style before positions are mirrored, and the window itself gets it
    // last; MirrorPosition allows for a parent that is already right to left.
    if (flags & kMirrorChildren) EnumChildWindows(window, SetRightToLeft, 0);
    if (flags & kMirrorPositions) EnumChildWindows(window, MirrorPosition, 0);
    SetRightToLeft(window, 0);
    InvalidateRect(window, nullptr, TRUE);
}
