// A display preference toggled on a window that lists 100,000 files, against making every
// text of those rows once by hand.
//  - toggle: the command sent to the window (Show Time In GMT, then a File Size Unit) until
//    the list has repainted what it shows and the window answers again (median of rounds);
//  - by hand: in this process, every visible column's text of 100,000 rows of the same kind,
//    each made once and copied out: the least any re-texting of the whole list costs.
// The ratio toggle / by hand stays far below 1 when a toggle re-texts at most once (only
// the rows on screen are asked for their texts).
//   bench_window_prefs FOLDER   (a tree of 100,000 files; bench/window_prefs.sh makes it)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "Program.h"
#include "RemoteControls.h"
#include "resources/resource.h"
#include "results/FileResultsList.h"
#include "settings/SearchOptions.h"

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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool IsEndStatus(const std::wstring& text) {
    static const std::wregex pattern(L"^[0-9]+ files(, [0-9]+ Selected)?$");
    return std::regex_match(text, pattern);
}

// Every visible text of rows like the window's, made once: 1,000 folders of 100 files.
double TextsByHandMs(int rows, int fileSizeUnit, int gmt) {
    SearchOptions options;
    options.FileSizeUnit = fileSizeUnit;
    options.ShowTimeInGMT = gmt;
    FileResultsList list;
    list.Construct(nullptr, 0);
    for (int f = 0; f < rows / 100; ++f)
        list.Folders.Append((L"Z:\\bench\\out\\window-search-tree\\folder" + std::to_wstring(1000 + f)).c_str());
    FileRecord row;
    std::memset(&row, 0, sizeof(row));
    row.OwnerIndex = -1;
    row.ContentIndex = -1;
    row.Attributes = FILE_ATTRIBUTE_ARCHIVE;
    for (int i = 0; i < rows; ++i) {
        swprintf(row.Name, kPathCapacity, L"file%d.dat", 10000 + i % 100);
        row.FolderIndex = i / 100;
        row.LastWriteTime = row.CreationTime = row.LastAccessTime = 133500000000000000ull + i * 10000000ull;
        if (!list.AddRow(&row)) return 0;
    }
    std::vector<int> columns = list.VisibleColumns();
    std::vector<wchar_t> scratch(kScratchUnits);
    std::wstring cell;
    size_t total = 0;
    double t0 = NowMs();
    for (int i = 0; i < list.StoredCount(); ++i) {
        const RowHeader& r = *list.StoredRow(i);
        for (int id : columns) {
            cell = list.ColumnText(r, id, scratch.data());
            total += cell.size();
        }
    }
    double ms = NowMs() - t0;
    if (total == 0) printf("(no texts made)\n");
    return ms;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: bench_window_prefs FOLDER\n");
        return 2;
    }
    Program program;
    program.WriteSettings("[General]\r\nUseMaxNumOfFiles=0\r\nRetrieveFileOwner=0\r\nRetrieveEntryModified=0\r\n"
                          "FileSizeUnit=1\r\nShowTimeInGMT=0\r\n");
    if (!program.Start(L"/StartSearch /BaseFolder \"" + std::wstring(argv[1]) + L"\"", 60000)) {
        printf("window did not start: %s\n", program.Failure().c_str());
        return 1;
    }
    HWND window = program.Window(), list = program.Control(ID_FILE_LIST), status = program.Control(ID_STATUS_BAR);
    ControlReader read(program.Process());
    if (!WaitUntil([&] { return IsWindowEnabled(program.Control(ID_TOOLBAR)) && IsEndStatus(read.StatusText(status, 0)); },
                   1800000, 50)) {
        printf("the search did not end\n");
        return 1;
    }
    const int rows = read.ItemCount(list);

    // Each round: GMT on, a size unit, GMT off, bytes again; every command timed until
    // the window has repainted and answers.
    const int commands[] = {IDM_SHOW_TIME_IN_GMT, IDM_FILE_SIZE_KB, IDM_SHOW_TIME_IN_GMT, IDM_FILE_SIZE_BYTES};
    std::vector<double> times;
    for (int round = 0; round < 10; ++round) {
        for (int command : commands) {
            double t0 = NowMs();
            SendBounded(window, WM_COMMAND, static_cast<WPARAM>(command), 0, 60000);
            RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            SendBounded(window, WM_NULL, 0, 0, 60000);
            times.push_back(NowMs() - t0);
        }
    }
    // The same repaint alone, for what the window costs without any change.
    std::vector<double> repaints;
    for (int round = 0; round < 10; ++round) {
        double t0 = NowMs();
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SendBounded(window, WM_NULL, 0, 0, 60000);
        repaints.push_back(NowMs() - t0);
    }
    std::wstring text = read.ItemText(list, 0, 2);
    program.Close(60000);

    std::vector<double> byHand;
    for (int round = 0; round < 3; ++round) byHand.push_back(TextsByHandMs(rows, 2, round % 2));
    double toggle = Median(times), hand = Median(byHand);
    printf("rows: %d (size column now \"%ls\")\n", rows, text.c_str());
    printf("toggle a display preference: median %.1f ms, max %.1f ms (a repaint of the list alone: %.1f ms)\n",
           toggle, *std::max_element(times.begin(), times.end()), Median(repaints));
    printf("every visible text of %d rows made once by hand: median %.1f ms\n", rows, hand);
    printf("ratio toggle / by hand: %.3f (at most one re-texting: below 1)\n", hand > 0 ? toggle / hand : 0.0);
    return 0;
}
