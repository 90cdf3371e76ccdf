#include "engine/DirectoryEnumerator.h"

#include <cwchar>

#include "engine/FullPath.h"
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
    // most 322 characters); the limit applies to the path as the walk builds it.
    wchar_t built[kEnumPathLimit + 1];
    if (JoinEnumPath(folder ? folder : L"", pattern ? pattern : L"", built) < 0) return false;
    const wchar_t* last = built;
    for (const wchar_t* p = built; *p; ++p)
        if (*p == L'\\' || *p == L'/') last = p + 1;
    wcscpy(pattern_, last);
    filter_ = filter;

    // The folder is listed through its "\\?\" form, so that a folder whose name ends in a
    // dot or a blank, or reads like a device ("aux"), is listed as itself rather than
    // trimmed or redirected. A pattern that itself ends in a dot or a blank keeps the
    // ordinary form: only there does the system read "*." as "no extension".
    const size_t patternLength = wcslen(pattern_);
    const bool ordinary = last == built || (patternLength > 0 && (pattern_[patternLength - 1] == L'.' ||
                                                                   pattern_[patternLength - 1] == L' '));
    if (ordinary) {
        searchPath_.assign(built);
    } else {
        searchPath_ = VerbatimPath(std::wstring(built, last - built).c_str());
        if (searchPath_.empty()) return false;
        if (searchPath_.back() != L'\\') searchPath_.push_back(L'\\');
        searchPath_.append(pattern_, patternLength);
    }
    find_.reset(FindFirstFileW(searchPath_.c_str(), &data_));
    pending_ = static_cast<bool>(find_);
    return pending_;
}

const WIN32_FIND_DATAW* DirectoryEnumerator::NextData() {
    for (;;) {
        if (!pending_) {
            if (!find_ || !FindNextFileW(find_.get(), &data_)) {
                Close();
                return nullptr;
            }
        }
        pending_ = false;
        // The system matches the pattern against the 8.3 alias as well ("*.txt" returns
        // "a.txt2" through "A~1.TXT"), so the long name is checked again here.
        if (filter_ && !FileNameMatch(data_.cFileName, pattern_)) continue;
        return &data_;
    }
}

bool DirectoryEnumerator::Next(DirEntry& entry) {
    const WIN32_FIND_DATAW* data = NextData();
    if (!data) return false;
    EntryFromFindData(*data, entry);
    return true;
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

bool ListOwnEntry(const wchar_t* folder, DirEntry& entry) {
    if (!folder || !folder[0]) return false;
    const size_t length = wcslen(folder);
    if (length > static_cast<size_t>(kEnumPathLimit) || folder[length - 1] == L'\\' || folder[length - 1] == L'/')
        return false;
    const std::wstring path = VerbatimPath(folder);
    return !path.empty() && ListFirstEntry(path.c_str(), entry);
}

bool ListFirstEntry(const wchar_t* path, DirEntry& entry) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(path, &data));
    if (!find) return false;
    do {
        const wchar_t* n = data.cFileName;
        if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
        EntryFromFindData(data, entry);
        return true;
    } while (FindNextFileW(find.get(), &data));
    return false;
}

void DirectoryEnumerator::Close() {
    find_.reset();
    pending_ = false;
}

bool LongNameFilterDecides(const wchar_t* pattern) {
    // Which names the system's own pattern listing returns depends on the system: Windows
    // turns "?" into a wildcard that never matches a dot and "*" before a dot into one that
    // stops at the last dot, trims a trailing dot or blank in ordinary paths, and folds
    // case with the volume's own table; Wine's matcher misses "*?" and, after a "*", a
    // match that overlaps an earlier attempt ("*aa" against "aaa"). Outside those corners
    // every name whose long name matches under FileNameMatch is returned by the system as
    // well, so filtering a listing of "*" gives the same entries.
    size_t length = 0;
    const wchar_t* tail = pattern;  // the literal text after the last "*"
    for (const wchar_t* p = pattern; *p; ++p, ++length) {
        const wchar_t c = *p;
        if (c < 0x20 || c > 0x7E || wcschr(L"?\\/:<>\"|", c)) return false;
        if (c == L'*') tail = p + 1;
    }
    if (length > 0 && (pattern[length - 1] == L'.' || pattern[length - 1] == L' ')) return false;
    if (tail == pattern) return true;
    // A tail with a border (a proper prefix equal to a suffix, letter case aside) could
    // be matched by overlapping attempts.
    const size_t n = wcslen(tail);
    for (size_t k = 1; k < n; ++k) {
        bool border = true;
        for (size_t i = 0; i < k && border; ++i) border = FoldUpper(tail[i]) == FoldUpper(tail[n - k + i]);
        if (border) return false;
    }
    return true;
}
