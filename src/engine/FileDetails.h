#pragma once
// Details that cost a file-system query each.
#include <cstdint>
#include <string>

// Bytes per cluster of the volume of root path; 0 when not determined.
uint32_t DetermineClusterSize(const wchar_t* rootPath);

// "DOMAIN\account" of the file's owner, or an empty text when unavailable.
std::wstring ReadFileOwner(const wchar_t* fullPath);
// Change time of the directory entry (FILETIME), 0 when not available.
uint64_t ReadEntryModifiedTime(const wchar_t* fullPath);
