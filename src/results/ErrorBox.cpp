/*
 * Turns system error codes into texts for the user. GetErrorText reads the system message table,
 * and for codes 2100 to 2999 also netmsg.dll. ErrorMessage puts that text into the translated
 * "Error %d: %s" format. ShowErrorBox hands the message to gErrorBoxHook when one is set, and
 * otherwise opens a message box. WriteErrorText writes one line to standard error. WaitCursor
 * shows the wait cursor for as long as it lives.
 */
#include "results/ErrorBox.h"

#include <windows.h>

#include "base/Handles.h"
#include "i18n/Strings.h"
#include "results/SafeFormat.h"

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
    // A text that would not fit the 1,024-unit buffer gives an empty string, not "Unknown Error".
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

namespace {

std::wstring ErrorMessage(unsigned long code) {
    std::wstring text = GetErrorText(code);
    const wchar_t* format = GetText(Text::ErrorCode);
    // An empty translation falls back to the built-in English format.
    if (!*format) format = L"Error %d: %s";
    return FillFormat(format, {static_cast<int>(code), text.c_str()});
}

}  // namespace

void ShowErrorBox(unsigned long code) {
    // Read first, before ErrorMessage makes calls that can overwrite the thread's last error.
    if (code == 0) code = GetLastError();
    std::wstring message = ErrorMessage(code);
    if (gErrorBoxHook) {
        gErrorBoxHook(code, message.c_str());
        return;
    }
    MessageBoxW(nullptr, message.c_str(), L"Error", MB_OK | MB_ICONWARNING);
}

void WriteErrorLine(unsigned long code) { WriteErrorText(ErrorMessage(code)); }

void WriteErrorText(std::wstring line) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (!error || error == INVALID_HANDLE_VALUE) return;
    // The system's texts end with a line break of their own.
    while (!line.empty() && (line.back() == L'\r' || line.back() == L'\n')) line.pop_back();
    line += L"\r\n";
    DWORD written, mode;
    // GetConsoleMode succeeds only on a console handle, and WriteConsoleW takes the UTF-16 text as
    // it is.
    if (GetConsoleMode(error, &mode)) {
        WriteConsoleW(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        return;
    }
    // Redirected: as a console program's text, in the ANSI code page.
    const int length = static_cast<int>(line.size());
    // The first call only measures the bytes needed, and the second fills a string of exactly that
    // size.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, line.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    std::string ansi(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, line.data(), length, ansi.data(), bytes, nullptr, nullptr);
    WriteFile(error, ansi.data(), static_cast<DWORD>(ansi.size()), &written, nullptr);
}

// SetCursor returns the cursor it replaced, which is kept so the destructor can restore it.
WaitCursor::WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}

WaitCursor::~WaitCursor() { SetCursor(static_cast<HCURSOR>(previous_)); }
