#pragma once
// The system's modeless find dialog over a results list. Only one is open at a time in
// the program; its notifications arrive at the owner as the registered find message.
#include <windows.h>
#include <commdlg.h>

#include "results/ResultsView.h"

class FindDialog {
public:
    // Opens the dialog owned by owner, searching down; false (and nothing happens) when
    // a find dialog is open already.
    bool Open(HWND owner);
    // The dialog reported that it closes.
    void Forget();
    HWND Handle() const { return dialog_; }

    // The dialog of the program that is open, or null.
    static HWND OpenDialog();
    // The message the dialog sends its owner ("commdlg_FindReplace").
    static UINT Message();
    // The request a find notification carries.
    static FindRequest RequestOf(const FINDREPLACEW& find);

private:
    FINDREPLACEW find_{};
    wchar_t text_[256] = {};
    HWND dialog_ = nullptr;
};
