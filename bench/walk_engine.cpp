// A search over a tree, counting the reported entries (files in Standard mode, folder
// rows in Summary mode). Prints "files=N ms=T" like walk_bare.
//   walk_engine FOLDER [filters] [files=PATTERNS] [subfolders=PATTERNS] [summary]
// With "filters" the search also runs every test of the entry filter except the content
// test (exclusion list, both size bounds, the six attribute conditions, the three time
// conditions), with values every ordinary entry passes, so no test is cut short by an
// earlier rejection. Only hidden, system, read-only, compressed or encrypted entries
// drop out (under Wine a name beginning with "." reads hidden: the tree's marker file).
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "BenchSupport.h"
#include "NullCallbacks.h"
#include "engine/Filter.h"
#include "engine/SearchEngine.h"
#include "settings/Calendar.h"

namespace {

class Counter : public testsupport::NullCallbacks {
public:
    uint64_t Files = 0;
    uint64_t Folders = 0;
    void FolderStarted(const wchar_t*) override { ++Folders; }
    void AddEntry(const FoundEntry&) override { ++Files; }
    void AddFolderSummary(const FolderSummaryInput&) override { ++Files; }
};

void SetEveryFilter(SearchCriteria& c) {
    c.ExcludeFilesMode = 1;
    wcscpy(c.ExcludeExtensions, L".tmp, bak;obj old ~ swp");
    c.UseFileSizeAtLeast = 1;
    c.FileSizeAtLeast = 0;
    c.FileSizeAtLeastUnit = 1;
    c.UseFileSizeAtMost = 1;
    c.FileSizeAtMost = 4;
    c.FileSizeAtMostUnit = 4;
    c.FileAttrReadOnly = kAttrNo;
    c.FileAttrHidden = kAttrNo;
    c.FileAttrSystem = kAttrNo;
    c.FileAttrArchive = kAttrBoth;
    c.FileAttrCompressed = kAttrNo;
    c.FileAttrEncrypted = kAttrNo;
    c.FileTimeCreated = kTimeRange;
    c.FileTimeCreated1 = FileTimeValue(1990, 1, 1);
    c.FileTimeCreated2 = FileTimeValue(2099, 12, 31);
    c.FileTimeModified = kTimeLastDays;
    c.FileTimeModifiedLastXX = 36500;
    c.FileTimeAccessed = kTimeDateAndTimeRanges;
    c.FileTimeAccessed1 = FileTimeValue(1990, 1, 1);
    c.FileTimeAccessed2 = FileTimeValue(2099, 12, 31, 23, 59, 59, 999);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: walk_engine FOLDER [filters] [files=PATTERNS] [subfolders=PATTERNS] [summary]\n");
        return 2;
    }
    SearchOptions live;
    Counter counter;
    SearchEngine engine(counter);
    wcsncpy(engine.Criteria.BaseFolder, argv[1], kTextCapacity - 1);
    engine.Criteria.UseMaxNumOfFiles = 0;
    for (int i = 2; i < argc; ++i) {
        if (wcscmp(argv[i], L"filters") == 0) SetEveryFilter(engine.Criteria);
        else if (wcscmp(argv[i], L"summary") == 0) engine.Criteria.SearchMode = kModeSummary;
        else if (wcsncmp(argv[i], L"files=", 6) == 0) wcsncpy(engine.Criteria.FilesWildcard, argv[i] + 6, kTextCapacity - 1);
        else if (wcsncmp(argv[i], L"subfolders=", 11) == 0)
            wcsncpy(engine.Criteria.SubfoldersWildcard, argv[i] + 11, kTextCapacity - 1);
    }
    const double start = bench::NowMs();
    engine.Run();
    printf("files=%llu ms=%.1f\n", static_cast<unsigned long long>(counter.Files), bench::NowMs() - start);
    return 0;
}
