#pragma once
// Details that cost a file-system query each: allocation unit, size on disk, owner,
// entry-modified time and alternate data streams.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/RecordArray.h"

// Bytes per cluster of the volume of root path; 0 when not determined.
uint32_t DetermineClusterSize(const wchar_t* rootPath);
// The usual cluster size of a volume of that many bytes formatted with that file
// system ("FAT", "FAT32", "NTFS", any letter case); 0 for any other file system.
uint32_t DefaultClusterSize(uint64_t volumeBytes, const wchar_t* fileSystem);
// Rounds an allocated size up to whole clusters; *wasted gets the rounding added.
uint64_t RoundToCluster(uint64_t size, uint32_t cluster, uint64_t* wasted);

// "DOMAIN\account" of the file's owner, or an empty text when unavailable.
std::wstring ReadFileOwner(const wchar_t* fullPath);
// Number of owner identifiers resolved so far by this process.
int OwnerCacheCount();
// The system that resolves owners for a path in network (UNC) form: "\\server";
// empty (the local system) for any other form.
std::wstring OwnerSystemName(const wchar_t* universalPath);

// What the file system tells of a path without opening a handle to it. A reparse point
// is described itself, not its target.
struct PathAttributes {
    uint32_t Attributes;
    uint64_t CreationTime, LastAccessTime, LastWriteTime, ChangeTime;  // FILETIMEs
    uint64_t Size;
};
// False when the query fails or the path has 260 characters or more.
bool QueryPathAttributes(const wchar_t* fullPath, PathAttributes& out);

// Change time of the directory entry (FILETIME), 0 when not available.
uint64_t ReadEntryModifiedTime(const wchar_t* fullPath);


// One alternate data stream of a file.
struct StreamItem {
    wchar_t Name[kPathCapacity];      // ":name:$DATA"
    wchar_t FilePath[kPathCapacity];  // the file that holds it
    uint64_t Size;
    uint64_t AllocationSize;
};
using StreamList = RecordArray<StreamItem>;

constexpr size_t kStreamBufferSize = 16384;

// Appends the file's alternate streams (never the main stream) to streams.
void ListAlternateStreams(const wchar_t* fullPath, StreamList& streams);
// Appends the streams described by a stream-information record chain.
void ParseStreamChain(const uint8_t* buffer, size_t size, const wchar_t* filePath, StreamList& streams);
// The path that opens the stream: "C:\a.txt:Zone.Identifier". Empty when it would
// reach 260 characters.
std::wstring StreamPath(const StreamItem& item);
