/*
 * Builds paths and checks them for the engine. It joins a folder and a name into a fixed buffer or
 * into an unbounded string, and it rewrites any path into the "\\?\" form by splitting off a root
 * that cannot be climbed and folding "." and ".." components onto it. For a relative path,
 * VerbatimPath asks the system only for the full form of the folder part, then recurses on that
 * result and appends the remaining components itself. ReachesSameEntry checks each element of a
 * plain path, using IsDeviceName for the device test.
 */
#include "engine/FullPath.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "engine/EngineTypes.h"

// An empty folder still gets a separator, so ("", "a.txt") gives "\a.txt". ("C:\", "x.txt") gives
// "C:\x.txt" with length 3+0+5=8 and no doubled backslash.
bool JoinFullPath(const wchar_t* folder, const wchar_t* name, wchar_t* out) {
    if (!folder) folder = L"";
    const size_t folderLength = wcslen(folder);
    const size_t nameLength = wcsnlen(name, kPathCapacity);
    const bool separator = folderLength == 0 || folder[folderLength - 1] != L'\\';
    const size_t length = folderLength + (separator ? 1 : 0) + nameLength;
    out[0] = 0;
    // The bound is ">=" because out also needs room for its terminating zero within kPathCapacity
    // units.
    if (length >= static_cast<size_t>(kPathCapacity)) return false;
    wmemcpy(out, folder, folderLength);
    if (separator) out[folderLength] = L'\\';
    // The name is copied to offset length - nameLength, which is just past the separator when one
    // was written.
    wmemcpy(out + length - nameLength, name, nameLength);
    out[length] = 0;
    return true;
}

std::wstring JoinPath(const wchar_t* folder, const wchar_t* name) {
    std::wstring path = folder ? folder : L"";
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return path.append(name, wcsnlen(name, kPathCapacity));
}

namespace {

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Appends the components of rest to out, whose first rootLength units are kept as they
// are: empty and "." components are dropped, ".." removes the last kept component.
void AppendComponents(std::wstring& out, size_t rootLength, const wchar_t* rest) {
    const wchar_t* p = rest;
    while (*p) {
        while (IsSlash(*p)) ++p;
        const wchar_t* start = p;
        while (*p && !IsSlash(*p)) ++p;
        const size_t length = static_cast<size_t>(p - start);
        // Skipping leaves p at the next slash or at the end, so the outer loop still moves
        // forward.
        if (length == 0 || (length == 1 && start[0] == L'.')) continue;
        if (length == 2 && start[0] == L'.' && start[1] == L'.') {
            if (out.size() > rootLength) {
                // ".." never cuts into the root. With out "\\?\C:\a" and rootLength 7, the last
                // backslash is at 6, below 7, so out is cut back to "\\?\C:\".
                size_t cut = out.find_last_of(L'\\');
                if (cut == std::wstring::npos || cut < rootLength) cut = rootLength;
                out.resize(cut);
            }
            continue;
        }
        if (out.empty() || out.back() != L'\\') out.push_back(L'\\');
        out.append(start, length);
    }
    // A bare root keeps its backslash ("\\?\C:\"); longer paths end without one.
    if (out.size() == rootLength && (out.empty() || out.back() != L'\\')) out.push_back(L'\\');
}

// Length of the part of a "\\?\" path that ".." cannot climb: "\\?\C:\" or
// "\\?\UNC\server\share".
size_t VerbatimRootLength(const std::wstring& path) {
    // "\\?\UNC\" is 8 units, so the server name starts at index 8. For "\\?\UNC\srv\sh\a" the root
    // runs up to the end of "sh".
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        size_t server = path.find(L'\\', 8);
        if (server == std::wstring::npos) return path.size();
        size_t share = path.find(L'\\', server + 1);
        return share == std::wstring::npos ? path.size() : share;
    }
    return std::min<size_t>(7, path.size());
}

}  // namespace

std::wstring VerbatimPath(const wchar_t* path) {
    if (!path || !*path) return {};
    // Already verbatim ("\\?\" or the NT "\??\" form): the system takes it as written.
    if ((path[0] == L'\\' && path[1] == L'\\' && path[2] == L'?' && path[3] == L'\\') ||
        (path[0] == L'\\' && path[1] == L'?' && path[2] == L'?' && path[3] == L'\\'))
        return path;

    std::wstring out;
    size_t rootLength;
    const wchar_t* rest;
    if (IsSlash(path[0]) && IsSlash(path[1])) {
        // "\\server\share\..." (a "\\.\" device path is left to the system).
        if (path[2] == L'.' && IsSlash(path[3])) return path;
        const wchar_t* server = path + 2;
        const wchar_t* p = server;
        while (*p && !IsSlash(*p)) ++p;
        // "\\" followed by no server name gives an empty result.
        if (p == server) return {};
        const wchar_t* share = IsSlash(*p) ? p + 1 : p;
        const wchar_t* q = share;
        while (*q && !IsSlash(*q)) ++q;
        out = L"\\\\?\\UNC\\";
        out.append(server, static_cast<size_t>(p - server));
        if (q > share) {
            out.push_back(L'\\');
            out.append(share, static_cast<size_t>(q - share));
        }
        rootLength = out.size();
        rest = q;
    } else if (IsDriveLetter(path[0]) && path[1] == L':' && IsSlash(path[2])) {
        out = L"\\\\?\\";
        out.append(path, 2);
        out.push_back(L'\\');
        rootLength = out.size();
        rest = path + 3;
    } else {
        // Relative ("name", "C:name", "\name"): the system completes the folder part, which
        // holds only what the user or the current folder gave, never an entry's own name.
        const wchar_t* name = path;
        if (IsDriveLetter(path[0]) && path[1] == L':') name = path + 2;
        std::wstring prefix(path, static_cast<size_t>(name - path));
        // The system is given only "\" for a rooted path, or "." (or "C:." for drive C:) for the
        // current folder. It therefore never sees the entry's own name and cannot trim or redirect
        // it.
        if (IsSlash(*name)) {
            prefix.push_back(L'\\');
            ++name;
        } else {
            prefix.push_back(L'.');
        }
        wchar_t buffer[kPathCapacity * 2];
        const DWORD length = GetFullPathNameW(prefix.c_str(), kPathCapacity * 2, buffer, nullptr);
        // A zero return is a failure, and a return at or above the capacity is the size the system
        // needs; both give an empty result.
        if (length == 0 || length >= kPathCapacity * 2) return {};
        std::wstring full = VerbatimPath(buffer);
        if (full.empty()) return {};
        AppendComponents(full, VerbatimRootLength(full), name);
        return full;
    }
    AppendComponents(out, rootLength, rest);
    return out;
}

bool IsDeviceName(const wchar_t* name, size_t length) {
    // The stem runs up to the first dot, with blanks before it dropped: "com1 .txt" gives the stem
    // "com1", 4 units.
    size_t stem = 0;
    while (stem < length && name[stem] != L'.') ++stem;
    while (stem > 0 && name[stem - 1] == L' ') --stem;
    // Every listed name has a stem of 3 to 7 units, and this bound also keeps upper within its 8
    // units with a terminator left.
    if (stem < 3 || stem > 7) return false;
    wchar_t upper[8] = {};
    for (size_t i = 0; i < stem; ++i) upper[i] = static_cast<wchar_t>(towupper(name[i]));
    if (stem == 3)
        return wcscmp(upper, L"CON") == 0 || wcscmp(upper, L"PRN") == 0 || wcscmp(upper, L"AUX") == 0 ||
               wcscmp(upper, L"NUL") == 0;
    if (stem == 4 && (wcsncmp(upper, L"COM", 3) == 0 || wcsncmp(upper, L"LPT", 3) == 0)) {
        const wchar_t digit = upper[3];
        return (digit >= L'1' && digit <= L'9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return wcscmp(upper, L"CONIN$") == 0 || wcscmp(upper, L"CONOUT$") == 0;
}

bool ReachesSameEntry(const wchar_t* path) {
    if (!path || !*path) return false;
    const size_t length = wcsnlen(path, kPathCapacity);
    if (length >= static_cast<size_t>(kPathCapacity)) return false;
    size_t start = 0;
    // i runs up to length inclusive, so the last element is checked when the string ends.
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && !IsSlash(path[i])) continue;
        const wchar_t* element = path + start;
        const size_t size = i - start;
        start = i + 1;
        // Empty, "." and ".." elements are skipped, so doubled or trailing slashes pass the check.
        if (size == 0 || (size == 1 && element[0] == L'.') || (size == 2 && element[0] == L'.' && element[1] == L'.'))
            continue;
        const wchar_t last = element[size - 1];
        if (last == L'.' || last == L' ' || IsDeviceName(element, size)) return false;
    }
    return true;
}

void UseBackslashes(wchar_t* path) {
    if (!path || wcsncmp(path, L"\\\\?\\", 4) == 0) return;
    for (wchar_t* p = path; *p; ++p)
        if (*p == L'/') *p = L'\\';
}
