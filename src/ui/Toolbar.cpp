/*
 * Builds the main window's toolbar from a fixed table of button definitions and takes its images
 * from one bitmap strip. Create fills the control's button array from the table and creates the
 * control with 16-pixel images. For any dpi other than 96 it then calls SetDpi, which replaces the
 * control's image list with one built from the strip stretched to the scaled size.
 * SetButtonEnabled flips a single state bit of the button found by its command.
 */
#include "ui/Toolbar.h"

#include <commctrl.h>

#include <iterator>

#include "resources/resource.h"
#include "ui/Dpi.h"

namespace {

struct ButtonDef {
    int Image;  // -1: separator
    int Command;
};

constexpr ButtonDef kButtons[] = {
    {-1, 0},
    {TB_IMAGE_SEARCH_OPTIONS, IDM_SEARCH_OPTIONS},
    {TB_IMAGE_OPEN_FOLDER, IDM_OPEN_FOLDER},
    {TB_IMAGE_SAVE, IDM_SAVE_FILES_INFO},
    {TB_IMAGE_REFRESH, IDM_REFRESH},
    {TB_IMAGE_COPY, IDM_COPY_FILES_INFO},
    {TB_IMAGE_PROPERTIES, IDM_PROPERTIES},
    {TB_IMAGE_FIND, IDM_FIND},
    {TB_IMAGE_EXIT, IDM_EXIT},
};

}  // namespace

bool Toolbar::Create(HWND parent, int id, int dpi) {
    TBBUTTON buttons[std::size(kButtons)]{};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonDef& def = kButtons[i];
        // A separator's iBitmap is read as its width, so 0 gives it the control's default width
        // rather than the table's -1.
        buttons[i].iBitmap = def.Image < 0 ? 0 : def.Image;
        buttons[i].idCommand = def.Command;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = def.Image < 0 ? BTNS_SEP : BTNS_BUTTON;
    }
    // The toolbar makes the strip's button-face colour transparent; a shared bitmap is
    // never freed by us.
    auto strip = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_TOOLBAR), IMAGE_BITMAP,
                                                 0, 0, LR_SHARED | LR_LOADMAP3DCOLORS | LR_DEFAULTSIZE | LR_LOADTRANSPARENT));
    window_ = CreateToolbarEx(parent, WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS,
                              static_cast<UINT>(id), TB_IMAGE_COUNT, nullptr, reinterpret_cast<UINT_PTR>(strip), buttons,
                              static_cast<int>(std::size(kButtons)), 16, 16, 16, 16, sizeof(TBBUTTON));
    if (!window_) return false;
    // The strip as loaded fits 96 dpi; any other dpi reloads it at the scaled size.
    if (dpi != 96) SetDpi(dpi);
    return true;
}

void Toolbar::SetDpi(int dpi) {
    if (!window_) return;
    // Bigger screens get the images stretched to the same share of the window.
    int size = ScaleForDpi(16, dpi);
    BitmapHandle scaled(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_TOOLBAR),
                                                        IMAGE_BITMAP, size * TB_IMAGE_COUNT, size, LR_LOADMAP3DCOLORS)));
    ImageListHandle images(ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, TB_IMAGE_COUNT, 0));
    // When either load fails the control keeps its current images, and the owners free whatever
    // was made.
    if (!scaled || !images) return;
    ImageList_AddMasked(images.get(), scaled.get(), GetSysColor(COLOR_BTNFACE));
    SendMessageW(window_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.get()));
    SendMessageW(window_, TB_SETBITMAPSIZE, 0, MAKELPARAM(size, size));
    // At every size each button is 7 pixels wider and 6 pixels taller than its image.
    SendMessageW(window_, TB_SETBUTTONSIZE, 0, MAKELPARAM(size + 7, size + 6));
    SendMessageW(window_, TB_AUTOSIZE, 0, 0);
    // The control no longer uses the list it had: that one goes now.
    images_ = std::move(images);
}

void Toolbar::SetButtonEnabled(int command, bool enabled) {
    if (!window_) return;
    LRESULT state = SendMessageW(window_, TB_GETSTATE, static_cast<WPARAM>(command), 0);
    // TB_GETSTATE answers -1 for a command that has no button.
    if (state == -1) return;
    BYTE next = static_cast<BYTE>(enabled ? (state | TBSTATE_ENABLED) : (state & ~TBSTATE_ENABLED));
    // The state is sent only when it changes, so repeated calls with the same value cost no
    // message.
    if (next != state) SendMessageW(window_, TB_SETSTATE, static_cast<WPARAM>(command), MAKELPARAM(next, 0));
}
