#pragma once
// Numbered texts: the built-in string table, translated when a language file is active.

// The text of string number id; an empty text when there is none. The pointer stays
// valid for the life of the process.
const wchar_t* GetText(int id);
