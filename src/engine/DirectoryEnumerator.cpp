#include "engine/DirectoryEnumerator.h"

#include <cwchar>

#include "engine/Wildcard.h"

int JoinEnumPath(const wchar_t* folder, const wchar_t* name, wchar_t* out) {
    size_t lf = wcslen(folder);
    size_t ln = wcslen(name);
    bool sep = lf > 0 && folder[lf - 1] != L'\\';
    size_t total = lf + (sep ? 1 : 0) + ln;
    if (total > static_cast<size_t>(kEnumPathLimit)) return -1;
    wmemcpy(out, folder, lf);
    if (sep) out[lf] = L'\\';
    wmemcpy(out + lf + (sep ? 1 : 0), name, ln);
    out[total] = 0;
    return static_cast<int>(total);
}

bool DirectoryEnumerator::Open(const wchar_t* folder, const wchar_t* pattern, bool filter) {
    Close();
    // Longer search paths are not listed at all (the enumeration works on paths of at
    // most 322 characters).
    if (JoinEnumPath(folder ? folder : L"", pattern ? pattern : L"", searchPath_) < 0) return false;
    const wchar_t* last = searchPath_;
    for (const wchar_t* p = searchPath_; *p; ++p)
        if (*p == L'\\' || *p == L'/') last = p + 1;
    pattern_ = last;
    filter_ = filter;
    find_ = FindFirstFileW(searchPath_, &data_);
    pending_ = find_ != INVALID_HANDLE_VALUE;
    return pending_;
}

bool DirectoryEnumerator::Next(DirEntry& entry) {
    for (;;) {
        if (!pending_) {
            if (find_ == INVALID_HANDLE_VALUE || !FindNextFileW(find_, &data_)) {
                Close();
                return false;
            }
        }
        pending_ = false;
        // The system matches the pattern against the 8.3 alias as well ("*.txt" returns
        // "a.txt2" through "A~1.TXT"), so the long name is checked again here.
        if (filter_ && !FileNameMatch(data_.cFileName, pattern_)) continue;
        EntryFromFindData(data_, entry);
        return true;
    }
}

void EntryFromFindData(const WIN32_FIND_DATAW& data, DirEntry& entry) {
    entry.Attributes = data.dwFileAttributes;
    entry.CreationTime = (static_cast<uint64_t>(data.ftCreationTime.dwHighDateTime) << 32) |
                         data.ftCreationTime.dwLowDateTime;
    entry.LastAccessTime = (static_cast<uint64_t>(data.ftLastAccessTime.dwHighDateTime) << 32) |
                           data.ftLastAccessTime.dwLowDateTime;
    entry.LastWriteTime = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                          data.ftLastWriteTime.dwLowDateTime;
    entry.SizeHigh = data.nFileSizeHigh;
    entry.SizeLow = data.nFileSizeLow;
    entry.Reserved0 = data.dwReserved0;
    entry.Reserved1 = data.dwReserved1;
    static_assert(sizeof(entry.Name) == sizeof(data.cFileName), "name buffers match");
    static_assert(sizeof(entry.ShortName) == sizeof(data.cAlternateFileName), "short name buffers match");
    size_t n = wcsnlen(data.cFileName, kPathCapacity - 1);
    // Zero past the end too, so that records copied from the entry hold no stale text.
    wmemcpy(entry.Name, data.cFileName, n);
    wmemset(entry.Name + n, 0, kPathCapacity - n);
    size_t s = wcsnlen(data.cAlternateFileName, 13);
    wmemcpy(entry.ShortName, data.cAlternateFileName, s);
    wmemset(entry.ShortName + s, 0, 14 - s);
}

void DirectoryEnumerator::Close() {
    if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
    find_ = INVALID_HANDLE_VALUE;
    pending_ = false;
}
