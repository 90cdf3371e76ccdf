/*
 * Ties dialog handles to DialogBase objects through a handle table. StaticDialogProc links the
 * object passed as the creation parameter on WM_INITDIALOG, then forwards each message to its
 * DialogProc inside Guarded. The link is dropped on WM_NCDESTROY, when ShowModal returns, or when
 * the object is destroyed. Modal dialogs are translated and mirrored inside the procedure,
 * modeless ones after creation. By default, members are loaded into controls at init and read back
 * on OK.
 */
#include "ui/DialogBase.h"

#include "ui/ExceptionGuard.h"
#include "ui/HandleTable.h"
#include "ui/Translation.h"

namespace {

HandleTable<DialogBase> gDialogs;

}  // namespace

// Removing here keeps a deleted object from being reached by the procedure of a dialog that is
// still open.
DialogBase::~DialogBase() { gDialogs.Remove(this); }

bool DialogBase::ShowModal(HWND owner) {
    modal_ = true;
    INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_), owner, StaticDialogProc,
                                     reinterpret_cast<LPARAM>(this));
    // DialogBoxParamW returns only once the dialog is gone, so the object is unlinked and its
    // handle cleared before the result is given.
    FinishDialog();
    return result == IDOK;
}

HWND DialogBase::CreateModeless(HWND owner) {
    modal_ = false;
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(template_), owner, StaticDialogProc,
                                     reinterpret_cast<LPARAM>(this));
    if (!dialog) return nullptr;
    TranslateDialog(dialog, template_);
    ApplyRightToLeft(dialog, kMirrorPositions | kMirrorChildren);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    return dialog;
}

INT_PTR DialogBase::OnCommand(int code, WPARAM command, LPARAM control) {
    // Code 0 is a menu or button click (BN_CLICKED is 0), so OK and Cancel are acted on only for
    // that notification.
    if (code == 0) {
        if (LOWORD(command) == IDOK) {
            // Members are read back from the controls only on OK; Cancel leaves them as they were.
            Exchange(Direction::FromControls);
            EndDialog(window_, IDOK);
        } else if (LOWORD(command) == IDCANCEL) {
            EndDialog(window_, IDCANCEL);
        }
    }
    // Clicks and edit changes let subclasses refresh dependent control states.
    if (code == 0 || code == EN_CHANGE) UpdateControls();
    return 0;
}

INT_PTR DialogBase::OnInitDialog() {
    Exchange(Direction::ToControls);
    UpdateControls();
    CenterWindow(window_);
    return 0;
}

INT_PTR DialogBase::Route(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NOTIFY: return OnNotify(static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam));
        case WM_INITDIALOG: return OnInitDialog();
        case WM_COMMAND: return OnCommand(HIWORD(wParam), wParam, lParam);
        default: return 0;
    }
}

void DialogBase::FinishDialog() {
    gDialogs.Remove(this);
    window_ = nullptr;
}

DialogBase* DialogBase::FromHandle(HWND dialog) { return gDialogs.Find(dialog); }

INT_PTR CALLBACK DialogBase::StaticDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (auto* object = reinterpret_cast<DialogBase*>(lParam)) {
            // A modeless dialog is translated by CreateModeless once it exists.
            if (object->modal_) TranslateDialog(dialog, object->template_);
            object->window_ = dialog;
            gDialogs.Add(object, dialog);
        }
    }
    // Messages before WM_INITDIALOG (WM_SETFONT …) find no object.
    DialogBase* object = gDialogs.Find(dialog);
    // FALSE lets the dialog manager do its default processing for messages that have no object.
    if (!object) return FALSE;
    INT_PTR result = 0;
    Guarded(dialog, [&] { result = object->DialogProc(message, wParam, lParam); });
    // Mirroring runs after the subclass's WM_INITDIALOG handler, so controls that handler filled
    // or placed are mirrored as they stand then.
    if (message == WM_INITDIALOG && object->modal_) ApplyRightToLeft(dialog, kMirrorPositions | kMirrorChildren);
    // A destroyed dialog never reaches its object again, whoever owns the object.
    if (message == WM_NCDESTROY) object->FinishDialog();
    return result;
}

// ---------------------------------------------------------------- binding

void DialogBase::BindCheck(int id, int& member, Direction direction) {
    if (direction == Direction::ToControls)
        SendItem(id, BM_SETCHECK, member ? BST_CHECKED : BST_UNCHECKED);
    else
        member = SendItem(id, BM_GETCHECK) == BST_CHECKED ? 1 : 0;
}

void DialogBase::BindText(int id, wchar_t* member, int capacity, Direction direction) {
    if (direction == Direction::ToControls) {
        SetDlgItemTextW(window_, id, member);
    } else {
        // Cleared first so that the member is an empty string if nothing is copied.
        member[0] = 0;
        GetDlgItemTextW(window_, id, member, capacity);
    }
}

void DialogBase::BindComboData(int id, int& member, Direction direction) {
    if (direction == Direction::ToControls) {
        int count = static_cast<int>(SendItem(id, CB_GETCOUNT));
        for (int i = 0; i < count; ++i) {
            if (static_cast<int>(SendItem(id, CB_GETITEMDATA, i)) == member) {
                SendItem(id, CB_SETCURSEL, i);
                return;
            }
        }
        return;  // no entry with that data: the selection stays
    }
    LRESULT selected = SendItem(id, CB_GETCURSEL);
    // With no item selected, the member becomes 0.
    member = selected == CB_ERR ? 0 : static_cast<int>(SendItem(id, CB_GETITEMDATA, selected));
}

void DialogBase::BindComboData16(int id, int& member, Direction direction) {
    BindComboData(id, member, direction);
    // Example: item data 0xFFFF becomes -1, and 0x12345 becomes 0x2345.
    if (direction == Direction::FromControls) member = static_cast<int16_t>(member & 0xFFFF);
}

void DialogBase::AddComboItem(int id, const wchar_t* text, LPARAM data) {
    LRESULT index = SendItem(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // CB_ADDSTRING answers a negative CB_ERR or CB_ERRSPACE on failure; no data is attached then.
    if (index >= 0) SendItem(id, CB_SETITEMDATA, index, data);
}
