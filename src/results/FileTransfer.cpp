/*
 * Holds the window-free helpers behind operations on result rows. They check a new file name, lay
 * out a CF_HDROP block of paths, find a selected duplicate that would leave no copy behind, pick
 * which selected items to open, and join lines with CR LF.
 */
#include "results/FileTransfer.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <unordered_set>

#include "engine/FullPath.h"

bool IsAcceptableFileName(const wchar_t* name) {
    if (!name || !*name) return false;
    size_t length = std::wcslen(name);
    for (size_t i = 0; i < length; ++i) {
        wchar_t c = name[i];
        // Rejects control characters and every character in the listed set.
        if (c < 32 || std::wcschr(L"\\/:*?\"<>|", c)) return false;
    }
    // length is at least 1 here because an empty name returned earlier.
    if (name[length - 1] == L'.' || name[length - 1] == L' ') return false;  // also "." and ".."
    return !IsDeviceName(name, length);
}

std::vector<uint8_t> BuildFileDropBlock(const std::vector<std::wstring>& paths) {
    size_t units = 1;  // the final zero
    for (const std::wstring& path : paths)
        if (!path.empty()) units += path.size() + 1;
    // The block is zero-filled, so each path's terminator and the final extra zero are already in
    // place.
    std::vector<uint8_t> block(sizeof(DROPFILES) + units * sizeof(wchar_t), 0);
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(block.data(), &header, sizeof(header));
    size_t at = sizeof(DROPFILES);
    for (const std::wstring& path : paths) {
        if (path.empty()) continue;
        size_t bytes = path.size() * sizeof(wchar_t);
        std::memcpy(block.data() + at, path.data(), bytes);
        at += bytes + sizeof(wchar_t);  // its zero is already there
    }
    return block;
}

int FirstRowWithoutSurvivingCopy(const std::vector<GuardRow>& rows) {
    std::unordered_set<int32_t> kept;
    for (const GuardRow& row : rows)
        if (!row.Selected) kept.insert(row.DuplicateSet);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Selected && !kept.count(rows[i].DuplicateSet)) return static_cast<int>(i);
    return -1;
}

std::vector<int> ItemsToOpen(const std::vector<int>& selectedAscending, int limit) {
    std::vector<int> items;
    // Walks from the highest selected item downward and stops after limit items.
    for (auto it = selectedAscending.rbegin(); it != selectedAscending.rend() && static_cast<int>(items.size()) < limit;
         ++it)
        items.push_back(*it);
    return items;
}

std::wstring JoinLines(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) {
        if (!text.empty()) text += L"\r\n";
        text += line;
    }
    return text;
}
