#include "engine/FileDetails.h"

#include "engine/SearchEngine.h"

// Seam: volume and size-on-disk queries plug in here.
uint32_t DetermineClusterSize(const wchar_t*) { return 0; }

uint64_t SearchEngine::ComputeSizeOnDisk(const DirEntry& entry, const wchar_t*, uint64_t* wasted) {
    if (wasted) *wasted = 0;
    return entry.IsDirectory() ? 0 : entry.Size();
}

std::wstring ReadFileOwner(const wchar_t*) { return std::wstring(); }

uint64_t ReadEntryModifiedTime(const wchar_t*) { return 0; }
