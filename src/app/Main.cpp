// Program entry point: everything happens in the start-up sequence.
#include <windows.h>

#include "app/Startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return RunProgram(instance, GetCommandLineW(), showCommand);
}
