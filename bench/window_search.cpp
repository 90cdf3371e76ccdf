// The window's search against the unattended export of the same criteria, in one run:
//  - the time from the start of "/StartSearch" until the status bar shows the end status,
//    against the time of the whole export run (ratio; target at most 1.5);
//  - while the window searches, how long a SendMessage from this process waits for an
//    answer (WM_NULL every few ms; 99th percentile, target at most 100 ms);
//  - the window process's memory after the search and again after many repaints and
//    scrolls through the whole list (it should grow with rows, not with repaints).
//   bench_window_search FOLDER [EXTRA ARGUMENTS…]   (the extra arguments go to both runs)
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

#include "Program.h"
#include "RemoteControls.h"
#include "resources/resource.h"

using namespace windowtest;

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

bool IsEndStatus(const std::wstring& text) {
    static const std::wregex pattern(L"^[0-9]+ (files|Folders)(, [0-9]+ Selected)?$");
    return std::regex_match(text, pattern);
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t i = static_cast<size_t>(p / 100.0 * (values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// Memory of another process, in KB. Wine answers for another process with the working
// set and the page-file usage (its anonymous resident memory) but leaves the private
// usage at 0, so the page-file usage stands for the private bytes.
struct MemoryKb {
    size_t Private = 0;
    size_t WorkingSet = 0;
};

MemoryKb MemoryOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process, &counters, sizeof(counters))) return {};
    return {counters.PagefileUsage / 1024, counters.WorkingSetSize / 1024};
}

const char kSettings[] = "[General]\r\nUseMaxNumOfFiles=0\r\n";

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: bench_window_search FOLDER [ARGUMENTS...]\n");
        return 2;
    }
    std::wstring criteria = L"/BaseFolder \"" + std::wstring(argv[1]) + L"\"";
    for (int i = 2; i < argc; ++i) criteria += L" " + std::wstring(argv[i]);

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
    MemoryKb atStart = MemoryOf(program.Process());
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
    MemoryKb afterSearch = MemoryOf(program.Process());
    for (int round = 0; round < 20; ++round) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(std::max(rows - 1, 0)), FALSE, SMTO_NORMAL,
                            30000, &ignored);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        SendMessageTimeoutW(list, LVM_ENSUREVISIBLE, 0, FALSE, SMTO_NORMAL, 30000, &ignored);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
    }
    MemoryKb afterRepaints = MemoryOf(program.Process());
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
    auto perRow = [&](size_t later, size_t earlier) {
        return rows ? (static_cast<double>(later) - static_cast<double>(earlier)) / rows : 0.0;
    };
    printf("private memory: when the window appeared %zu KB, after the search %zu KB (%.2f KB per row), after 20 "
           "rounds of repaints and scrolls over every row %zu KB (%+lld KB)\n",
           atStart.Private, afterSearch.Private, perRow(afterSearch.Private, atStart.Private), afterRepaints.Private,
           static_cast<long long>(afterRepaints.Private) - static_cast<long long>(afterSearch.Private));
    printf("working set: %zu KB, %zu KB, %zu KB\n", atStart.WorkingSet, afterSearch.WorkingSet,
           afterRepaints.WorkingSet);
    return 0;
}
