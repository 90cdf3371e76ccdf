#pragma once
// The program's runs without a window: exports and the Explorer copy.
#include "base/StringList.h"

struct SearchOptions;

// Runs an export ("/stext" and the other switches) or "/explorercopy" without any
// window; false when the command line asks for neither. An export that did not complete
// sets *exitCode to 1 (and writes its error to standard error).
bool RunUnattended(SearchOptions& options, const StringList& arguments, int* exitCode = nullptr);

// The export switches and their output format codes.
struct ExportSwitch {
    const wchar_t* Name;
    int Format;
};
extern const ExportSwitch kExportSwitches[7];
