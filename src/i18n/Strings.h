#pragma once
// Numbered texts: the built-in string table, translated when a language file is active.

// The text of string number id; an empty text when there is none. The pointer stays
// valid for the life of the process. id + kBuiltInText asks for the built-in text even
// when a language file is active.
const wchar_t* GetText(int id);

constexpr int kBuiltInText = 0x10000;

// Texts by name; the numbers are the ones the string table and language files use.
enum TextId : int {
    kTextLeftOut = 31,       // rows left out of an action that hands paths to other programs
    kTextLeftInPlace = 32,   // the same for the Recycle Bin, after its failure count
};

// Program-wide language state: empty until the language file is loaded at start-up,
// then never changed.
struct LanguageState {
    wchar_t File[260];            // the active language file; empty when none is active
    bool RightToLeft;
    wchar_t Charset[63];          // at most 62 characters
    wchar_t TranslatorName[63];   // at most 62 characters
    wchar_t TranslatorURL[255];   // at most 254 characters
};
extern LanguageState gLanguage;

// The one place a translated string is read: the value of key id in section "strings"
// of the active language file (at most capacity - 1 characters). False, with out
// empty, when no file is active, the file has no non-empty value for id, or the value
// takes other format arguments than the built-in text.
bool ReadTranslatedString(int id, wchar_t* out, int capacity);
