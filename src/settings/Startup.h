#pragma once
#include <windows.h>

#include "engine/StringList.h"

struct SearchOptions;
class FileResultsList;

// Steps of the start-up sequence that the window, clipboard and language parts supply.
// The program entry point fills them before RunProgram; an empty hook skips its step.
struct StartupHooks {
    // Creates the main window (which loads the settings and applies the command line),
    // runs the message loop and returns when it ends.
    void (*RunMainWindow)(HINSTANCE instance, SearchOptions& options, const StringList& arguments,
                          int showCommand) = nullptr;
    // Puts every file of the list on the clipboard as an Explorer copy.
    void (*ExplorerCopy)(FileResultsList& files) = nullptr;
    // Writes the language template beside the program.
    void (*WriteLanguageTemplate)() = nullptr;
    // Loads the language file beside the program.
    void (*LoadLanguageFile)() = nullptr;
};
extern StartupHooks gStartupHooks;

// The start-up sequence; returns the process exit code. commandLine is the full command
// line, program name included.
int RunProgram(HINSTANCE instance, const wchar_t* commandLine, int showCommand);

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
