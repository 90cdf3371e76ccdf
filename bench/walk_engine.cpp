// A Standard search with default wildcards over a tree, counting the reported entries.
// Prints "files=N ms=T" like walk_bare.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "engine/SearchEngine.h"

namespace {

class Counter : public EngineCallbacks {
public:
    uint64_t Files = 0;
    uint64_t Folders = 0;
    void PumpMessages() override {}
    void FolderStarted(const wchar_t*) override { ++Folders; }
    void DuplicateCheckStarted() override {}
    void DuplicateCheckProgress(int, int) override {}
    void AddEntry(const FoundEntry&) override { ++Files; }
    void AddFolderSummary(const FolderSummaryInput&) override {}
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: walk_engine FOLDER\n");
        return 2;
    }
    SearchOptions live;
    Counter counter;
    SearchEngine engine(counter);
    wcsncpy(engine.Criteria.BaseFolder, argv[1], kTextCapacity - 1);
    engine.Criteria.UseMaxNumOfFiles = 0;
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    engine.Run();
    QueryPerformanceCounter(&b);
    printf("files=%llu ms=%.1f\n", static_cast<unsigned long long>(counter.Files),
           (b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart);
    return 0;
}
