#pragma once
// Pure pieces of the operations on result rows: the checks and blocks they are built
// from, kept free of windows so that tests can hold them byte for byte.
#include <cstdint>
#include <string>
#include <vector>

// A name a file can be renamed to in its own folder: not empty, no path separator,
// wildcard, quote, stream colon or control character, not "." or "..", no trailing dot or
// blank (the system would strip them, and the file would no longer match its row), and
// not a device name such as "CON" or "com1.txt" (with or without an extension).
bool IsAcceptableFileName(const wchar_t* name);

// The block Explorer reads as a list of files (CF_HDROP): a DROPFILES header (files at
// offset 20, point 0,0, not in the non-client area, wide) followed by each path and its
// terminating zero, and one more zero. Empty paths are left out: an empty one would end
// the list early. Lengths are measured once, before the block is sized.
std::vector<uint8_t> BuildFileDropBlock(const std::vector<std::wstring>& paths);

// "Preferred DropEffect" for an Explorer copy (copy and link) and an Explorer cut (move).
constexpr uint32_t kDropEffectCopy = 5;
constexpr uint32_t kDropEffectCut = 2;

// One row of a duplicates list as the delete guard sees it.
struct GuardRow {
    int32_t DuplicateSet;
    bool Selected;
};
// The first selected row with no unselected row of the same duplicate group (every copy
// of that file would go); -1 when each selected row leaves a copy behind.
int FirstRowWithoutSurvivingCopy(const std::vector<GuardRow>& rows);

// The items Open Selected File opens: the selected items (ascending) from the last one
// up, at most limit of them.
std::vector<int> ItemsToOpen(const std::vector<int>& selectedAscending, int limit = 20);

// Lines joined with CR LF, no break after the last (Copy Full Filenames Path).
std::wstring JoinLines(const std::vector<std::wstring>& lines);
