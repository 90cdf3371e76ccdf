#pragma once
// The Search Options dialog's rules that need no window: what its drop-down lists offer,
// how a browsed folder joins a folder list, how a number typed into an edit is read, and
// which base folders are missing. Tests call these directly.
#include <functional>
#include <string>
#include <vector>

#include "base/StringList.h"

// At most this many entries of a history list are offered in a drop-down list.
constexpr int kHistoryDisplayLimit = 10;

// The entries a history list offers: newest first (the list keeps the newest last), at
// most limit of them.
std::vector<std::wstring> HistoryNewestFirst(const StringList& history, int limit = kHistoryDisplayLimit);

struct DriveRoot {
    wchar_t Letter;  // 'C' to 'Z'
    bool Fixed;      // a fixed disk
};

// What the base-folder list offers below its history: one " " as a separator when the
// history offered something, the root of every drive ("C:\"), and, when more than one
// of them is a fixed disk, all fixed roots joined by " ; ".
std::vector<std::wstring> DriveEntries(bool historyShown, const std::vector<DriveRoot>& drives);

// The drives present now, C to Z (A and B are never offered), with their types.
std::vector<DriveRoot> PresentDrives();

// Appends ` "folder"` to a folder list held in a text of capacity units, after a ";"
// when the trimmed list is not empty and does not end with one. All of it or nothing:
// false, with the text unchanged, when the result would reach capacity - 1 characters.
bool AppendQuotedFolder(wchar_t* text, int capacity, const wchar_t* folder);

// The last entry of a ";,"-separated folder list (at most 259 characters), where a
// folder browser starts; empty when the list has none.
std::wstring LastListEntry(const wchar_t* list);

// A number typed into an edit field: leading and trailing blanks, an optional sign and
// decimal digits. A text that is not such a number reads as 0 (NotANumber); a number
// outside the 32-bit signed range is TooLarge and leaves value alone.
enum class NumberRead { Ok, NotANumber, TooLarge };
NumberRead ReadEditNumber(const wchar_t* text, int& value);

// The base folders of the list (environment variables expanded) that do not exist, each
// once, in list order. Volume shadow copies are never reported: they are not reachable
// the way other folders are.
std::vector<std::wstring> MissingFolders(const wchar_t* baseFolders,
                                         const std::function<bool(const wchar_t*)>& exists);
// The warning's text for those folders: the lead text, a blank line, one folder a line.
std::wstring MissingFoldersText(const wchar_t* lead, const std::vector<std::wstring>& folders);
