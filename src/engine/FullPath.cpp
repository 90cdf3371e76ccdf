#include "engine/FullPath.h"

#include <cwchar>

#include "engine/EngineTypes.h"

bool JoinFullPath(const wchar_t* folder, const wchar_t* name, wchar_t* out) {
    if (!folder) folder = L"";
    const size_t folderLength = wcslen(folder);
    const size_t nameLength = wcsnlen(name, kPathCapacity);
    const bool separator = folderLength == 0 || folder[folderLength - 1] != L'\\';
    const size_t length = folderLength + (separator ? 1 : 0) + nameLength;
    out[0] = 0;
    if (length >= static_cast<size_t>(kPathCapacity)) return false;
    wmemcpy(out, folder, folderLength);
    if (separator) out[folderLength] = L'\\';
    wmemcpy(out + length - nameLength, name, nameLength);
    out[length] = 0;
    return true;
}
