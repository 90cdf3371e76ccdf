// The program as the window tests build it for fault cases: the shipped start-up with one
// command more, whose handler faults on purpose. Only this executable serves it; the
// shipped program's entry point never sets the hook.
#include <windows.h>

#include "FaultCommand.h"
#include "app/Startup.h"
#include "ui/MainWindow.h"

namespace {

void FaultingCommand(HWND, int command) {
    if (command == windowtest::kFaultCommand) *static_cast<volatile int*>(nullptr) = 0x2BAD;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    gTestOnlyCommand = FaultingCommand;
    return RunProgram(instance, GetCommandLineW(), showCommand);
}
