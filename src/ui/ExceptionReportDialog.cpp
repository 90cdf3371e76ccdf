#include "ui/ExceptionReportDialog.h"

#include <cwchar>

#include "resources/resource.h"
#include "results/Format.h"
#include "ui/DialogBase.h"

namespace {

constexpr int kReportCapacity = 2048;

// Reads 128 bytes of this process at address and formats them; empty when they cannot
// be read (the stack or code address itself may be the fault).
std::wstring BytesAt(uintptr_t address, int groupSize) {
    uint8_t bytes[128];
    SIZE_T got = 0;
    if (!ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(address), bytes, sizeof(bytes), &got) ||
        got != sizeof(bytes))
        return L"";
    wchar_t text[kHexRowCapacity];
    FormatHexRow(bytes, groupSize, text);
    return text;
}

class ExceptionReportDialog : public DialogBase {
public:
    explicit ExceptionReportDialog(std::wstring text) : DialogBase(IDD_EXCEPTION_REPORT), text_(std::move(text)) {}
    int Answer() const { return answer_; }

    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The close box (and Alt+F4) leaves the report; it never ends the program.
        if (message == WM_CLOSE) {
            answer_ = kReportContinue;
            EndDialog(window_, IDOK);
            return TRUE;
        }
        return Route(message, wParam, lParam);
    }

    INT_PTR OnInitDialog() override {
        CenterWindow(window_);
        SetDlgItemTextW(window_, IDC_EXCEPTION_REPORT, text_.c_str());
        SetFocus(Item(IDC_EXCEPTION_REPORT));
        return FALSE;  // the focus is set
    }

    INT_PTR OnCommand(int code, WPARAM command, LPARAM control) override {
        if (code != BN_CLICKED) return 0;
        switch (LOWORD(command)) {
            case IDC_EXCEPTION_COPY:
                SendItem(IDC_EXCEPTION_REPORT, EM_SETSEL, 0, 65535);
                SendItem(IDC_EXCEPTION_REPORT, WM_COPY);
                SendItem(IDC_EXCEPTION_REPORT, EM_SETSEL, static_cast<WPARAM>(-1), 0);
                break;
            case IDOK:
                answer_ = kReportContinue;
                EndDialog(window_, IDOK);
                break;
            case IDCANCEL:
                // The dialog manager turns Escape into this button's command as well: a user
                // who only dismisses the report keeps the program and its results.
                answer_ = GetKeyState(VK_ESCAPE) < 0 ? kReportContinue : kReportTerminate;
                EndDialog(window_, answer_ == kReportTerminate ? IDCANCEL : IDOK);
                break;
            default:
                break;
        }
        return 0;
    }

private:
    std::wstring text_;
    // A dialog that could not be shown (no display) continues.
    int answer_ = kReportContinue;
};

}  // namespace

std::wstring ExceptionReportText(const CaughtException& caught) {
    if (!caught.Structured) {
        // A C++ exception has no record or registers of its own to show.
        std::wstring text = L"C++ exception: ";
        text += caught.What.empty() ? L"(no description)" : caught.What;
        text += L"\r\n";
        if (text.size() >= kReportCapacity) text.resize(kReportCapacity - 1);
        return text;
    }
    const CONTEXT& c = caught.Context;
    std::wstring module = ModuleNameAt(caught.Record.ExceptionAddress);
    std::wstring stack = BytesAt(c.Rsp, 4);
    std::wstring code = BytesAt(c.Rip, 0);
    using U = unsigned long long;
    // The 64-bit registers in full: 16 hex digits, four to a line.
    static wchar_t text[kReportCapacity];
    int n = swprintf(text, kReportCapacity,
                     L"Exception %8.8lX at address %16.16llX in module %ls\r\nRegisters: \r\n"
                     L"RAX=%16.16llX RBX=%16.16llX RCX=%16.16llX RDX=%16.16llX\r\n"
                     L"RSI=%16.16llX RDI=%16.16llX RBP=%16.16llX RSP=%16.16llX\r\n"
                     L"R8=%16.16llX R9=%16.16llX R10=%16.16llX R11=%16.16llX\r\n"
                     L"R12=%16.16llX R13=%16.16llX R14=%16.16llX R15=%16.16llX\r\n"
                     L"RIP=%16.16llX\r\nStack Data: %ls\r\nCode Data: %ls\r\n",
                     static_cast<unsigned long>(caught.Record.ExceptionCode),
                     static_cast<U>(reinterpret_cast<uintptr_t>(caught.Record.ExceptionAddress)), module.c_str(),
                     U(c.Rax), U(c.Rbx), U(c.Rcx), U(c.Rdx), U(c.Rsi), U(c.Rdi), U(c.Rbp), U(c.Rsp), U(c.R8),
                     U(c.R9), U(c.R10), U(c.R11), U(c.R12), U(c.R13), U(c.R14), U(c.R15), U(c.Rip), stack.c_str(),
                     code.c_str());
    // swprintf fails on a text that does not fit: keep what it wrote.
    if (n < 0) text[kReportCapacity - 1] = 0;
    return text;
}

int ReportException(HWND owner, const CaughtException& caught) {
    // The guard marks a report as open, so a fault in here is swallowed by this inner
    // guard (and by the dialog's own) instead of opening a second report or looping.
    int answer = kReportContinue;
    Guarded(owner, [&] {
        ExceptionReportDialog dialog(ExceptionReportText(caught));
        dialog.ShowModal(owner);
        answer = dialog.Answer();
    });
    return answer;
}
