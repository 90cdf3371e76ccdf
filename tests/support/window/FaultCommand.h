#pragma once
// The command that only the window tests' build of the program (burrowlantern_faults.exe,
// FaultingMain.cpp) has: its handler writes through a null pointer.
namespace windowtest {

inline constexpr int kFaultCommand = 48990;

}  // namespace windowtest
