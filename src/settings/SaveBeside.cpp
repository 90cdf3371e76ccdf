#include "settings/SaveBeside.h"

namespace {

constexpr ULONGLONG kStaleTicks = 60ull * 10000000ull;  // a minute in FILETIME units
// A name holds at most 255 units: a longer one's temporary name keeps its first 242.
constexpr size_t kLongestStem = 255 - 13;

// The folder part of path, up to and with its last separator ("" for a bare name).
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos) return path.substr(0, slash + 1);
    // "C:name" names a file in the drive's current folder.
    return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : std::wstring();
}

// path with its name cut to what a temporary name keeps of it.
std::wstring StemOf(const std::wstring& path) {
    const size_t folder = FolderOf(path).size();
    return path.size() - folder > kLongestStem ? path.substr(0, folder + kLongestStem) : path;
}

ULONGLONG Ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

std::wstring FullPathOf(const wchar_t* path) {
    wchar_t small[MAX_PATH];
    const DWORD n = GetFullPathNameW(path, MAX_PATH, small, nullptr);
    if (n > 0 && n < MAX_PATH) return small;
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(path, n, full.data(), nullptr);
    if (got == 0 || got >= n) return path;
    full.resize(got);
    return full;
}

std::wstring ExtendedPath(const std::wstring& full, size_t room) {
    if (full.size() + room < MAX_PATH || full.compare(0, 4, L"\\\\?\\") == 0) return full;
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring FullPathBeside(const wchar_t* path) { return ExtendedPath(FullPathOf(path), 13); }

FileHandle CreateFileBeside(const std::wstring& path, DWORD share, std::wstring& temp) {
    DWORD seed = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t suffix[24];
        wsprintfW(suffix, L".%08lx.tmp", static_cast<unsigned long>(seed + attempt * 7919u));
        temp = StemOf(path) + suffix;
        FileHandle file(
            CreateFileW(temp.c_str(), GENERIC_WRITE, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    temp.clear();
    return {};
}

bool MoveBesideOver(const std::wstring& temp, const std::wstring& path) {
    const DWORD old = GetFileAttributesW(path.c_str());
    const DWORD marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (old != INVALID_FILE_ATTRIBUTES && (old & marks))
        SetFileAttributesW(temp.c_str(), old & (marks | FILE_ATTRIBUTE_ARCHIVE));
    if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    SetLastError(error);
    return false;
}

bool IsNameBeside(const std::wstring& name, const std::wstring& base) {
    const size_t n = base.size() < kLongestStem ? base.size() : kLongestStem;
    if (name.size() != n + 13 || name[n] != L'.' || name.compare(n + 9, 4, L".tmp") != 0) return false;
    // The file's own name as the system finds it, in any case.
    const int units = static_cast<int>(n);
    if (CompareStringOrdinal(name.c_str(), units, base.c_str(), units, TRUE) != CSTR_EQUAL) return false;
    for (size_t i = n + 1; i < n + 9; ++i) {
        const wchar_t c = name[i];
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
    }
    return true;
}

void RemoveStaleBeside(const std::wstring& path) {
    const std::wstring folder = FolderOf(path);
    const std::wstring base = path.substr(folder.size());
    if (base.empty()) return;
    // The pattern also finds names the system matches by their short forms; each long
    // name is checked again.
    WIN32_FIND_DATAW found;
    FindHandle find(FindFirstFileW((StemOf(path) + L".*.tmp").c_str(), &found));
    if (!find) return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsNameBeside(found.cFileName, base)) continue;
        if (Ticks(found.ftLastWriteTime) + kStaleTicks > Ticks(now)) continue;
        // Opened without sharing, so the open fails while any process (a save still in
        // progress) holds the file; once open, it goes when this handle closes.
        const std::wstring stale = folder + found.cFileName;
        FileHandle gone(
            CreateFileW(stale.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    } while (FindNextFileW(find.get(), &found));
}
