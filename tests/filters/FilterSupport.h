/*
 * Builds DirEntry values by hand or from find data, lists a real folder as the walk reads it, and
 * detects Wine, for the filter tests.
 */
#pragma once
// Entries, times and zones for the filter tests.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "NullCallbacks.h"
#include "TestTimes.h"
#include "base/Handles.h"
#include "engine/SearchEngine.h"

using testsupport::FileTimeOf;
using testsupport::NewYorkZone;
using testsupport::NullCallbacks;
using testsupport::ToFileTime;
using testsupport::ToValue;
using testsupport::UtcZone;

inline DirEntry MakeEntry(const wchar_t* name, uint64_t size, uint32_t attributes = 0x20, uint64_t created = 0,
                          uint64_t written = 0, uint64_t accessed = 0) {
    DirEntry e{};
    e.Attributes = attributes;
    e.CreationTime = created;
    e.LastWriteTime = written;
    e.LastAccessTime = accessed;
    // The 64-bit size is split into halves; 5 << 30 gives SizeHigh 1 and SizeLow 0x40000000.
    e.SizeHigh = static_cast<uint32_t>(size >> 32);
    e.SizeLow = static_cast<uint32_t>(size);
    // e{} zeroed the name, so a name cut at kPathCapacity - 1 characters stays terminated.
    wcsncpy(e.Name, name, kPathCapacity - 1);
    return e;
}

inline DirEntry FromFindData(const WIN32_FIND_DATAW& fd) {
    DirEntry e{};
    e.Attributes = fd.dwFileAttributes;
    e.CreationTime = ToValue(fd.ftCreationTime);
    e.LastAccessTime = ToValue(fd.ftLastAccessTime);
    e.LastWriteTime = ToValue(fd.ftLastWriteTime);
    e.SizeHigh = fd.nFileSizeHigh;
    e.SizeLow = fd.nFileSizeLow;
    e.Reserved0 = fd.dwReserved0;
    e.Reserved1 = fd.dwReserved1;
    wcsncpy(e.Name, fd.cFileName, kPathCapacity - 1);
    wcsncpy(e.ShortName, fd.cAlternateFileName, 13);
    return e;
}

// Every entry of a folder except "." and "..", as the walk reads them.
inline std::vector<DirEntry> ListFolder(const std::wstring& folder) {
    std::vector<DirEntry> entries;
    WIN32_FIND_DATAW fd;
    // A folder that cannot be opened yields an empty list.
    FindHandle find{FindFirstFileW((folder + L"\\*").c_str(), &fd)};
    if (!find) return entries;
    do {
        // Skipping "." and ".." leaves only real children.
        if (wcscmp(fd.cFileName, L".") != 0 && wcscmp(fd.cFileName, L"..") != 0) entries.push_back(FromFindData(fd));
    } while (FindNextFileW(find.get(), &fd));
    return entries;
}

inline bool RunningOnWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
