#pragma once
// The language file beside the program ("<program>_lng.ini"): read once at start-up, held
// in memory, and consulted by the texts, menus and dialogs. It is outside input (a
// translator's drop-in file): whatever it holds, the program starts, and a value that
// cannot be used leaves the built-in text in place.
#include <string>

// Files above this size are not read at all; a complete translation is some 30 KB.
constexpr size_t kMaxLanguageFileBytes = 4u << 20;

// The language file's name: the program's path with everything from its last "."
// replaced by "_lng.ini".
std::wstring LanguageFilePath();

// Makes the file the active language and fills gLanguage from its "general" section.
// False (and no language active) when it does not exist, cannot be read or is too big.
bool LoadLanguageFrom(const wchar_t* path);
// The start-up step: the file beside the program, when there is one.
bool LoadLanguage();
// No language is active afterwards; gLanguage is empty.
void UnloadLanguage();

// The non-empty value of key in section of the active language file, at most
// capacity - 1 characters; false (out empty) when there is none.
bool LanguageValue(const wchar_t* section, const wchar_t* key, wchar_t* out, int capacity);

// Whether a translated text takes exactly the arguments of the built-in one: the same
// conversions ("%d", "%s", "%8.8X" …) in the same order; "%%" is a plain percent sign.
bool SameFormatArguments(const wchar_t* builtIn, const wchar_t* translated);
