/*
 * Runs one search on the calling thread: it fills empty wildcards in its criteria copy with "*",
 * empties the candidate lists, prepares the filter and search values, walks the folders, and runs
 * the duplicate pass only for the three duplicate modes.
 */
#include "engine/SearchEngine.h"

#include <cwchar>

#include "engine/ContentSearch.h"
#include "engine/Duplicates.h"
#include "engine/Filter.h"
#include "engine/FolderWalk.h"

SearchEngine::SearchEngine(EngineCallbacks& callbacks)
    : Callbacks(callbacks), FirstBlockCache(new uint8_t[65536]) {
    ResetSearchOptions(Criteria);
}

SearchEngine::~SearchEngine() = default;

void SearchEngine::Run() {
    // Empty wildcards mean everything (in this copy only).
    if (!Criteria.FilesWildcard[0]) wcscpy(Criteria.FilesWildcard, L"*");
    if (!Criteria.SubfoldersWildcard[0]) wcscpy(Criteria.SubfoldersWildcard, L"*");

    Names.Clear();
    Folders.Clear();
    Candidates.Clear();
    GroupAssignments.Clear();
    // Duplicate searches may collect very many names: large steps keep the copies few.
    Names.SetGrowSteps(65536, 8192);
    Candidates.SetGrowStep(65536);
    EntryCount = 0;
    // A stop left over from an earlier run must not end this one.
    StopFlag = 0;
    ClusterSize = 0;

    PrepareFilter();
    PrepareValues();

    {
        FolderWalk walk(*this);
        walk.Run();
    }

    const int mode = Criteria.SearchMode;
    if (mode == kModeDuplicates || mode == kModeNonDuplicates || mode == kModeDuplicateNames) {
        Callbacks.DuplicateCheckStarted();
        DuplicatePass();
    }

    // Emptied again afterwards so the string lists give their memory back between runs.
    Names.Clear();
    Folders.Clear();
    Candidates.Clear();
    GroupAssignments.Clear();
}
