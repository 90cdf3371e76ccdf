#pragma once
// Saving a file in one step: its bytes go to a new file beside it, named after it with
// ".<8 hexadecimal digits>.tmp" added, which takes the file's place once complete. A
// failed or killed save never leaves the file half written; a killed one leaves its
// temporary file, which a later save of the same file removes.
#include <windows.h>

#include <string>

#include "base/Handles.h"

// The full form of path as the system resolves it against the current folder; path
// itself when it cannot be resolved.
std::wstring FullPathOf(const wchar_t* path);

// A full path in the extended form ("\\?\", which the file functions take at any
// length) when it, with room more units, would reach MAX_PATH; as it is otherwise.
std::wstring ExtendedPath(const std::wstring& full, size_t room = 0);

// The full form of path, the extended one when a temporary name beside it would reach
// MAX_PATH.
std::wstring FullPathBeside(const wchar_t* path);

// Creates a new temporary file beside path, for writing with the given sharing mode, and
// names it in temp. An empty handle, with the last error kept, when it cannot be made.
FileHandle CreateFileBeside(const std::wstring& path, DWORD share, std::wstring& temp);

// Moves the complete temporary file over path, keeping the hidden and system marks of
// the file it replaces. On failure the temporary file is removed and the last error kept.
bool MoveBesideOver(const std::wstring& temp, const std::wstring& path);

// Whether name is a temporary name that CreateFileBeside makes for a file named base:
// base, ".", eight digits 0-9 or a-f, ".tmp".
bool IsNameBeside(const std::wstring& name, const std::wstring& base);

// Removes the temporary files that earlier saves of path left behind: names of that
// pattern alone, and only those that no process has open and that were last written a
// minute ago or earlier (a save in progress keeps its file open, and writes it just
// before it moves it). Nothing else in the folder is touched.
void RemoveStaleBeside(const std::wstring& path);
