// Times the duplicate pass on a folder tree.
//   bench_dups fast|literal MODE FOLDER [NAMESMODE] [BUDGET_SECONDS]
// Walks FOLDER (files first, then subfolders, no reparse points), collects the entries as
// the engine does in MODE (2, 3 or 5), runs the grouped pass ("fast") or the plain
// pairwise pass ("literal") and prints one line of figures. With a budget the literal pass
// is stopped after that many seconds and its full time is extrapolated from the share of
// same-size (or, in mode 5, all) pairs it got through.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "LiteralDuplicatePass.h"
#include "engine/DirectoryEnumerator.h"
#include "engine/Duplicates.h"
#include "engine/SameContent.h"
#include "engine/SearchEngine.h"

namespace {

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

struct Callbacks : EngineCallbacks {
    SearchEngine* Engine = nullptr;
    double Deadline = 0;
    int Reference = 0;
    uint64_t Entries = 0;  // reported rows, each listed afresh (one directory listing each)
    int MaxGroup = 0;
    uint64_t Pumps = 0;

    void PumpMessages() override {
        if (Deadline > 0 && (++Pumps & 63) == 0 && Now() > Deadline) Engine->StopFlag = 1;
    }
    void FolderStarted(const wchar_t*) override {}
    void DuplicateCheckStarted() override {}
    void DuplicateCheckProgress(int index, int) override { Reference = index; }
    void AddEntry(const FoundEntry& e) override {
        ++Entries;
        if (e.DuplicateGroup > MaxGroup) MaxGroup = e.DuplicateGroup;
    }
    void AddFolderSummary(const FolderSummaryInput&) override {}
};

void Walk(SearchEngine& engine, const std::wstring& folder) {
    std::vector<std::wstring> subfolders;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L"..")) continue;
        DirEntry e{};
        EntryFromFindData(fd, e);  // the whole entry, as the engine's walk hands it over
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) subfolders.push_back(fd.cFileName);
            continue;
        }
        engine.Collect(e, folder.c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    for (const auto& s : subfolders) Walk(engine, folder + L"\\" + s);
}

// Pairs the plain pass compares: equal sizes, or every pair for duplicate names; and of
// those, the ones whose reference is below `upTo`.
void CountPairs(const SearchEngine& engine, int upTo, double& all, double& done) {
    std::unordered_map<uint64_t, int> seen;
    int n = engine.Candidates.Count();
    all = done = 0;
    bool names = engine.Criteria.SearchMode == kModeDuplicateNames;
    // Pair (d, i), d < i, counts toward done when d < upTo. Walk i and count earlier
    // partners d.
    std::unordered_map<uint64_t, int> seenBelow;
    for (int i = 0; i < n; ++i) {
        uint64_t size = names ? 0 : engine.Candidates.At(i)->Size();
        all += seen[size]++;
        done += seenBelow[size];
        if (i < upTo) ++seenBelow[size];
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        fwprintf(stderr, L"usage: bench_dups fast|literal MODE FOLDER [NAMESMODE] [BUDGET_SECONDS]\n");
        return 2;
    }
    bool fast = wcscmp(argv[1], L"fast") == 0;
    int mode = _wtoi(argv[2]);
    std::wstring folder = argv[3];
    int namesMode = argc > 4 ? _wtoi(argv[4]) : 1;
    double budget = argc > 5 ? _wtof(argv[5]) : 0;

    Callbacks callbacks;
    SearchEngine engine(callbacks);
    callbacks.Engine = &engine;
    engine.Criteria.SearchMode = mode;
    engine.Criteria.DuplicateNamesMode = namesMode;
    engine.Criteria.DuplicateNamesCompareMode = 1;
    engine.Names.SetGrowSteps(65536, 8192);
    engine.Candidates.SetGrowStep(65536);

    double t0 = Now();
    Walk(engine, folder);
    double t1 = Now();
    const double walk = t1 - t0;
    int n = engine.Candidates.Count();
    uint64_t opens = 0;
    // The pairwise pass first finds the files reached twice, outside its timing: its
    // figure stays that of the pairwise comparisons alone.
    literal::Pass pairwise(engine);
    double prepare = 0;
    if (!fast) {
        pairwise.Prepare();
        prepare = Now() - t1;
        t1 = Now();
    }
    if (budget > 0) callbacks.Deadline = t1 + budget;
    if (fast) {
        engine.DuplicatePass();
        opens = SameContentSorter::TotalFilesOpened();
    } else {
        pairwise.Run();
        opens = pairwise.Opens;
    }
    double t2 = Now();

    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    double pass = t2 - t1;
    std::string extra;
    if (!fast) {
        char buf[64];
        snprintf(buf, sizeof buf, " prepare=%.3fs", prepare);
        extra = buf;
    }
    if (!fast && engine.StopFlag) {
        double all, done;
        CountPairs(engine, callbacks.Reference, all, done);
        double estimate = done > 0 ? pass * all / done : 0;
        char buf[200];
        snprintf(buf, sizeof buf, " stopped_at_reference=%d pairs_done=%.0f pairs_all=%.0f estimated_pass=%.1fs",
                 callbacks.Reference, done, all, estimate);
        extra += buf;
        pass = estimate;
    }
    printf("%s mode=%d candidates=%d walk=%.3fs pass=%.3fs entries=%llu groups=%d opens=%llu peak_mb=%.1f%s\n",
           fast ? "fast" : "literal", mode, n, walk, pass, static_cast<unsigned long long>(callbacks.Entries),
           callbacks.MaxGroup, static_cast<unsigned long long>(opens), pmc.PeakWorkingSetSize / 1048576.0,
           extra.c_str());
    return 0;
}
