#include "ProgramRunner.h"

#include <algorithm>
#include <cstdio>

#include "base/Handles.h"

namespace e2e {
namespace {

struct BoxSearch {
    DWORD pid;
    std::vector<MessageBoxSeen>* boxes;
    std::vector<HWND> closed;  // a box stays visible for a moment after it was told to close
};

// Message boxes are dialogs of class "#32770"; their text is the static control 0xFFFF.
BOOL CALLBACK CloseChildBoxes(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<BoxSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (wcscmp(cls, L"#32770") != 0) return TRUE;
    if (std::find(search->closed.begin(), search->closed.end(), hwnd) != search->closed.end()) return TRUE;
    search->closed.push_back(hwnd);
    MessageBoxSeen seen;
    wchar_t text[2048] = {};
    GetWindowTextW(hwnd, text, 2048);
    seen.Title = text;
    text[0] = 0;
    GetDlgItemTextW(hwnd, 0xFFFF, text, 2048);
    seen.Text = text;
    search->boxes->push_back(seen);
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

}  // namespace

// A stored column state: the given Ids visible (width 100) in that order, the rest hidden.
std::string ColumnState(int count, const std::vector<int>& shown) {
    std::string value;
    char byte[4];
    for (int id = 0; id < count; ++id) {
        int width = 0, position = id;
        for (size_t p = 0; p < shown.size(); ++p)
            if (shown[p] == id) width = 100, position = static_cast<int>(p);
        for (int v : {width & 0xFF, width >> 8, position & 0xFF, position >> 8}) {
            snprintf(byte, sizeof byte, "%02X", v);
            if (!value.empty()) value += ' ';
            value += byte;
        }
    }
    return value;
}

std::wstring BuiltProgram() {
    std::string unixPath = PROGRAM_EXE;
    std::wstring path = L"Z:";
    for (char c : unixPath) path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return path;
}

std::wstring CopyProgramTo(const std::wstring& folder) {
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring exe = folder + L"\\burrowlantern.exe";
    CopyFileW(BuiltProgram().c_str(), exe.c_str(), FALSE);
    return exe;
}

bool BoxesCanAppear() {
    wchar_t display[256];
    return GetEnvironmentVariableW(L"DISPLAY", display, 256) > 0;
}

RunResult RunProgram(const std::wstring& exe, const std::wstring& arguments, const std::wstring& workingFolder,
                     DWORD timeoutMs, bool closedStdout) {
    RunResult result;
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    KernelHandle readEnd, writeEnd, errorReadEnd, errorWriteEnd;
    if (!CreatePipe(readEnd.Put(), writeEnd.Put(), &inherit, 1 << 20) ||
        !CreatePipe(errorReadEnd.Put(), errorWriteEnd.Put(), &inherit, 1 << 16)) {
        result.StartFailure = "CreatePipe: " + std::to_string(GetLastError());
        return result;
    }
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errorReadEnd.get(), HANDLE_FLAG_INHERIT, 0);
    if (closedStdout) readEnd.reset();
    KernelHandle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul.get();
    si.hStdOutput = writeEnd.get();
    si.hStdError = errorWriteEnd.get();
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    PROCESS_INFORMATION pi{};
    // The job ends the child (and anything it started) however the test ends.
    KernelHandle job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job) SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    // Under Wine a new process now and then dies in the loader before any of its own code
    // runs, and CreateProcess reports ERROR_INTERNAL_ERROR; the program never started, so
    // starting it again is the same run.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                           workingFolder.c_str(), &si, &pi))
            break;
        DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == 5) {
            result.StartFailure = "CreateProcess: " + std::to_string(error) + " after " + std::to_string(attempt) +
                                  " attempt(s)";
            return result;
        }
        std::fprintf(stderr, "note: the program did not start (error %lu); starting it again\n", error);
        Sleep(100 * attempt);
    }
    KernelHandle process(pi.hProcess), thread(pi.hThread);
    if (job) AssignProcessToJobObject(job.get(), process.get());
    ResumeThread(thread.get());
    writeEnd.reset();  // only the child holds the write ends now
    errorWriteEnd.reset();

    // Polling instead of reading to the end: a helper process that Wine starts on the
    // child's behalf may inherit the pipe and keep it open after the child is gone.
    DWORD start = GetTickCount();
    BoxSearch search{pi.dwProcessId, &result.Boxes, {}};
    std::vector<char> chunk(1 << 16);
    auto drain = [&chunk](const KernelHandle& pipe, std::string& into) {
        DWORD avail = 0;
        while (pipe && PeekNamedPipe(pipe.get(), nullptr, 0, nullptr, &avail, nullptr) && avail > 0) {
            DWORD got = 0;
            DWORD want = std::min<DWORD>(avail, static_cast<DWORD>(chunk.size()));
            if (!ReadFile(pipe.get(), chunk.data(), want, &got, nullptr) || got == 0) break;
            into.append(chunk.data(), got);
        }
    };
    for (;;) {
        drain(readEnd, result.Stdout);
        drain(errorReadEnd, result.Stderr);
        if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) {
            // Drain what the child wrote just before it ended.
            drain(readEnd, result.Stdout);
            drain(errorReadEnd, result.Stderr);
            break;
        }
        EnumWindows(CloseChildBoxes, reinterpret_cast<LPARAM>(&search));
        if (GetTickCount() - start > timeoutMs) {
            result.TimedOut = true;
            TerminateProcess(process.get(), 0xDEAD);
            WaitForSingleObject(process.get(), 5000);
            break;
        }
        WaitForSingleObject(process.get(), 5);
    }
    if (!GetExitCodeProcess(process.get(), &result.ExitCode))
        result.StartFailure = "GetExitCodeProcess: " + std::to_string(GetLastError());
    return result;
}

}  // namespace e2e
