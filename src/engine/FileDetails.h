#pragma once
// Details that cost a file-system query each.
#include <cstdint>

// Bytes per cluster of the volume of root path; 0 when not determined.
uint32_t DetermineClusterSize(const wchar_t* rootPath);
