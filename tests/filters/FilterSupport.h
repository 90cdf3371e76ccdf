#pragma once
// Entries, times and zones for the filter tests.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "engine/SearchEngine.h"

class NullCallbacks : public EngineCallbacks {
public:
    void PumpMessages() override {}
    void FolderStarted(const wchar_t*) override {}
    void DuplicateCheckStarted() override {}
    void DuplicateCheckProgress(int, int) override {}
    void AddEntry(const FoundEntry&) override {}
    void AddFolderSummary(const FolderSummaryInput&) override {}
};

inline DirEntry MakeEntry(const wchar_t* name, uint64_t size, uint32_t attributes = 0x20, uint64_t created = 0,
                          uint64_t written = 0, uint64_t accessed = 0) {
    DirEntry e{};
    e.Attributes = attributes;
    e.CreationTime = created;
    e.LastWriteTime = written;
    e.LastAccessTime = accessed;
    e.SizeHigh = static_cast<uint32_t>(size >> 32);
    e.SizeLow = static_cast<uint32_t>(size);
    wcsncpy(e.Name, name, kPathCapacity - 1);
    return e;
}

inline uint64_t ToValue(const FILETIME& ft) {
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

inline FILETIME ToFileTime(uint64_t value) {
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// A calendar time as a FILETIME value, no zone conversion.
inline uint64_t TimeOf(int year, int month, int day, int hour, int minute, int second = 0) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return ToValue(ft);
}

// Eastern time: UTC-5, daylight saving UTC-4 from the second Sunday of March to the
// first Sunday of November, both at 02:00.
inline TIME_ZONE_INFORMATION NewYorkZone() {
    TIME_ZONE_INFORMATION tz{};
    tz.Bias = 300;
    tz.StandardBias = 0;
    tz.DaylightBias = -60;
    tz.StandardDate = SYSTEMTIME{0, 11, 0, 1, 2, 0, 0, 0};
    tz.DaylightDate = SYSTEMTIME{0, 3, 0, 2, 2, 0, 0, 0};
    wcscpy(tz.StandardName, L"Eastern Standard Time");
    wcscpy(tz.DaylightName, L"Eastern Daylight Time");
    return tz;
}

inline TIME_ZONE_INFORMATION UtcZone() {
    TIME_ZONE_INFORMATION tz{};
    wcscpy(tz.StandardName, L"UTC");
    return tz;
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
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return entries;
    do {
        if (wcscmp(fd.cFileName, L".") != 0 && wcscmp(fd.cFileName, L"..") != 0) entries.push_back(FromFindData(fd));
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return entries;
}

inline bool RunningOnWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
