#pragma once
// Per-run state of the duplicate search: candidate interning during the walk, then the
// pass that groups the candidates and reports them.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/FullPath.h"

class SearchEngine;
class StringList;

// Every UTF-16 unit upper-cased on its own, the way ordinal comparisons that ignore case
// fold text (CompareStringOrdinal): two texts compare equal ignoring case exactly when
// their folded forms are equal.
std::wstring FoldCase(const wchar_t* text, size_t length);

// The part of a name that a duplicate-names search compares: the whole name, or with
// compare mode 2 the name cut at its last "." (when it has one); at most 1,023 units.
std::wstring DuplicateNameKey(const wchar_t* name, int compareMode);

// Looks up and fills the directory entry of a full path by listing the path itself;
// every field zero when there is none.
void FetchDirEntry(const wchar_t* fullPath, DirEntry& entry);

// The key under which two full paths name one file when nothing else can tell: the
// path as the system resolves it ("\\?\" form, "." and ".." gone), ignoring case. Empty
// for an empty path, which names no file.
std::wstring SamePathKey(const wchar_t* fullPath);

struct DuplicatePlan {
    explicit DuplicatePlan(SearchEngine& engine) : engine_(engine) {}

    void Collect(const DirEntry& entry, const wchar_t* folder);
    void Pass();
    void Release();  // frees everything the pass built

private:

    // Candidates that may be the same as one another: equal sizes in the content modes,
    // equal folded names in the duplicate-names mode. Listed ascending.
    struct Bucket {
        int Start;   // into bucketMembers_
        int Count;
    };
    // Candidates that pair up: every two members whose labels differ are the same.
    struct SameClass {
        std::vector<int> Members;  // ascending candidate indexes
        std::vector<int> Labels;
        int FirstOther = -1;       // position of the first member labelled unlike the first; -1: none
        int Group = 0;
    };

    void BuildBuckets();
    bool Resolve(const Bucket& bucket);
    bool ContentClasses(const std::vector<int>& members, std::vector<int>& classOf,
                        std::vector<uint64_t>* fileIndexes);
    std::vector<char> MayBeOneFile(const std::vector<int>& members) const;
    bool DropOneFileTwice(std::vector<int>& members, const std::vector<char>& may, std::vector<uint64_t>& fileIndexes,
                          std::vector<int>* contentOf);
    bool VolumeSerial(int candidate, uint32_t& serial);
    uint64_t IndexOf(int candidate, const std::wstring& path);
    std::wstring CandidatePath(int candidate) const;
    void AddClass(std::vector<int> members, std::vector<int> labels);
    void Step(int d);
    void Report(int candidate, int group);
    // The entry of a candidate to report: the one the walk saw when a query that opens
    // nothing finds the file unchanged since, else listed afresh.
    void ReportedEntry(int candidate, const wchar_t* path, DirEntry& entry);
    bool KeepGoing();

    // What the walk saw of each candidate besides its name and folder.
    struct SeenEntry : EntryFacts {
        wchar_t ShortName[14];
        bool Known;
    };

    SearchEngine& engine_;

    int mode_ = 0;
    int namesMode_ = 0;
    int compareMode_ = 0;
    std::vector<int> bucketOf_;       // per candidate
    std::vector<int> bucketMembers_;
    std::vector<Bucket> buckets_;
    std::vector<int> classOf_;        // per candidate; -1: pairs with nothing
    std::vector<int> positionOf_;     // per candidate, within its class
    std::vector<SameClass> classes_;
    int nextContentClass_ = 0;
    int lastGroup_ = 0;
    std::vector<SeenEntry> seen_;     // per candidate
    std::vector<char> dropped_;       // per candidate: one file with an earlier candidate
    std::unordered_map<uint32_t, int64_t> folderSerials_;  // by folder index; -1: not readable
    // The file indexes of the entries of folders, by folder index, listed once per run.
    std::unordered_map<uint32_t, std::unordered_map<std::wstring, uint64_t>> folderIndexes_;
};
