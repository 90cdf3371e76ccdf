#pragma once
// The program under test as a process of its own: a private copy in a fresh folder (its
// settings file and report live beside it), started with exact arguments, its windows
// found by class and process, and ended however the test ends.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempTree.h"

namespace windowtest {

// Polls the condition until it holds or the time is up; true when it held. Every wait of
// the driver is bounded by one of these.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD intervalMs = 20);

// A Unix path of the build as a Windows path on drive Z:.
std::wstring UnixToWindowsPath(const std::string& unixPath);
// The built program (PROGRAM_EXE).
std::wstring BuiltProgram();

// A top-level window of the process with the class (and the caption, when given).
HWND FindTopLevel(DWORD pid, const std::wstring& windowClass, const std::wstring* caption = nullptr,
                  bool visibleOnly = true);
std::vector<HWND> TopLevelWindows(DWORD pid, bool visibleOnly = true);
// SendMessage that gives up after the time limit (answer -1 then): a window of the program
// that hangs must not hang the test.
LRESULT SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs = 10000);
// WM_GETTEXT, which Wine passes between processes (GetWindowTextW does not for controls).
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);

// A dialog (class "#32770") of the process, such as a message box: caption and the texts
// of its static controls, in child order.
struct DialogSeen {
    HWND Window = nullptr;
    std::wstring Title;
    std::vector<std::wstring> Texts;
    std::wstring AllText() const;
};
std::vector<DialogSeen> DialogsOf(DWORD pid);
// Presses a button of a dialog as a click would (WM_COMMAND from the button).
void PressButton(HWND dialog, int id);

class Program {
public:
    // A copy of exeSource in a new folder of its own.
    explicit Program(const std::wstring& exeSource = BuiltProgram(), const std::wstring& windowClass = L"Burrowlantern");
    // A second instance of the same copy (same folder, same settings file).
    struct SameCopy {};
    Program(const Program& first, SameCopy);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::wstring& Folder() const { return folderPath_; }
    const std::wstring& Exe() const { return exe_; }
    std::wstring SettingsPath() const;  // the program's path with ".cfg" for its extension
    std::string ReadSettings() const;
    void WriteSettings(const std::string& bytes) const;

    // Starts "exe" arguments and waits until its top-level window of the class is visible.
    // False, with Failure() telling why, when it could not start, ended, or showed no
    // window in time. A running instance is ended first.
    bool Start(const std::wstring& arguments, DWORD timeoutMs = 30000);
    // Starts without waiting for a window (for runs that are meant to end by themselves).
    bool Launch(const std::wstring& arguments);
    // Runs the program to its end, for the unattended export: exit code, or ~0 on failure.
    DWORD RunToEnd(const std::wstring& arguments, DWORD timeoutMs = 120000);

    HWND Window() const { return window_; }
    HWND Control(int id) const;
    DWORD Pid() const { return pid_; }
    HANDLE Process() const { return process_; }
    const std::string& Failure() const { return failure_; }

    bool Running() const;
    // Waits for the process to end; its exit code goes to exitCode.
    bool WaitForExit(DWORD timeoutMs, DWORD* exitCode = nullptr);
    // Sends WM_CLOSE and waits for the end; false when it is still running.
    bool Close(DWORD timeoutMs = 15000, DWORD* exitCode = nullptr);
    // Ends the process at once (no-op when it is not running).
    void Kill();

    // Message boxes and other dialogs of this process.
    std::vector<DialogSeen> Dialogs() const { return DialogsOf(pid_); }
    bool WaitForDialog(const std::wstring& title, DialogSeen* seen, DWORD timeoutMs = 10000) const;

    // Sends a message and waits at most timeoutMs for the answer; false when the window
    // did not answer in time. Commands that open modal UI must be posted instead.
    bool Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr, DWORD timeoutMs = 10000) const;
    bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    bool Command(int id) const { return Post(WM_COMMAND, static_cast<WPARAM>(id), 0); }
    std::wstring Title() const { return WindowText(window_); }

private:
    bool CreateChild(const std::wstring& arguments);
    void CloseHandles();

    std::unique_ptr<testsupport::TempTree> folder_;  // none for a second instance
    std::wstring folderPath_;
    std::wstring exe_;
    std::wstring windowClass_;
    HANDLE job_ = nullptr;
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    HWND window_ = nullptr;
    std::string failure_;
};

}  // namespace windowtest
