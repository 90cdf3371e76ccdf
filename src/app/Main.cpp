// Program entry point: everything happens in the start-up sequence.
#include <windows.h>

#include "app/Startup.h"
#include "ui/ClipboardTransfer.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    gStartupHooks.ExplorerCopy = ExplorerCopyAllRecords;
    return RunProgram(instance, GetCommandLineW(), showCommand);
}
