#include "app/Startup.h"

#include <memory>

#include "app/UnattendedExport.h"
#include "base/Handles.h"
#include "i18n/LanguageFile.h"
#include "settings/CommandLine.h"
#include "settings/SearchOptions.h"
#include "ui/CommonControls.h"
#include "ui/LanguageTemplate.h"
#include "ui/MainWindow.h"

namespace {

void WriteTemplateBesideProgram() { WriteLanguageTemplate(GetModuleHandleW(nullptr), LanguageFilePath().c_str()); }
void LoadLanguageBesideProgram() { LoadLanguage(); }

}  // namespace

StartupHooks gStartupHooks{.WriteLanguageTemplate = WriteTemplateBesideProgram,
                           .LoadLanguageFile = LoadLanguageBesideProgram};

int RunProgram(HINSTANCE instance, const wchar_t* commandLine, int showCommand) {
    if (!InitCommonControlClasses()) return 1;  // it has shown its message
    OleSession ole;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    // The live record (the main window object owns it once there is one).
    auto options = std::make_unique<SearchOptions>();
    StringList arguments;
    SplitCommandLine(SkipProgramName(commandLine), arguments);
    int exitCode = 0;

    if (FindArgument(arguments, L"/savelangfile") >= 0) {
        // The template holds the built-in texts, so no language file is loaded first.
        if (gStartupHooks.WriteLanguageTemplate) gStartupHooks.WriteLanguageTemplate();
    } else {
        if (gStartupHooks.LoadLanguageFile) gStartupHooks.LoadLanguageFile();
        // "/deleteregkey" ends the program here: no window, no settings file read or
        // written, and the folder verb left as it is.
        bool done = FindArgument(arguments, L"/deleteregkey") >= 0;
        if (!done && arguments.Count() >= 1) done = RunUnattended(*options, arguments, &exitCode);
        // Otherwise the window: its creation loads the settings and applies the command line.
        if (!done) RunMainWindow(instance, *options, arguments, showCommand);
    }

    options.reset();
    return exitCode;
}
