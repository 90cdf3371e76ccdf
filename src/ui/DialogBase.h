#pragma once
// The base of the program's dialogs, modal and modeless: one object per dialog handle,
// found by the static dialog procedure, which calls the object under the exception
// guard. Also the helpers that move values between controls and members.
#include <windows.h>

#include <cstdint>

enum class Direction { ToControls, FromControls };

class DialogBase {
public:
    explicit DialogBase(uint16_t templateId) : template_(templateId) {}
    virtual ~DialogBase();
    DialogBase(const DialogBase&) = delete;
    DialogBase& operator=(const DialogBase&) = delete;

    // --- Virtual operations, in slot order ---
    // Every message of the dialog; the base answers 0. Subclasses end with Route.
    virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) { return 0; }
    virtual void Exchange(Direction direction) {}
    // Runs the dialog modally; true when it ended with IDOK.
    virtual bool ShowModal(HWND owner);
    // Creates the dialog modeless (no owner for a window of its own) and shows it.
    virtual HWND CreateModeless(HWND owner);
    virtual INT_PTR OnCommand(int code, WPARAM command, LPARAM control);
    virtual INT_PTR OnInitDialog();
    virtual INT_PTR OnNotify(int controlId, NMHDR* header) { return 0; }
    virtual void UpdateControls() {}

    // WM_NOTIFY, WM_INITDIALOG and WM_COMMAND to their handlers; anything else answers 0.
    INT_PTR Route(UINT message, WPARAM wParam, LPARAM lParam);
    // The object is done: the dialog procedure no longer reaches it.
    void FinishDialog();

    static INT_PTR CALLBACK StaticDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static DialogBase* FromHandle(HWND dialog);

    HWND Handle() const { return window_; }
    uint16_t TemplateId() const { return template_; }

protected:
    // --- Control binding ---
    void BindCheck(int id, int& member, Direction direction);
    // member holds capacity units; at most capacity - 1 characters are read.
    void BindText(int id, wchar_t* member, int capacity, Direction direction);
    void BindComboData(int id, int& member, Direction direction);
    // From the controls the member keeps the item data's low 16 bits, sign-extended.
    void BindComboData16(int id, int& member, Direction direction);
    void AddComboItem(int id, const wchar_t* text, LPARAM data);
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    void EnableItem(int id, bool enable) { EnableWindow(Item(id), enable); }
    LRESULT SendItem(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendDlgItemMessageW(window_, id, message, wParam, lParam);
    }

    uint16_t template_;
    HWND window_ = nullptr;
    bool modal_ = false;
};

// Centres the window on its parent, or on the screen when it has none.
void CenterWindow(HWND window);
