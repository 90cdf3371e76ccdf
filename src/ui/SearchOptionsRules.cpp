/*
 * Implements the Search Options dialog's rules that need no window: drop-down entries built from
 * history and drives, a browsed folder appended to a folder list, numbers read from edits, and
 * base folders found missing. The folder-list functions split on both ';' and ',' with
 * ListTokenizer, into fixed buffers of kTokenCapacity units.
 */
#include "ui/SearchOptionsRules.h"

#include <windows.h>

#include <climits>
#include <cwchar>

#include "base/ListTokenizer.h"

namespace {

constexpr int kTokenCapacity = 260;  // tokens of 259 characters
constexpr wchar_t kShadowCopyPrefix[] = L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy";

}  // namespace

std::vector<std::wstring> HistoryNewestFirst(const StringList& history, int limit) {
    std::vector<std::wstring> entries;
    // Walks from the last (newest) entry down, so with 15 entries and a limit of 10 it takes
    // indices 14 to 5.
    for (int i = history.Count() - 1; i >= 0 && static_cast<int>(entries.size()) < limit; --i)
        entries.emplace_back(history.Text(i));
    return entries;
}

std::vector<std::wstring> DriveEntries(bool historyShown, const std::vector<DriveRoot>& drives) {
    std::vector<std::wstring> entries;
    if (historyShown) entries.emplace_back(L" ");
    std::wstring fixed;
    int fixedCount = 0;
    for (const DriveRoot& drive : drives) {
        std::wstring root{drive.Letter, L':', L'\\'};
        entries.push_back(root);
        if (!drive.Fixed) continue;
        if (fixedCount++ > 0) fixed += L" ; ";
        fixed += root;
    }
    if (fixedCount > 1) entries.push_back(fixed);
    return entries;
}

std::vector<DriveRoot> PresentDrives() {
    std::vector<DriveRoot> drives;
    DWORD present = GetLogicalDrives();
    for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) {
        // Bit 0 of the mask is A, so C tests bit 2.
        if (!(present & (1u << (letter - L'A')))) continue;
        wchar_t root[] = {letter, L':', L'\\', 0};
        drives.push_back({letter, GetDriveTypeW(root) == DRIVE_FIXED});
    }
    return drives;
}

bool AppendQuotedFolder(wchar_t* text, int capacity, const wchar_t* folder) {
    std::wstring list(text);
    size_t first = list.find_first_not_of(L' ');
    // Trims blanks at both ends; an all-blank list becomes empty, so no ';' goes before the first
    // folder.
    list = first == std::wstring::npos ? std::wstring() : list.substr(first, list.find_last_not_of(L' ') - first + 1);
    if (!list.empty() && list.back() != L';') list += L';';
    list += L" \"";
    list += folder;
    list += L'"';
    // Half a folder (an opening quote without its folder, or without its closing quote)
    // would make the next split of the list read something else entirely.
    if (static_cast<int>(list.size()) >= capacity - 1) return false;
    wmemcpy(text, list.c_str(), list.size() + 1);
    return true;
}

std::wstring LastListEntry(const wchar_t* list) {
    ListTokenizer tokens(list, L";,");
    wchar_t token[kTokenCapacity];
    std::wstring last;
    while (tokens.Next(token, kTokenCapacity)) last = token;
    return last;
}

NumberRead ReadEditNumber(const wchar_t* text, int& value) {
    const wchar_t* p = text ? text : L"";
    while (*p == L' ' || *p == L'\t') ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    if (*p < L'0' || *p > L'9') {
        value = 0;
        return NumberRead::NotANumber;
    }
    long long number = 0;
    bool tooLarge = false;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        number = number * 10 + (*p - L'0');
        // Clamping at INT_MAX + 1 rather than INT_MAX lets "-2147483648" come out as INT_MIN,
        // while "2147483648" is TooLarge.
        if (number > static_cast<long long>(INT_MAX) + 1) {
            tooLarge = true;
            number = static_cast<long long>(INT_MAX) + 1;  // keeps counting digits from overflowing
        }
    }
    while (*p == L' ' || *p == L'\t') ++p;
    // Anything left after the trailing blanks, as in "12 3", makes the whole text NotANumber.
    if (*p != 0) {
        value = 0;
        return NumberRead::NotANumber;
    }
    if (negative) number = -number;
    if (tooLarge || number > INT_MAX || number < INT_MIN) return NumberRead::TooLarge;
    value = static_cast<int>(number);
    return NumberRead::Ok;
}

std::vector<std::wstring> MissingFolders(const wchar_t* baseFolders,
                                         const std::function<bool(const wchar_t*)>& exists) {
    std::wstring list = baseFolders ? baseFolders : L"";
    if (list.find(L'%') != std::wstring::npos) {
        wchar_t expanded[4096];
        // The count returned includes the terminator; 0 means the call failed and more than 4096
        // means the buffer was too small.
        DWORD needed = ExpandEnvironmentStringsW(list.c_str(), expanded, 4096);
        // A text that does not expand within the limit is checked as written.
        if (needed > 0 && needed <= 4096) list = expanded;
    }
    std::vector<std::wstring> missing;
    ListTokenizer tokens(list.c_str(), L";,");
    wchar_t token[kTokenCapacity];
    const int prefixLength = static_cast<int>(wcslen(kShadowCopyPrefix));
    while (tokens.Next(token, kTokenCapacity)) {
        if (token[0] == 0) continue;
        if (static_cast<int>(wcslen(token)) >= prefixLength &&
            CompareStringOrdinal(token, prefixLength, kShadowCopyPrefix, prefixLength, TRUE) == CSTR_EQUAL)
            continue;
        if (exists(token)) continue;
        bool seen = false;
        // Duplicates are found by exact, case-sensitive comparison.
        for (const std::wstring& m : missing) seen = seen || m == token;
        if (!seen) missing.emplace_back(token);
    }
    return missing;
}

std::wstring MissingFoldersText(const wchar_t* lead, const std::vector<std::wstring>& folders) {
    std::wstring text = lead;
    text += L"\r\n\r\n";
    for (const std::wstring& folder : folders) text += folder + L"\r\n";
    return text;
}
