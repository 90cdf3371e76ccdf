#include "app/Startup.h"

#include <ole2.h>

#include <memory>

#include "app/UnattendedExport.h"
#include "settings/CommandLine.h"
#include "settings/SearchOptions.h"
#include "ui/CommonControls.h"
#include "ui/MainWindow.h"

StartupHooks gStartupHooks;

int RunProgram(HINSTANCE instance, const wchar_t* commandLine, int showCommand) {
    if (!InitCommonControlClasses()) return 1;  // it has shown its message
    HRESULT ole = OleInitialize(nullptr);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    // The live record (the main window object owns it once there is one).
    auto options = std::make_unique<SearchOptions>();
    StringList arguments;
    SplitCommandLine(SkipProgramName(commandLine), arguments);

    if (FindArgument(arguments, L"/savelangfile") >= 0) {
        // The template holds the built-in texts, so no language file is loaded first.
        if (gStartupHooks.WriteLanguageTemplate) gStartupHooks.WriteLanguageTemplate();
    } else {
        if (gStartupHooks.LoadLanguageFile) gStartupHooks.LoadLanguageFile();
        bool done = FindArgument(arguments, L"/deleteregkey") >= 0;
        if (!done && arguments.Count() >= 1) done = RunUnattended(*options, arguments);
        // Otherwise the window: its creation loads the settings and applies the command line.
        if (!done) RunMainWindow(instance, *options, arguments, showCommand);
    }

    options.reset();
    if (SUCCEEDED(ole)) OleUninitialize();
    return 0;
}
