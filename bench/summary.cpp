// One search through a results list without a view, as an unattended export runs it:
// a Standard search (file rows) or a Summary search (folder rows) of the same tree.
//   bench_summary standard|summary FOLDER
// Prints "rows=N ms=T".
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "results/FileResultsList.h"
#include "results/SummaryResultsList.h"
#include "settings/SearchOptions.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fwprintf(stderr, L"usage: bench_summary standard|summary FOLDER\n");
        return 2;
    }
    bool summary = wcscmp(argv[1], L"summary") == 0;
    SearchOptions options;
    wcsncpy(options.BaseFolder, argv[2], kTextCapacity - 1);
    options.UseMaxNumOfFiles = 0;
    options.SearchMode = summary ? kModeSummary : kModeStandard;
    FileResultsList files;
    SummaryResultsList folders;
    ResultsList& list = summary ? static_cast<ResultsList&>(folders) : files;
    if (summary)
        folders.Construct(nullptr, 0);
    else
        files.Construct(nullptr, 0);
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    list.RunSearch();
    QueryPerformanceCounter(&b);
    printf("rows=%d ms=%.1f\n", list.StoredCount(), (b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart);
    return 0;
}
