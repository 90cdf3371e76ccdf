#pragma once
// The depth-first walk of one run over its base folders.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/DirectoryEnumerator.h"
#include "engine/EngineTypes.h"

class SearchEngine;

// The root of a folder path for volume queries: "\\server\share\" or "C:\".
void DeriveRootPath(const wchar_t* folder, wchar_t* root, int capacity);

// The ExcludedFolder list, split and expanded once per run.
class ExcludedFolders {
public:
    void Prepare(const wchar_t* list);
    bool Hits(const wchar_t* folder) const;

private:
    struct Token {
        wchar_t Text[kPathCapacity + 1];
        bool HasPath;      // holds "\": compared against the whole folder path
        bool HasWildcard;  // holds "*" or "?"
    };
    std::vector<Token> tokens_;
};

class FolderWalk {
public:
    explicit FolderWalk(SearchEngine& engine);
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // Walks every base folder of the run's BaseFolder list.
    void Run();

private:
    struct Level;
    struct Pattern {
        wchar_t Text[kPathCapacity];
        bool Star;  // exactly "*": every entry, so one listing can serve several passes
    };

    Level& At(int depth);
    bool Stopped() const;
    bool Qualifies(const DirEntry& entry) const;
    bool MayDescend(int depth) const;
    void FolderVisit(const wchar_t* folder, int depth, bool subfolderPass, FolderTotals& parent);
    void SubfolderPass(const wchar_t* folder, int depth, FolderTotals& totals, FolderTotals* own);
    void HandleEntry(const DirEntry& entry, const wchar_t* folder, FolderTotals& totals);
    void ReportSummary(const wchar_t* folder, int depth, Level& level, const FolderTotals& own,
                       const FolderTotals& subtree);
    bool SeenBefore(const wchar_t* name);
    void RememberSeen(const wchar_t* name);
    void ResetSeen();

    SearchEngine& engine_;
    std::vector<Pattern> filePatterns_;
    std::vector<Pattern> subfolderPatterns_;
    bool allStars_ = true;
    ExcludedFolders excluded_;
    std::vector<std::unique_ptr<Level>> levels_;

    // Hash index over the engine's FolderNamesSeen list; slots from older folders are
    // recognised by their generation, so emptying costs nothing per folder.
    struct SeenSlot {
        int32_t Index;
        uint32_t Generation;
    };
    std::vector<SeenSlot> seenSlots_;
    uint32_t seenGeneration_ = 1;
    int seenCount_ = 0;
};
