#pragma once
// Runs the real program as a child process with an exact command line and captures what
// it writes to standard output and every message box it shows.
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

struct MessageBoxSeen {
    std::wstring Title;
    std::wstring Text;
};

struct RunResult {
    DWORD ExitCode = 0xFFFFFFFF;
    bool TimedOut = false;
    // Set when the child could not be started at all: the failing step and its error code.
    std::string StartFailure;
    std::string Stdout;
    std::string Stderr;
    std::vector<MessageBoxSeen> Boxes;
};

// The built program (PROGRAM_EXE) as a Windows path.
std::wstring BuiltProgram();

// A copy of the built program in its own folder, so that its settings file beside it
// belongs to the test alone; removed with the folder by the caller's TempTree.
std::wstring CopyProgramTo(const std::wstring& folder);

// Runs "exe" arguments (arguments exactly as given, nothing re-quoted) in the working
// folder. Standard output and error are pipes (with closedStdout, one that nobody reads:
// every write to it fails); standard input is the null device. A message box of the
// child is read and closed; a child still running after the timeout is ended and
// reported as timed out.
RunResult RunProgram(const std::wstring& exe, const std::wstring& arguments, const std::wstring& workingFolder,
                     DWORD timeoutMs = 60000, bool closedStdout = false);

// The value of a stored column state ("Columns", "SummaryColumns").
std::string ColumnState(int count, const std::vector<int>& shown);

// Whether message boxes can appear at all (Wine shows them only with a display).
bool BoxesCanAppear();

}  // namespace e2e
