#pragma once
// The program's file version text ("FileVersion" of its version resource).
#include <string>

std::wstring ProgramVersionText();
