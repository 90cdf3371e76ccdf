#pragma once
// The depth-first walk of one run over its base folders.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/AncestorPath.h"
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

// How the walk lists a folder for its passes. Shared (what runs use): one listing of "*"
// per folder serves every wildcard whose result the long-name check alone decides, and
// the subfolder passes. Separate: every wildcard and pass lists the folder on its own,
// as the system matches the wildcard, and each summary row lists its folder again; the
// plain form of the walk that the shared one must always agree with.
enum class ListingPlan { Shared, Separate };
void SetListingPlan(ListingPlan plan);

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
        size_t Length;
        enum class Source { Star, Filter, System } From;  // every entry / the long-name check / the system
        bool LookUpSeen;  // file patterns: a name may have been handled by an earlier pattern
        bool KeepSeen;    // file patterns: a later pattern looks names up
    };

    Level& At(int depth);
    bool Stopped() const;
    bool Pump(uint32_t count);
    // Lists the folder with the pattern and calls each() with every entry in
    // level.Current, each after a PumpMessages and the check for a stop; false when stopped.
    template <class Each>
    bool EachListed(Level& level, const wchar_t* folder, const wchar_t* pattern, bool patterned, Each each);
    bool Qualifies(uint32_t attributes, const wchar_t* name) const;
    bool MayDescend(int depth) const;
    static bool Fits(size_t folderLength, bool separator, const Pattern& pattern);
    static bool Matches(const wchar_t* name, const Pattern& pattern);

    void FolderVisit(const wchar_t* folder, int depth, bool subfolderPass, FolderTotals& parent, const DirEntry* self);
    bool FilePasses(Level& level, const wchar_t* folder, bool subfolderPass, FolderTotals& own);
    bool ListOnce(Level& level, const wchar_t* folder, int inlinePattern, bool subfolders, FolderTotals* own);
    void SubfolderPass(const wchar_t* folder, int depth, FolderTotals& totals, FolderTotals* own);
    void MatchedSubfolder(Level& level, const wchar_t* folder, int depth, FolderTotals& totals, FolderTotals* own);
    void PassedSubfolder(Level& level, const wchar_t* folder, int depth, FolderTotals& totals);
    void HandleEntry(const DirEntry& entry, const wchar_t* folder, FolderTotals& totals);
    void ReportSummary(const wchar_t* folder, int depth, const FolderTotals& own, const FolderTotals& subtree,
                       const DirEntry* self);
    bool SeenBefore(const wchar_t* name);
    void RememberSeen(const wchar_t* name);
    void ResetSeen();

    SearchEngine& engine_;
    ListingPlan plan_;
    std::vector<Pattern> filePatterns_;
    std::vector<Pattern> subfolderPatterns_;
    bool allStars_ = true;
    bool seenInUse_ = false;
    bool subfoldersFromListing_ = false;  // some subfolder pass reads the single listing
    ExcludedFolders excluded_;
    AncestorPath path_;
    std::vector<std::unique_ptr<Level>> levels_;
    std::vector<int> laterFilePasses_;     // scratch of ListOnce
    std::vector<int> listedSubfolderPasses_;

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
