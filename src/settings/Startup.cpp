/*
 * Defines RunProgram so that it ignores its arguments and returns exit code 0.
 */
#include "settings/Startup.h"

int RunProgram(HINSTANCE, const wchar_t*, int) { return 0; }
