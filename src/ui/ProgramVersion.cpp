/*
 * Reads the FileVersion string from the executable's own version resource. It uses the language
 * and code page named by the resource's first translation entry, or the built-in default path when
 * there is no entry. Any failure along the way yields an empty string.
 */
#include "ui/ProgramVersion.h"

#include <windows.h>

#include <vector>

std::wstring ProgramVersionText() {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    DWORD size = found ? SizeofResource(module, found) : 0;
    if (!data || size == 0) return L"";
    // VerQueryValueW may write into the block it reads, and resources are read-only: it
    // gets a copy.
    std::vector<BYTE> copy(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    struct Translation {
        WORD Language, CodePage;
    }* translations = nullptr;
    UINT length = 0;
    wchar_t path[64] = L"\\StringFileInfo\\040904b0\\FileVersion";
    // The length check makes sure at least one whole translation entry is there before it is read.
    if (VerQueryValueW(copy.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) &&
        length >= sizeof(Translation))
        wsprintfW(path, L"\\StringFileInfo\\%04x%04x\\FileVersion", translations->Language, translations->CodePage);
    wchar_t* text = nullptr;
    if (!VerQueryValueW(copy.data(), path, reinterpret_cast<void**>(&text), &length) || !text || length == 0)
        return L"";
    // The length that was reported bounds the scan, so a string with no terminator inside the
    // block is still cut at the block's end.
    return std::wstring(text, wcsnlen(text, length));
}
