#pragma once
#include <windows.h>

// The start-up sequence; returns the process exit code.
int RunProgram(HINSTANCE instance, const wchar_t* commandLine, int showCommand);
