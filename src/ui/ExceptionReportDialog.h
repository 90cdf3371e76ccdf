#pragma once
// The exception report (dialog 107): what faulted, where, with the registers and the
// bytes around the stack and the instruction pointer, in text the user can copy; the
// user continues or ends the program.
#include <windows.h>

#include <string>

#include "ui/ExceptionGuard.h"

// The report's text, at most 2,047 characters.
std::wstring ExceptionReportText(const CaughtException& caught);

// Shows the report modally, owned by owner; kReportContinue or kReportTerminate. The
// guard's default reporter.
int ReportException(HWND owner, const CaughtException& caught);
