// Starts the program with a search on its command line ("/StartSearch"), waits until the
// search has ended (the toolbar, disabled while a search runs, is enabled again) and
// prints how long that took from the process start, the status text, how fast the window
// answered a message from this process meanwhile, and the window process's memory.
//   bench_window_fill.exe PROGRAM "ARGUMENTS"
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1000.0 / frequency.QuadPart;
}

struct Search {
    DWORD pid;
    HWND window;
};

BOOL CALLBACK FindMain(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t name[64];
    if (pid == search->pid && GetClassNameW(window, name, 64) && wcscmp(name, L"Burrowlantern") == 0) {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

// Part 0 of another process's status bar: the text travels through that process's memory.
std::wstring StatusText(HANDLE process, HWND status) {
    void* remote = VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return L"?";
    DWORD_PTR length = 0;
    SendMessageTimeoutW(status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000, &length);
    wchar_t text[2048] = {};
    SIZE_T read = 0;
    ReadProcessMemory(process, remote, text, sizeof(text) - sizeof(wchar_t), &read);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fwprintf(stderr, L"usage: bench_window_fill PROGRAM \"ARGUMENTS\"\n");
        return 2;
    }
    std::wstring line = L"\"" + std::wstring(argv[1]) + L"\" " + argv[2];
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION child{};
    double start = NowMs();
    if (!CreateProcessW(argv[1], line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        fwprintf(stderr, L"cannot start %ls: %lu\n", argv[1], GetLastError());
        return 1;
    }
    Search search{child.dwProcessId, nullptr};
    while (!search.window && NowMs() - start < 30000) {
        EnumWindows(FindMain, reinterpret_cast<LPARAM>(&search));
        if (!search.window) Sleep(5);
    }
    if (!search.window) {
        fwprintf(stderr, L"no window\n");
        TerminateProcess(child.hProcess, 1);
        return 1;
    }
    // The window is listed as soon as it exists, before its creation made its children.
    HWND toolbar = nullptr, status = nullptr;
    while ((!toolbar || !status) && NowMs() - start < 30000) {
        toolbar = FindWindowExW(search.window, nullptr, TOOLBARCLASSNAMEW, nullptr);
        status = FindWindowExW(search.window, nullptr, STATUSCLASSNAMEW, nullptr);
        if (!toolbar || !status) Sleep(1);
    }

    // The search has ended when the toolbar, disabled while it runs, is enabled again.
    std::vector<double> answers;
    bool started = false;
    double end = 0;
    while (NowMs() - start < 600000) {
        double before = NowMs();
        DWORD_PTR result;
        SendMessageTimeoutW(search.window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
        double answered = NowMs();
        bool enabled = IsWindowEnabled(toolbar) != 0;
        if (!enabled) started = true;
        if (started) answers.push_back(answered - before);
        if (started && enabled) {
            end = answered;
            break;
        }
        // Long enough that the program is not kept from working, short enough to see it.
        Sleep(started ? 20 : 1);
    }
    std::wstring text = StatusText(child.hProcess, status);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(child.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory));
    PostMessageW(search.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(child.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);

    std::sort(answers.begin(), answers.end());
    double p99 = answers.empty() ? 0 : answers[std::min(answers.size() - 1, answers.size() * 99 / 100)];
    double worst = answers.empty() ? 0 : answers.back();
    wprintf(L"ms=%.1f status=\"%ls\" answers=%zu p99=%.1f max=%.1f working_set_mb=%.1f private_mb=%.1f\n",
            end ? end - start : -1.0, text.c_str(), answers.size(), p99, worst, memory.WorkingSetSize / 1048576.0,
            memory.PagefileUsage / 1048576.0);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return end ? 0 : 1;
}
