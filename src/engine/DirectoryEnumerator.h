#pragma once
// Lists one folder through FindFirstFileW/FindNextFileW.
#include <windows.h>

#include <string>

#include "base/Handles.h"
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
    // The next entry as the system returned it (the filter still applies), or null at
    // the end; valid until the next call.
    const WIN32_FIND_DATAW* NextData();
    void Close();

private:
    FindHandle find_;
    bool pending_ = false;      // data_ holds an entry not yet returned
    bool filter_ = false;
    wchar_t pattern_[kEnumPathLimit + 1];
    std::wstring searchPath_;
    WIN32_FIND_DATAW data_;
};

// The entry a listing returned, as the walk hands it on; names are cut to fit and
// zero-filled to the end of their buffers.
void EntryFromFindData(const WIN32_FIND_DATAW& data, DirEntry& entry);

// The first entry other than "." and ".." that a listing of path (taken as written)
// returns; false when there is none.
bool ListFirstEntry(const wchar_t* path, DirEntry& entry);

// The directory entry of the folder itself, listed through its "\\?\" form: the first
// entry that is not "." or "..". False when there is none, as for a drive root or a path
// that ends in a backslash.
bool ListOwnEntry(const wchar_t* folder, DirEntry& entry);

// folder + "\" (unless folder is empty or ends with one) + name into out, which holds
// kEnumPathLimit + 1 units; returns the length, or -1 when it would exceed the limit.
int JoinEnumPath(const wchar_t* folder, const wchar_t* name, wchar_t* out);

// Whether a listing of "*" whose entries are kept when their long name matches the
// pattern under FileNameMatch yields exactly the entries, in the same order, that a
// listing with the pattern itself yields once its long names are checked the same way.
// False for the patterns where the system's own matching can reject a name that
// FileNameMatch accepts; those are listed with the pattern.
bool LongNameFilterDecides(const wchar_t* pattern);
