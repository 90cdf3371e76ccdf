#pragma once
// One search: walks the base folders, filters each entry and reports through
// EngineCallbacks. Runs on the calling thread.
#include <cstdint>
#include <memory>

#include "base/StringList.h"
#include "engine/EngineTypes.h"
#include "engine/RecordArray.h"
#include "settings/SearchOptions.h"

struct FilterPlan;     // engine/Filter.h
struct ContentPlan;    // engine/ContentSearch.h
struct DuplicatePlan;  // engine/Duplicates.h
class NoticeSink;      // engine/Notices.h

class SearchEngine {
public:
    explicit SearchEngine(EngineCallbacks& callbacks);
    ~SearchEngine();
    SearchEngine(const SearchEngine&) = delete;
    SearchEngine& operator=(const SearchEngine&) = delete;

    // Runs one complete search with the criteria block already in Criteria.
    void Run();

    EngineCallbacks& Callbacks;
    volatile int32_t StopFlag = 0;
    uint32_t EntryCount = 0;

    StringList Names;            // duplicate candidates' file names
    StringList Folders;          // duplicate candidates' folder paths
    StringList FolderNamesSeen;  // names handled in the folder being scanned
    RecordArray<DuplicateCandidate> Candidates;
    RecordArray<GroupAssignment> GroupAssignments;
    std::unique_ptr<uint8_t[]> FirstBlockCache;  // 65,536 bytes
    uint64_t ReferenceSize = 0;
    uint32_t ClusterSize = 0;
    ContentMatch LastMatch{};
    bool LastMatchFromEntry = false;  // the content test found a value in the current entry
    RecordArray<SearchValue> SearchValues;

    SearchCriteria Criteria;     // the run's own copy; never the live record
    // Told of every file that a bound kept from being searched whole; may stay null.
    NoticeSink* Notices = nullptr;

    // --- Filters (engine/Filter.cpp) ---
    void PrepareFilter();  // once per run, before the walk
    // Exclusion list, size, attributes, times, then ContentFilter on folder\name.
    bool PassesFilter(const DirEntry& entry, const wchar_t* folder);

    // --- Content search (engine/ContentSearch.cpp) ---
    void PrepareValues();                          // once per run
    // Empty path: a file that cannot be opened. listedSize: the entry's size as listed,
    // which no read goes past.
    bool ContentFilter(const wchar_t* fullPath, uint64_t listedSize = kSizeUnknown);

    // --- File details (engine/FileDetails.cpp) ---
    // Size on disk of an entry under ClusterSize; wasted space through *wasted when given.
    uint64_t ComputeSizeOnDisk(const DirEntry& entry, const wchar_t* folder, uint64_t* wasted);

    // --- Duplicate search (engine/Duplicates.cpp) ---
    void Collect(const DirEntry& entry, const wchar_t* folder);
    void DuplicatePass();

private:
    std::unique_ptr<FilterPlan> filterPlan_;
    std::unique_ptr<ContentPlan> contentPlan_;
    std::unique_ptr<DuplicatePlan> duplicatePlan_;

    friend struct FilterPlan;
    friend struct ContentPlan;
    friend struct DuplicatePlan;
};
