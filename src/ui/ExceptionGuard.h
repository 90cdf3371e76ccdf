#pragma once
// The guard around every window and dialog procedure: a fault inside a handler (an
// access violation, a division by zero … or a C++ exception) is caught at the procedure
// boundary and reported; the user continues or ends the program.
#include <windows.h>

#include <string>
#include <type_traits>

struct CaughtException {
    bool Structured = false;  // a processor or system exception; else a C++ exception
    EXCEPTION_RECORD Record{};
    CONTEXT Context{};
    std::wstring What;  // the C++ exception's own text, when it has one
};

// The user's answers to a report.
enum : int { kReportContinue = 1, kReportTerminate = 2 };

// Shows the report for a caught exception, owned by owner, and returns the user's answer.
// Tests replace it; the default is the exception report dialog.
using ExceptionReporter = int (*)(HWND owner, const CaughtException& caught);
extern ExceptionReporter gExceptionReporter;

// The file name (no folder) of the module that holds the address, or "{Unknown}".
std::wstring ModuleNameAt(const void* address);

// A one-line description: code, address and module, or the C++ exception's text.
std::wstring DescribeException(const CaughtException& caught);

// Runs call(context) under the guard. Returns true when it finished normally; false when
// it raised an exception, which has then been reported (at most one report is open at a
// time: an exception while one is open is caught silently). A Terminate answer ends the
// process with exit code 1 before this returns.
bool RunGuarded(HWND owner, void (*call)(void*), void* context);

template <typename Function>
bool Guarded(HWND owner, Function&& function) {
    using F = std::remove_reference_t<Function>;
    return RunGuarded(owner, [](void* f) { (*static_cast<F*>(f))(); }, const_cast<void*>(static_cast<const void*>(&function)));
}
