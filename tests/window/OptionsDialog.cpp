/*
 * Drives the program's Search Options dialog from the test process by sending messages to its
 * controls. Every control is reached through Window(), which keeps the dialog handle in the
 * mutable window_. It looks the handle up again by process, dialog class and caption whenever the
 * cached one is null or no longer a window. Setters follow their change with the notice a user's
 * action would send, so the dialog reacts as it would to a user. Date and time pickers go through
 * a buffer allocated in the program's process. Click posts rather than sends, so a box the click
 * opens does not hold up the caller.
 */
#include "OptionsDialog.h"

#include <commctrl.h>

#include "RemoteControls.h"

namespace windowtest {

namespace {

// The caption that both lookups match. WaitShown passes true as FindTopLevel's last argument,
// while Window() passes false, so Window() also finds the dialog when it is hidden.
const std::wstring kCaption = L"Search Options";

}  // namespace

bool OptionsDialog::WaitShown(DWORD timeoutMs) {
    // Polls until a matching window exists, then also fills the cached handle through Window(). It
    // returns false when the wait times out or the second lookup fails.
    return WaitUntil([&] { return FindTopLevel(program_.Pid(), L"#32770", &kCaption, true) != nullptr; }, timeoutMs) &&
           Window() != nullptr;
}

HWND OptionsDialog::Window() const {
    // The cache is refreshed when it is empty or when the dialog was destroyed, so a recreated
    // dialog is found again. A null result is not kept and is looked up again on the next call.
    if (!window_ || !IsWindow(window_)) window_ = FindTopLevel(program_.Pid(), L"#32770", &kCaption, false);
    return window_;
}

LRESULT OptionsDialog::SendDialog(UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendBounded(Window(), message, wParam, lParam);
}

bool OptionsDialog::SetText(int id, const std::wstring& text) const {
    // WM_SETTEXT answers TRUE on success, so any other result, including that of a failed send,
    // gives false.
    return SendBounded(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) == TRUE;
}

std::wstring OptionsDialog::Text(int id) const { return WindowText(Control(id)); }

// The first entry whose item data equals datum wins. The result is false when none matches or the
// list is empty.
bool OptionsDialog::Choose(int id, int datum) const {
    HWND combo = Control(id);
    LRESULT count = SendBounded(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (SendBounded(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) != datum) continue;
        // CB_SETCURSEL returns the index it selected, so any other value means the selection did
        // not take.
        if (SendBounded(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0) != i) return false;
        // CB_SETCURSEL alone tells nobody; a user's choice sends this.
        SendDialog(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        return true;
    }
    return false;
}

int OptionsDialog::Chosen(int id) const {
    HWND combo = Control(id);
    LRESULT selected = SendBounded(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 (CB_ERR) with no selection, and that is passed on unchanged.
    if (selected < 0) return -1;
    return static_cast<int>(SendBounded(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
}

std::vector<std::wstring> OptionsDialog::Entries(int id) const {
    HWND combo = Control(id);
    std::vector<std::wstring> entries;
    LRESULT count = SendBounded(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = SendBounded(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // CB_ERR for an index, for example when the list shrank after the count was read, ends the
        // walk with the entries read so far.
        if (length < 0) break;
        // Marshalled by Wine: the buffer is this process's own.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        SendBounded(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length));
        entries.push_back(text);
    }
    return entries;
}

std::vector<LPARAM> OptionsDialog::EntryData(int id) const {
    HWND combo = Control(id);
    std::vector<LPARAM> data;
    LRESULT count = SendBounded(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) data.push_back(SendBounded(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    return data;
}

bool OptionsDialog::Check(int id, bool on) const {
    HWND box = Control(id);
    // BM_SETCHECK alone does not notify the dialog, so the BN_CLICKED notice follows it and the
    // dialog updates whatever depends on the box.
    SendBounded(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    SendDialog(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
    // Reads the state back, so false means the box did not end up in the asked state.
    return Checked(id) == on;
}

bool OptionsDialog::Checked(int id) const { return SendBounded(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool OptionsDialog::SetTime(int dateId, int timeId, const SYSTEMTIME& time) const {
    // The DTM messages carry a pointer that the program's process reads, so the SYSTEMTIME is
    // copied into memory allocated there.
    RemoteMemory memory(program_.Process(), sizeof(SYSTEMTIME));
    if (!memory.Valid() || !memory.Write(&time, sizeof(time))) return false;
    // Sets the date picker first, then the time picker, with the same value. A failure stops the
    // loop and can leave the date set but not the time.
    for (int id : {dateId, timeId}) {
        if (SendBounded(Control(id), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(memory.Address())) != TRUE)
            return false;
    }
    return true;
}

SYSTEMTIME OptionsDialog::Time(int pickerId) const {
    SYSTEMTIME time{};
    RemoteMemory memory(program_.Process(), sizeof(SYSTEMTIME));
    // The result stays zero-filled unless the picker answers GDT_VALID. A picker with no value, or
    // a failed allocation, therefore gives an all-zero SYSTEMTIME.
    if (memory.Valid() &&
        SendBounded(Control(pickerId), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(memory.Address())) == GDT_VALID)
        memory.Read(&time, sizeof(time));
    return time;
}

// True only means the message was queued, not that the dialog has handled it.
bool OptionsDialog::Click(int id) const {
    return PostMessageW(Window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(id))) !=
           FALSE;
}

}  // namespace windowtest
