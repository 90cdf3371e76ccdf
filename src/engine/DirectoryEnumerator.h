#pragma once
// Lists one folder through FindFirstFileW/FindNextFileW.
#include <windows.h>

#include "engine/EngineTypes.h"

class DirectoryEnumerator {
public:
    DirectoryEnumerator() = default;
    ~DirectoryEnumerator() { Close(); }
    DirectoryEnumerator(const DirectoryEnumerator&) = delete;
    DirectoryEnumerator& operator=(const DirectoryEnumerator&) = delete;

    // Starts listing folder\pattern; false when nothing can be listed. With the filter on,
    // only entries whose long name matches the pattern under FileNameMatch are returned.
    bool Open(const wchar_t* folder, const wchar_t* pattern, bool filter);
    // The next entry, or false at the end.
    bool Next(DirEntry& entry);
    void Close();

private:
    HANDLE find_ = INVALID_HANDLE_VALUE;
    bool pending_ = false;      // data_ holds an entry not yet returned
    bool filter_ = false;
    const wchar_t* pattern_ = nullptr;  // points into searchPath_
    WIN32_FIND_DATAW data_;
    wchar_t searchPath_[kEnumPathLimit + 1];
};

// The entry a listing returned, as the walk hands it on; names are cut to fit and
// zero-filled to the end of their buffers.
void EntryFromFindData(const WIN32_FIND_DATAW& data, DirEntry& entry);

// folder + "\" (unless folder is empty or ends with one) + name into out, which holds
// kEnumPathLimit + 1 units; returns the length, or -1 when it would exceed the limit.
int JoinEnumPath(const wchar_t* folder, const wchar_t* name, wchar_t* out);
