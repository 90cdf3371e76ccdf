// Searches of one tree against a bare FindFirstFileW walk of it, in one process, round
// after round, each round in a new order, so that every case sees the same machine load
// and cache state.
// Prints each case's median time and its median ratio to the bare walk of the same
// round.
//   bench_walk_cases FOLDER [ROUNDS] [ONLY]
// With ONLY (a case name, or "bare"), just that one runs, for profiling it.
// Cases: Standard searches with FilesWildcard "*", "*.h" and "*.h;*.c;*.hpp", the same
// two wildcard searches with every wildcard listing the folder on its own (as the walk
// did before it shared one listing), and a Summary search.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "NullCallbacks.h"
#include "engine/FolderWalk.h"
#include "engine/SearchEngine.h"

namespace {

class Counter : public testsupport::NullCallbacks {
public:
    uint64_t Count = 0;
    void AddEntry(const FoundEntry&) override { ++Count; }
    void AddFolderSummary(const FolderSummaryInput&) override { ++Count; }
};

struct Case {
    const wchar_t* Name;
    const wchar_t* Files;
    int Mode;
    ListingPlan Plan;
    std::vector<double> Times, Ratios;
    uint64_t Count = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: bench_walk_cases FOLDER [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? _wtoi(argv[2]) : 7;
    const wchar_t* only = argc > 3 ? argv[3] : nullptr;
    SearchOptions live;  // the engine reads a few preferences from the live record
    std::vector<Case> cases = {
        {L"*", L"*", kModeStandard, ListingPlan::Shared},
        {L"*.h", L"*.h", kModeStandard, ListingPlan::Shared},
        {L"*.h;*.c;*.hpp", L"*.h;*.c;*.hpp", kModeStandard, ListingPlan::Shared},
        {L"summary", L"*", kModeSummary, ListingPlan::Shared},
        {L"*.h, each", L"*.h", kModeStandard, ListingPlan::Separate},
        {L"*.h;*.c;*.hpp, each", L"*.h;*.c;*.hpp", kModeStandard, ListingPlan::Separate},
    };
    std::vector<double> bare;
    uint64_t bareFiles = 0;
    std::vector<size_t> order(cases.size() + 1);  // the last index is the bare walk
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::mt19937 rng(1);
    for (int round = -1; round < rounds; ++round) {  // round -1 warms the caches
        // A new order each round, so that no case always follows another.
        std::shuffle(order.begin(), order.end(), rng);
        double bareTime = 0;
        std::vector<double> times(cases.size());
        for (size_t i : order) {
            if (only && wcscmp(only, i == cases.size() ? L"bare" : cases[i].Name) != 0) continue;
            const double a = bench::NowMs();
            if (i == cases.size()) {
                bareFiles = bench::BareWalk(argv[1]);
                bareTime = bench::NowMs() - a;
                continue;
            }
            Case& c = cases[i];
            SetListingPlan(c.Plan);
            Counter counter;
            SearchEngine engine(counter);
            wcsncpy(engine.Criteria.BaseFolder, argv[1], kTextCapacity - 1);
            wcsncpy(engine.Criteria.FilesWildcard, c.Files, kTextCapacity - 1);
            engine.Criteria.SearchMode = c.Mode;
            engine.Criteria.UseMaxNumOfFiles = 0;
            engine.Run();
            times[i] = bench::NowMs() - a;
            c.Count = counter.Count;
            SetListingPlan(ListingPlan::Shared);
        }
        if (round < 0) continue;
        bare.push_back(bareTime);
        for (size_t i = 0; i < cases.size(); ++i) {
            cases[i].Times.push_back(times[i]);
            cases[i].Ratios.push_back(times[i] / bareTime);
        }
    }
    printf("bare walk            files=%-7llu median %8.1f ms\n", static_cast<unsigned long long>(bareFiles), Median(bare));
    for (const Case& c : cases) {
        char name[64];
        WideCharToMultiByte(CP_UTF8, 0, c.Name, -1, name, sizeof name, nullptr, nullptr);
        printf("%-20s rows=%-8llu median %8.1f ms, ratio to bare %.2f\n", name, static_cast<unsigned long long>(c.Count),
               Median(c.Times), Median(c.Ratios));
    }
    return 0;
}
