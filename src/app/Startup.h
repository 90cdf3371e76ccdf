#pragma once
#include <windows.h>

#include "base/StringList.h"

struct SearchOptions;
class FileResultsList;

// Steps of the start-up sequence that the clipboard and language parts supply.
// The program entry point fills them before RunProgram; an empty hook skips its step.
struct StartupHooks {
    // Puts every file of the list on the clipboard as an Explorer copy.
    int (*ExplorerCopy)(FileResultsList& files) = nullptr;  // the number of records left out
    // Writes the language template beside the program.
    void (*WriteLanguageTemplate)() = nullptr;
    // Loads the language file beside the program.
    void (*LoadLanguageFile)() = nullptr;
};
extern StartupHooks gStartupHooks;

// The start-up sequence; returns the process exit code. commandLine is the full command
// line, program name included.
int RunProgram(HINSTANCE instance, const wchar_t* commandLine, int showCommand);
