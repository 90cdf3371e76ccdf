// The cost of the entry filter against the walk itself: the same folder tree is listed
// with FindFirstFileW/FindNextFileW alone, then with every entry going through
// SearchEngine::PassesFilter under criteria that run every test except the content one
// (exclusion list, both size bounds, six attribute conditions, three time conditions)
// and that every entry passes, so no test is skipped by an earlier rejection.
//
//   bench_walk_filters.exe [folder] [rounds]
// Without a folder a tree of 40 folders x 250 files is made in the temporary folder.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

#include "BenchSupport.h"
#include "NullCallbacks.h"
#include "engine/DirectoryEnumerator.h"
#include "engine/EngineTypes.h"
#include "engine/Filter.h"
#include "engine/LocalTime.h"
#include "engine/SearchEngine.h"
#include "settings/Calendar.h"

namespace {

struct Walk {
    SearchEngine* engine = nullptr;  // nullptr: the bare walk
    long entries = 0;
    long passed = 0;

    void Visit(const std::wstring& folder) {
        WIN32_FIND_DATAW fd;
        FindHandle h(FindFirstFileW((folder + L"\\*").c_str(), &fd));
        if (!h) return;
        do {
            if (wcscmp(fd.cFileName, L".") == 0 || wcscmp(fd.cFileName, L"..") == 0) continue;
            ++entries;
            if (engine) {
                DirEntry e;
                EntryFromFindData(fd, e);
                if (engine->PassesFilter(e, folder.c_str())) ++passed;
            }
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Visit(folder + L"\\" + fd.cFileName);
        } while (FindNextFileW(h.get(), &fd));
    }
};

void MakeTree(const std::wstring& root) {
    const wchar_t* extensions[] = {L"txt", L"dat", L"log", L"bin", L"cpp"};
    const uint64_t now = CurrentUtcTime();
    CreateDirectoryW(root.c_str(), nullptr);
    for (int d = 0; d < 40; ++d) {
        const std::wstring folder = root + L"\\folder" + std::to_wstring(d);
        CreateDirectoryW(folder.c_str(), nullptr);
        for (int f = 0; f < 250; ++f) {
            const int i = d * 250 + f;
            const std::wstring path = folder + L"\\file" + std::to_wstring(i) + L"." + extensions[i % 5];
            FileHandle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            if (!h) continue;
            LARGE_INTEGER size;
            size.QuadPart = (i * 37) % 5000;
            SetFilePointerEx(h.get(), size, nullptr, FILE_BEGIN);
            SetEndOfFile(h.get());
            const uint64_t t = now - static_cast<uint64_t>(i % 2000) * 3600 * kTicksPerSecond;
            FILETIME ft = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
            SetFileTime(h.get(), &ft, &ft, &ft);
        }
    }
}

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW fd;
    FindHandle h(FindFirstFileW((folder + L"\\*").c_str(), &fd));
    if (h) {
        do {
            if (wcscmp(fd.cFileName, L".") == 0 || wcscmp(fd.cFileName, L"..") == 0) continue;
            const std::wstring full = folder + L"\\" + fd.cFileName;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(h.get(), &fd));
        h.reset();
    }
    RemoveDirectoryW(folder.c_str());
}

// Criteria that run every non-content test and keep every entry of the made tree.
void SetCriteria(SearchCriteria& c, int excludeMode) {
    c.ExcludeFilesMode = excludeMode;
    wcscpy(c.ExcludeExtensions, excludeMode == 2 ? L"~*, *.tmp; *.bak, *.obj, Thumbs.db" : L".tmp, bak;obj old ~");
    c.UseFileSizeAtLeast = 1;
    c.FileSizeAtLeast = 0;
    c.FileSizeAtLeastUnit = 1;
    c.UseFileSizeAtMost = 1;
    c.FileSizeAtMost = 10;
    c.FileSizeAtMostUnit = 3;
    c.FileAttrReadOnly = 2;
    c.FileAttrHidden = 2;
    c.FileAttrSystem = 2;
    c.FileAttrArchive = 1;
    c.FileAttrCompressed = 2;
    c.FileAttrEncrypted = 2;
    c.FileTimeCreated = kTimeRange;
    c.FileTimeCreated1 = FileTimeValue(2000, 1, 1);
    c.FileTimeCreated2 = FileTimeValue(2099, 12, 31);
    c.FileTimeModified = kTimeLastDays;
    c.FileTimeModifiedLastXX = 36500;
    c.FileTimeAccessed = kTimeDateAndTimeRanges;
    c.FileTimeAccessed1 = FileTimeValue(2000, 1, 1);
    c.FileTimeAccessed2 = FileTimeValue(2099, 12, 31, 23, 59, 59, 999);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring root;
    bool made = false;
    if (argc > 1) {
        root = argv[1];
    } else {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root = std::wstring(temp) + L"bl_walk_filters_" + std::to_wstring(GetCurrentProcessId());
        MakeTree(root);
        made = true;
    }
    const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 7;

    testsupport::NullCallbacks callbacks;
    SearchEngine extensions(callbacks), wildcards(callbacks);
    SetCriteria(extensions.Criteria, 1);
    SetCriteria(wildcards.Criteria, 2);
    extensions.PrepareFilter();
    wildcards.PrepareFilter();

    // Warm the folder cache once, then alternate the variants so drift hits them alike.
    Walk warm;
    warm.Visit(root);
    double best[3] = {1e30, 1e30, 1e30};
    long entries = 0, passed[3] = {0, 0, 0};
    for (int r = 0; r < rounds; ++r) {
        SearchEngine* engines[3] = {nullptr, &extensions, &wildcards};
        for (int v = 0; v < 3; ++v) {
            Walk walk;
            walk.engine = engines[v];
            const double start = bench::Seconds();
            walk.Visit(root);
            best[v] = std::min(best[v], bench::Seconds() - start);
            entries = walk.entries;
            passed[v] = walk.passed;
        }
    }
    if (made) RemoveTree(root);

    wprintf(L"entries: %ld (kept by the filter: %ld and %ld)\n", entries, passed[1], passed[2]);
    wprintf(L"bare walk:                 %8.2f ms\n", best[0] * 1000);
    wprintf(L"filtered, extension list:  %8.2f ms  ratio %.3f\n", best[1] * 1000, best[1] / best[0]);
    wprintf(L"filtered, wildcard list:   %8.2f ms  ratio %.3f\n", best[2] * 1000, best[2] / best[0]);
    return 0;
}
