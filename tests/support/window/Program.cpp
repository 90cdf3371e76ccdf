/*
 * Drives the program under test as a separate process. Program copies the executable into a
 * temporary folder and starts it suspended. It assigns the process to a kill-on-close job before
 * resuming it. For Start, it then polls that pid's top-level windows until one of the expected
 * class appears. Free helpers enumerate a process's top-level windows and dialogs and read their
 * text through time-limited sends, so a hung program costs only a timeout. Process and job handles
 * are released together by CloseHandles, which Kill, the destructor and every new start reach.
 */
#include "Program.h"

#include <algorithm>
#include <cstdio>

namespace windowtest {
namespace {

// Passed through the enumeration's LPARAM, the callback's only way to get the pid, the filter and
// the output vector.
struct WindowSearch {
    DWORD pid;
    bool visibleOnly;
    std::vector<HWND>* found;
};

// Returns TRUE each time so the enumeration covers every top-level window.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->pid && (!search->visibleOnly || IsWindowVisible(window))) search->found->push_back(window);
    return TRUE;
}

// EnumChildWindows also reports grandchildren, so the vector holds all descendants in enumeration
// order.
BOOL CALLBACK CollectChildren(HWND child, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
    return TRUE;
}

}  // namespace

// Checks once more when time runs out, so a condition that became true during the last sleep still
// counts. Example: timeout 100, interval 20 gives about six checks.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD intervalMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return condition();
        Sleep(intervalMs);
    }
}

// Each byte becomes the UTF-16 unit of the same value and each slash a backslash: "/tmp/b/p.exe"
// gives "Z:\tmp\b\p.exe".
std::wstring UnixToWindowsPath(const std::string& unixPath) {
    std::wstring path = L"Z:";
    for (char c : unixPath) path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return path;
}

std::wstring BuiltProgram() { return UnixToWindowsPath(PROGRAM_EXE); }

std::vector<HWND> TopLevelWindows(DWORD pid, bool visibleOnly) {
    std::vector<HWND> found;
    WindowSearch search{pid, visibleOnly, &found};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return found;
}

// Class names up to 255 characters; a failed call leaves the buffer zeroed, giving an empty
// string.
std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

LRESULT SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &answer)) return -1;
    return static_cast<LRESULT>(answer);
}

// Two bounded sends; SMTO_ABORTIFHUNG returns at once when the target is already hung. length + 1
// leaves room for the terminator. The result is cut to the smaller of copied and length, since the
// text can change between the calls.
std::wstring WindowText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return L"";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             5000, &copied))
        return L"";
    text.resize(std::min<size_t>(copied, length));
    return text;
}

// The first match in EnumWindows order, or nullptr when none matches.
HWND FindTopLevel(DWORD pid, const std::wstring& windowClass, const std::wstring* caption, bool visibleOnly) {
    for (HWND window : TopLevelWindows(pid, visibleOnly)) {
        if (ClassName(window) != windowClass) continue;
        if (caption && WindowText(window) != *caption) continue;
        return window;
    }
    return nullptr;
}

// Joins with newlines but adds none around empty texts: {"a", "", "b"} gives "a\nb".
std::wstring DialogSeen::AllText() const {
    std::wstring all;
    for (const auto& t : Texts) {
        if (!all.empty() && !t.empty()) all += L"\n";
        all += t;
    }
    return all;
}

std::vector<DialogSeen> DialogsOf(DWORD pid) {
    std::vector<DialogSeen> dialogs;
    for (HWND window : TopLevelWindows(pid, true)) {
        // #32770 is the system dialog class, the one message boxes use.
        if (ClassName(window) != L"#32770") continue;
        DialogSeen seen;
        seen.Window = window;
        seen.Title = WindowText(window);
        std::vector<HWND> children;
        EnumChildWindows(window, CollectChildren, reinterpret_cast<LPARAM>(&children));
        for (HWND child : children) {
            std::wstring cls = ClassName(child);
            // Only static controls count, compared without case; empty texts are dropped.
            if (_wcsicmp(cls.c_str(), L"Static") != 0) continue;
            std::wstring text = WindowText(child);
            if (!text.empty()) seen.Texts.push_back(text);
        }
        dialogs.push_back(seen);
    }
    return dialogs;
}

void PressButton(HWND dialog, int id) {
    // The button's own handle in lParam, as a click would send it; a message box that
    // has no such button (OK only) still takes IDOK and IDCANCEL.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// folderPath_ is read from folder_ in the initialiser list, which works because folder_ is
// declared first. A failed copy is only recorded in failure_; the object is still built.
Program::Program(const std::wstring& exeSource, const std::wstring& windowClass)
    : folder_(std::make_unique<testsupport::TempTree>()), folderPath_(folder_->Root()), windowClass_(windowClass) {
    size_t slash = exeSource.find_last_of(L"\\/");
    // Only the source's file name is kept: "C:\b\p.exe" becomes <folder>\p.exe.
    exe_ = folder_->Path(slash == std::wstring::npos ? exeSource : exeSource.substr(slash + 1));
    if (!CopyFileW(exeSource.c_str(), exe_.c_str(), FALSE))
        failure_ = "cannot copy the program: error " + std::to_string(GetLastError());
}

// Shares the first instance's folder, executable and class without holding a TempTree of its own.
Program::Program(const Program& first, SameCopy)
    : folderPath_(first.folderPath_), exe_(first.exe_), windowClass_(first.windowClass_) {}

Program::~Program() { Kill(); }

// Replaces the text after the last dot: "...\p.exe" gives "...\p.cfg".
std::wstring Program::SettingsPath() const {
    size_t dot = exe_.find_last_of(L'.');
    return (dot == std::wstring::npos ? exe_ : exe_.substr(0, dot)) + L".cfg";
}

std::string Program::ReadSettings() const { return testsupport::ReadFileBytes(SettingsPath()); }

void Program::WriteSettings(const std::string& bytes) const { testsupport::WriteFileBytes(SettingsPath(), bytes); }

// window_ is cleared too, since it belonged to the process being released.
void Program::CloseHandles() {
    if (process_) CloseHandle(process_);
    if (job_) CloseHandle(job_);  // kills whatever is left in the job
    process_ = nullptr;
    job_ = nullptr;
    window_ = nullptr;
}

// Any earlier run is killed first, so a Program holds at most one process at a time.
bool Program::CreateChild(const std::wstring& arguments) {
    Kill();
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    // An inheritable handle to NUL serves as all three standard handles (CreateProcessW below
    // inherits handles), so the child's console input and output go nowhere.
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul;
    std::wstring commandLine = L"\"" + exe_ + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    // The job ends the program (and anything it started) however the test ends.
    job_ = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job_) SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    PROCESS_INFORMATION pi{};
    bool started = false;
    // Under Wine a new process now and then dies in the loader before any of its own code
    // runs (ERROR_INTERNAL_ERROR); the program never started, so starting again is the same run.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        // Started suspended so the process is in the job before any of its code runs; a process it
        // started earlier would not be in the job.
        if (CreateProcessW(exe_.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                           folderPath_.c_str(), &si, &pi)) {
            started = true;
            break;
        }
        DWORD error = GetLastError();
        // Only ERROR_INTERNAL_ERROR is retried, waiting 100, 200, 300, 400 ms between the five
        // tries; any other error ends the loop with failure_ set.
        failure_ = "CreateProcess failed: error " + std::to_string(error);
        if (error != ERROR_INTERNAL_ERROR) break;
        Sleep(100 * attempt);
    }
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (!started) return false;
    // A success after retries clears the message the earlier tries left.
    failure_.clear();
    if (job_) AssignProcessToJobObject(job_, pi.hProcess);
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;
    return true;
}

bool Program::Launch(const std::wstring& arguments) { return CreateChild(arguments); }

bool Program::Start(const std::wstring& arguments, DWORD timeoutMs) {
    if (!CreateChild(arguments)) return false;
    bool ended = false;
    WaitUntil(
        [&] {
            window_ = FindTopLevel(pid_, windowClass_);
            ended = !Running();
            return window_ != nullptr || ended;
        },
        timeoutMs);
    if (window_) return true;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    failure_ = ended ? "the program ended with exit code " + std::to_string(code) + " before its window appeared"
                     : "no visible window of class \"" + testsupport::Narrow(windowClass_) + "\" within " +
                           std::to_string(timeoutMs) + " ms";
    return false;
}

DWORD Program::RunToEnd(const std::wstring& arguments, DWORD timeoutMs) {
    if (!CreateChild(arguments)) return ~0u;
    DWORD code = ~0u;
    // On timeout the process is killed, so a hung run never outlives the call.
    if (!WaitForExit(timeoutMs, &code)) {
        failure_ = "the program was still running after " + std::to_string(timeoutMs) + " ms";
        Kill();
        return ~0u;
    }
    return code;
}

HWND Program::Control(int id) const { return window_ ? GetDlgItem(window_, id) : nullptr; }

// A zero wait only tests whether the process object is signalled yet.
bool Program::Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool Program::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
    // False both without a process and on timeout; exitCode is then left untouched.
    if (!process_) return false;
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    if (exitCode) *exitCode = code;
    return true;
}

bool Program::Close(DWORD timeoutMs, DWORD* exitCode) {
    // A process that has already ended just reports its exit code; with no process at all this
    // returns false.
    if (!Running()) return WaitForExit(0, exitCode);
    // Posted, not sent, so a close that opens a confirmation dialog does not block the driver;
    // WaitForExit bounds the wait instead.
    PostMessageW(window_, WM_CLOSE, 0, 0);
    return WaitForExit(timeoutMs, exitCode);
}

void Program::Kill() {
    if (Running()) {
        // Waits up to 5 s for the termination to complete before the handles are closed.
        TerminateProcess(process_, 0xDEAD);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandles();
}

// Each poll rescans every dialog of the process and matches the title exactly; the first match is
// copied to seen.
bool Program::WaitForDialog(const std::wstring& title, DialogSeen* seen, DWORD timeoutMs) const {
    return WaitUntil(
        [&] {
            for (const auto& d : Dialogs()) {
                if (d.Title != title) continue;
                if (seen) *seen = d;
                return true;
            }
            return false;
        },
        timeoutMs);
}

// Unlike SendBounded, a timeout comes back as false, so a window's own answer of -1 stays
// distinguishable.
bool Program::Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, DWORD timeoutMs) const {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window_, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &answer)) return false;
    if (result) *result = static_cast<LRESULT>(answer);
    return true;
}

bool Program::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    return PostMessageW(window_, message, wParam, lParam) != FALSE;
}

}  // namespace windowtest
