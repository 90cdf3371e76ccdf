// Times opening the Search Options dialog as the program does (its lists filled from full
// history lists, the drive list, the pickers set, centred and shown) against creating and
// showing the same dialog template with nothing filled in, in the same run.
//   bench_options_dialog [RUNS]   (needs a display)
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "settings/SearchOptions.h"
#include "ui/CommonControls.h"
#include "ui/SearchOptionsDialog.h"
#include "ui/SearchOptionsRules.h"

namespace {

double Now() {
    static LARGE_INTEGER f{};
    if (!f.QuadPart) QueryPerformanceFrequency(&f);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart * 1000.0 / f.QuadPart;
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

INT_PTR CALLBACK EmptyDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each history list as full as a long-used program keeps it: far more entries than the
// ten shown, long paths among them.
void FillHistory(SearchHistory& h) {
    StringList* lists[] = {&h.BaseFolderMRU,       &h.WildcardMRU,           &h.FolderWildcardMRU,
                           &h.ExecludedFoldersMRU, &h.FileContainsTextMRU,   &h.FileContainsBinaryMRU,
                           &h.ExecludeExtensions};
    for (StringList* list : lists) {
        for (int i = 0; i < 500; ++i) {
            std::wstring entry = L"C:\\Users\\someone\\Documents\\Projects\\" + std::wstring(120, L'p') + L"\\" +
                                 std::to_wstring(i) + L";D:\\archive\\" + std::to_wstring(i);
            list->Append(entry.c_str());
        }
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int runs = argc > 1 ? _wtoi(argv[1]) : 30;
    if (runs < 1) runs = 1;
    if (!InitCommonControlClasses()) return 1;
    OleInitialize(nullptr);
    auto options = std::make_unique<SearchOptions>();
    FillHistory(options->History);
    options->FileContains = 1;  // the content list offers its history too
    wcscpy(options->BaseFolder, L"C:\\Users\\someone\\Documents");
    int minimizeTogether = 1;

    auto openFilled = [&] {
        auto dialog = std::make_unique<SearchOptionsDialog>();
        dialog->Attach(nullptr, options->History, &minimizeTogether, nullptr);
        dialog->WorkingCopy() = options->Criteria();
        double t = Now();
        HWND window = dialog->CreateModeless(nullptr);
        double took = Now() - t;
        if (!window) return -1.0;
        Pump();
        DestroyWindow(window);
        Pump();
        return took;
    };
    auto openEmpty = [&] {
        double t = Now();
        HWND window = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SEARCH_OPTIONS), nullptr,
                                         EmptyDialog, 0);
        if (!window) return -1.0;
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        double took = Now() - t;
        Pump();
        DestroyWindow(window);
        Pump();
        return took;
    };

    // The first opening of each pays for loading libraries and fonts once.
    double firstEmpty = openEmpty(), firstFilled = openFilled();
    if (firstEmpty < 0 || firstFilled < 0) {
        printf("the dialog could not be created (no display?)\n");
        return 1;
    }
    std::vector<double> empty, filled, extra, drives;
    for (int i = 0; i < runs; ++i) {
        empty.push_back(openEmpty());
        filled.push_back(openFilled());
        extra.push_back(filled.back() - empty.back());
        double t = Now();
        PresentDrives();
        drives.push_back(Now() - t);
    }
    double e = Median(empty), f = Median(filled);
    printf("first opening: template only %.1f ms, Search Options dialog %.1f ms\n", firstEmpty, firstFilled);
    printf("median of %d: template only %.1f ms, Search Options dialog %.1f ms (target < 100 ms): ratio %.2f\n", runs,
           e, f, f / e);
    printf("the dialog's own work (filled minus empty, median of pairs) %.1f ms, of which the drive query %.1f ms\n",
           Median(extra), Median(drives));
    options.reset();
    OleUninitialize();
    return 0;
}
