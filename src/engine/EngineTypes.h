#pragma once
// Records the engine hands to its owner.
#include <cstdint>

constexpr int kPathCapacity = 260;       // fixed path buffers (UTF-16 units)
constexpr int kEnumPathLimit = 322;      // longest search path the enumeration builds
// The size of a file whose listing is not at hand: the size the open file reports is
// taken instead.
constexpr uint64_t kSizeUnknown = UINT64_MAX;

// What a listing tells of an entry besides its names; a file row keeps the same fields.
// Times are UTC FILETIME values.
struct EntryFacts {
    uint32_t Attributes;
    uint64_t CreationTime;
    uint64_t LastAccessTime;
    uint64_t LastWriteTime;
    uint32_t SizeHigh;
    uint32_t SizeLow;
    uint32_t Reserved0;
    uint32_t Reserved1;

    uint64_t Size() const { return (static_cast<uint64_t>(SizeHigh) << 32) | SizeLow; }
    bool IsDirectory() const { return (Attributes & 0x10) != 0; }
};

// One directory entry as the enumeration returned it.
struct DirEntry : EntryFacts {
    wchar_t Name[kPathCapacity];
    wchar_t ShortName[14];
};

// Where the content test last found a value.
struct ContentMatch {
    int64_t Position;
    uint8_t Context[138];   // up to 128 bytes around the match, the rest zero
    int32_t Utf16Flag;
    int32_t Utf8Flag;
};

// What the engine hands to AddEntry.
struct FoundEntry : DirEntry {
    const wchar_t* Folder;      // folder holding the entry, as the walk built it
    int32_t DuplicateGroup;     // 0 in Standard mode
    const ContentMatch* Match;  // the engine's last match when this entry produced it
    uint64_t SizeOnDisk;        // 0 for entries reported by the duplicate pass
};

// Nine per-folder counters.
struct FolderTotals {
    uint64_t TotalSize;
    uint64_t SizeOnDisk;
    uint64_t FilesCount;
    uint64_t HiddenCount;
    uint64_t CompressedCount;
    uint64_t ReadOnlyCount;
    uint64_t SystemCount;
    uint64_t FoldersCount;
    uint64_t WastedSpace;

    void Add(const FolderTotals& other) {
        TotalSize += other.TotalSize;
        SizeOnDisk += other.SizeOnDisk;
        FilesCount += other.FilesCount;
        HiddenCount += other.HiddenCount;
        CompressedCount += other.CompressedCount;
        ReadOnlyCount += other.ReadOnlyCount;
        SystemCount += other.SystemCount;
        FoldersCount += other.FoldersCount;
        WastedSpace += other.WastedSpace;
    }
};

// What the engine hands to AddFolderSummary, once per visited folder after its subtree.
struct FolderSummaryInput {
    const wchar_t* Folder;
    const FolderTotals* Own;
    const FolderTotals* Subtree;
    const DirEntry* Entry;   // the folder's own entry; zero attributes and times for a drive root
    int Depth;               // 0 for a base folder
};

// One collected entry of a duplicate search, in walk order.
struct DuplicateCandidate {
    uint32_t FolderIndex;
    uint32_t NameIndex;
    uint32_t SizeLow;
    uint32_t SizeHigh;
    uint16_t HasDuplicate;

    uint64_t Size() const { return (static_cast<uint64_t>(SizeHigh) << 32) | SizeLow; }
};

struct GroupAssignment {
    uint32_t Candidate;
    uint32_t Group;
};

// One prepared content value.
struct SearchValue {
    uint32_t AnsiLength;
    uint8_t Ansi[2046];
    uint32_t Utf16Length;   // in bytes
    wchar_t Utf16[1023];
    uint32_t Utf8Length;
    uint8_t Utf8[2046];
};

// The owner's side of a run, in slot order.
class EngineCallbacks {
public:
    virtual ~EngineCallbacks() = default;
    virtual void PumpMessages() = 0;                                   // 1
    virtual void FolderStarted(const wchar_t* folder) = 0;             // 2
    virtual void Reserved() {}                                         // 3: never called
    virtual void DuplicateCheckStarted() = 0;                          // 4
    virtual void DuplicateCheckProgress(int index, int count) = 0;     // 5
    virtual void AddEntry(const FoundEntry& entry) = 0;                // 6
    virtual void AddFolderSummary(const FolderSummaryInput& input) = 0;  // 7
};
