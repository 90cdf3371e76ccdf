/*
 * Opens the system's modeless find dialog and records it in one file-scope handle, so a second
 * Open fails while that window still exists; Forget clears the handle only when it is this
 * object's dialog. RequestOf copies a notification's text, direction, whole-word and case flags
 * into a FindRequest.
 */
#include "ui/FindDialog.h"

#include <cwchar>

namespace {

HWND gOpenFindDialog = nullptr;

}  // namespace

bool FindDialog::Open(HWND owner) {
    // IsWindow lets a new dialog open when the recorded handle belongs to a window already
    // destroyed without Forget.
    if (gOpenFindDialog && IsWindow(gOpenFindDialog)) return false;
    find_ = FINDREPLACEW{};
    find_.lStructSize = sizeof(find_);
    find_.hwndOwner = owner;
    find_.Flags = FR_DOWN;
    find_.lpstrFindWhat = text_;
    find_.wFindWhatLen = 255;
    dialog_ = FindTextW(&find_);
    gOpenFindDialog = dialog_;
    return dialog_ != nullptr;
}

void FindDialog::Forget() {
    if (gOpenFindDialog == dialog_) gOpenFindDialog = nullptr;
    dialog_ = nullptr;
}

HWND FindDialog::OpenDialog() { return gOpenFindDialog; }

UINT FindDialog::Message() {
    static const UINT message = RegisterWindowMessageW(FINDMSGSTRINGW);
    return message;
}

FindRequest FindDialog::RequestOf(const FINDREPLACEW& find) {
    FindRequest request{};
    if (find.lpstrFindWhat) {
        size_t n = wcsnlen(find.lpstrFindWhat, 255);
        std::wmemcpy(request.Text, find.lpstrFindWhat, n);
        request.Text[n] = 0;
    }
    request.Down = (find.Flags & FR_DOWN) != 0;
    request.WholeWord = (find.Flags & FR_WHOLEWORD) != 0;
    request.MatchCase = (find.Flags & FR_MATCHCASE) != 0;
    return request;
}
