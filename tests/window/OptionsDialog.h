#pragma once
// The program's Search Options dialog as the tests drive it from outside: texts through
// WM_SETTEXT and WM_GETTEXT, lists by item data with the selection-change notice a user's
// choice sends, check boxes with the click notice, and the date and time pickers through
// the program's memory (their messages carry pointers Wine does not pass on).
#include <windows.h>

#include <string>
#include <vector>

#include "Program.h"

namespace windowtest {

class OptionsDialog {
public:
    explicit OptionsDialog(const Program& program) : program_(program) {}

    // Waits until the dialog is shown; false when it did not appear in time.
    bool WaitShown(DWORD timeoutMs = 15000);
    // The dialog's window, shown or hidden (null before it was first created).
    HWND Window() const;
    HWND Control(int id) const { return GetDlgItem(Window(), id); }

    bool SetText(int id, const std::wstring& text) const;
    std::wstring Text(int id) const;
    // Selects the entry with that item data and tells the dialog, as a choice by the user.
    bool Choose(int id, int datum) const;
    // The item data of the selected entry; -1 when nothing is selected.
    int Chosen(int id) const;
    // The entries of a combo box's list, in order.
    std::vector<std::wstring> Entries(int id) const;
    std::vector<LPARAM> EntryData(int id) const;
    bool Check(int id, bool on) const;
    bool Checked(int id) const;
    // Both pickers of a bound (date and time picker) to the same calendar value.
    bool SetTime(int dateId, int timeId, const SYSTEMTIME& time) const;
    SYSTEMTIME Time(int pickerId) const;
    // A button click as its notice to the dialog, posted (Start Search may open a box).
    bool Click(int id) const;
    bool Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
    bool Visible(int id) const { return IsWindowVisible(Control(id)) != FALSE; }

private:
    LRESULT SendDialog(UINT message, WPARAM wParam, LPARAM lParam) const;
    const Program& program_;
    mutable HWND window_ = nullptr;
};

}  // namespace windowtest
