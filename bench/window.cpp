// The main window's search measured from another process, in one of two ways:
//
//   bench_window fill PROGRAM "ARGUMENTS"
//     Starts PROGRAM with a search on its command line ("/StartSearch"), waits until the
//     search has ended (the toolbar, disabled while a search runs, is enabled again) and
//     prints how long that took from the process start, the status text, how fast the
//     window answered a message from this process meanwhile, and the window process's
//     memory (bench/window.sh times the export of the same criteria around it).
//
//   bench_window search FOLDER [EXTRA ARGUMENTS...]   (the extra arguments go to both runs)
//     The window's search against the unattended export of the same criteria, in one run,
//     through the window tests' driver:
//      - the time from the start of "/StartSearch" until the status bar shows the end
//        status, against the time of the whole export run (ratio; target at most 1.5);
//      - while the window searches, how long a SendMessage from this process waits for an
//        answer (WM_NULL every few ms; 99th percentile, target at most 100 ms);
//      - the window process's memory after the search and again after many repaints and
//        scrolls through the whole list (it should grow with rows, not with repaints).
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "Program.h"
#include "RemoteControls.h"
#include "resources/resource.h"

using bench::NowMs;
using namespace windowtest;

namespace {

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t i = static_cast<size_t>(p / 100.0 * (values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// Memory of another process, in bytes. Wine answers for another process with the working
// set and the page-file usage (its anonymous resident memory) but leaves the private
// usage at 0, so the page-file usage stands for the private bytes.
struct Memory {
    size_t Private = 0;
    size_t WorkingSet = 0;
};

Memory MemoryOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process, &counters, sizeof(counters))) return {};
    return {counters.PagefileUsage, counters.WorkingSetSize};
}

// --- fill: the program as given, started and watched by hand ---

struct MainOf {
    DWORD pid;
    HWND window;
};

BOOL CALLBACK FindMain(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<MainOf*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t name[64];
    if (pid == search->pid && GetClassNameW(window, name, 64) && wcscmp(name, L"Burrowlantern") == 0) {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

int Fill(const wchar_t* programPath, const wchar_t* arguments) {
    std::wstring line = L"\"" + std::wstring(programPath) + L"\" " + arguments;
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION child{};
    double start = NowMs();
    if (!CreateProcessW(programPath, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        fwprintf(stderr, L"cannot start %ls: %lu\n", programPath, GetLastError());
        return 1;
    }
    KernelHandle process(child.hProcess), thread(child.hThread);
    MainOf search{child.dwProcessId, nullptr};
    while (!search.window && NowMs() - start < 30000) {
        EnumWindows(FindMain, reinterpret_cast<LPARAM>(&search));
        if (!search.window) Sleep(5);
    }
    if (!search.window) {
        fwprintf(stderr, L"no window\n");
        TerminateProcess(process.get(), 1);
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
    std::wstring text = ControlReader(process.get()).StatusText(status, 0);
    Memory memory = MemoryOf(process.get());
    PostMessageW(search.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.get(), 20000) != WAIT_OBJECT_0) TerminateProcess(process.get(), 1);

    double worst = answers.empty() ? 0 : *std::max_element(answers.begin(), answers.end());
    wprintf(L"ms=%.1f status=\"%ls\" answers=%zu p99=%.1f max=%.1f working_set_mb=%.1f private_mb=%.1f\n",
            end ? end - start : -1.0, text.c_str(), answers.size(), Percentile(answers, 99), worst,
            memory.WorkingSet / 1048576.0, memory.Private / 1048576.0);
    return end ? 0 : 1;
}

// --- search: the built program through the window tests' driver, against its export ---

bool IsEndStatus(const std::wstring& text) {
    static const std::wregex pattern(L"^[0-9]+ (files|Folders)(, [0-9]+ Selected)?$");
    return std::regex_match(text, pattern);
}

const char kSettings[] = "[General]\r\nUseMaxNumOfFiles=0\r\n";

int Search(const std::wstring& criteria) {
    // The unattended export of the same criteria: the whole process, start to end.
    Program exporter;
    exporter.WriteSettings(kSettings);
    std::wstring out = exporter.Folder() + L"\\export.csv";
    double e0 = NowMs();
    DWORD code = exporter.RunToEnd(L"/scomma \"" + out + L"\" " + criteria, 1800000);
    double exportMs = NowMs() - e0;
    if (code != 0) {
        printf("export failed: exit code %lu %s\n", code, exporter.Failure().c_str());
        return 1;
    }
    std::string csv = testsupport::ReadFileBytes(out);
    size_t exportRows = static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n'));

    // The window: from the start of the process until the status shows the end.
    Program program;
    program.WriteSettings(kSettings);
    double w0 = NowMs();
    if (!program.Start(L"/StartSearch " + criteria, 60000)) {
        printf("window did not start: %s\n", program.Failure().c_str());
        return 1;
    }
    double windowShownMs = NowMs() - w0;
    Memory atStart = MemoryOf(program.Process());
    HWND window = program.Window();
    HWND toolbar = program.Control(ID_TOOLBAR), status = program.Control(ID_STATUS_BAR);
    HWND list = program.Control(ID_FILE_LIST);

    std::atomic<bool> measuring{true};
    std::vector<double> latencies;
    std::thread prober([&] {
        while (measuring) {
            double t = NowMs();
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
            double took = NowMs() - t;
            if (measuring && !IsWindowEnabled(toolbar)) latencies.push_back(took);
            Sleep(5);
        }
    });
    ControlReader read(program.Process());
    bool sawSearching = false;
    double windowMs = 0;
    int rowsWhileSearching = 0, rowSamples = 0;
    for (;;) {
        bool searching = !IsWindowEnabled(toolbar);
        sawSearching |= searching;
        if (searching && ++rowSamples % 25 == 0) rowsWhileSearching = read.ItemCount(list);
        if (!searching && IsEndStatus(read.StatusText(status, 0))) {
            windowMs = NowMs() - w0;
            break;
        }
        if (!program.Running() || NowMs() - w0 > 1800000) {
            measuring = false;
            prober.join();
            printf("the window search did not end\n");
            return 1;
        }
        Sleep(20);
    }
    measuring = false;
    prober.join();
    int rows = read.ItemCount(list);
    std::wstring endStatus = read.StatusText(status, 0);

    // Memory: after the search, then after repaints and scrolls over every row.
    Memory afterSearch = MemoryOf(program.Process());
    for (int round = 0; round < 20; ++round) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(std::max(rows - 1, 0)), FALSE, SMTO_NORMAL,
                            30000, &ignored);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        SendMessageTimeoutW(list, LVM_ENSUREVISIBLE, 0, FALSE, SMTO_NORMAL, 30000, &ignored);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
    }
    Memory afterRepaints = MemoryOf(program.Process());
    program.Close(60000);

    printf("rows: export %zu, window %d (status \"%ls\"); %d rows were shown while the search still ran%s\n",
           exportRows, rows, endStatus.c_str(), rowsWhileSearching, sawSearching ? "" : " (searching never seen)");
    printf("export %.0f ms, window %.0f ms (shown after %.0f ms): ratio window/export %.2f (target <= 1.5)\n",
           exportMs, windowMs, windowShownMs, windowMs / exportMs);
    size_t slow = static_cast<size_t>(std::count_if(latencies.begin(), latencies.end(), [](double v) { return v > 100; }));
    printf("SendMessage while searching: %zu samples, median %.1f ms, p99 %.1f ms (target <= 100), max %.1f ms, "
           "%zu above 100 ms\n",
           latencies.size(), Percentile(latencies, 50), Percentile(latencies, 99),
           latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()), slow);
    const size_t kb = 1024;
    auto perRow = [&](size_t later, size_t earlier) {
        return rows ? (static_cast<double>(later / kb) - static_cast<double>(earlier / kb)) / rows : 0.0;
    };
    printf("private memory: when the window appeared %zu KB, after the search %zu KB (%.2f KB per row), after 20 "
           "rounds of repaints and scrolls over every row %zu KB (%+lld KB)\n",
           atStart.Private / kb, afterSearch.Private / kb, perRow(afterSearch.Private, atStart.Private),
           afterRepaints.Private / kb,
           static_cast<long long>(afterRepaints.Private / kb) - static_cast<long long>(afterSearch.Private / kb));
    printf("working set: %zu KB, %zu KB, %zu KB\n", atStart.WorkingSet / kb, afterSearch.WorkingSet / kb,
           afterRepaints.WorkingSet / kb);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"fill" && argc == 4) return Fill(argv[2], argv[3]);
    if (mode == L"search" && argc >= 3) {
        std::wstring criteria = L"/BaseFolder \"" + std::wstring(argv[2]) + L"\"";
        for (int i = 3; i < argc; ++i) criteria += L" " + std::wstring(argv[i]);
        return Search(criteria);
    }
    fwprintf(stderr, L"usage: bench_window fill PROGRAM \"ARGUMENTS\"\n"
                     L"       bench_window search FOLDER [ARGUMENTS...]\n");
    return 2;
}
