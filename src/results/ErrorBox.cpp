#include "results/ErrorBox.h"

#include <windows.h>

#include "i18n/Strings.h"
#include "results/SafeFormat.h"
#include "settings/Handles.h"

ErrorBoxHook gErrorBoxHook = nullptr;

namespace {

constexpr int kErrorTextCapacity = 1024;

// FormatMessageW into a 1,024-unit buffer; the length of the text, 0 when there is none
// or when it does not fit.
DWORD LookUpMessage(DWORD flags, HMODULE module, DWORD code, wchar_t* out) {
    return FormatMessageW(flags | FORMAT_MESSAGE_IGNORE_INSERTS, module, code,
                          MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), out, kErrorTextCapacity, nullptr);
}

}  // namespace

std::wstring GetErrorText(unsigned long code) {
    wchar_t text[kErrorTextCapacity];
    text[0] = 0;
    DWORD length = LookUpMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, text);
    if (length == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) return std::wstring();
    if (length == 0 && code >= 2100 && code <= 2999) {
        // Network errors (NERR_*) live in their own message table.
        ModuleHandle netmsg{LoadLibraryExW(L"netmsg.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE)};
        if (netmsg) {
            length = LookUpMessage(FORMAT_MESSAGE_FROM_HMODULE, netmsg.get(), code, text);
            if (length == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) return std::wstring();
        }
    }
    if (length == 0) return L"Unknown Error";
    return std::wstring(text, length);
}

void ShowErrorBox(unsigned long code) {
    if (code == 0) code = GetLastError();
    std::wstring text = GetErrorText(code);
    const wchar_t* format = GetText(29);
    if (!*format) format = L"Error %d: %s";
    std::wstring message = FillFormat(format, {static_cast<int>(code), text.c_str()});
    if (gErrorBoxHook) {
        gErrorBoxHook(code, message.c_str());
        return;
    }
    MessageBoxW(nullptr, message.c_str(), L"Error", MB_OK | MB_ICONWARNING);
}

WaitCursor::WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}

WaitCursor::~WaitCursor() { SetCursor(static_cast<HCURSOR>(previous_)); }
