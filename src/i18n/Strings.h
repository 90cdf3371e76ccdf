#pragma once
// Numbered texts: the built-in string table, translated when a language file is active.

// The text of string number id; an empty text when there is none. The pointer stays
// valid for the life of the process. id + kBuiltInText asks for the built-in text even
// when a language file is active.
const wchar_t* GetText(int id);

constexpr int kBuiltInText = 0x10000;

// Texts by name; the numbers are the ones the string table and language files use.
enum class Text : int {
    FilesCount = 4,               // "%d files"
    SelectedCount = 5,            // ", %d Selected"
    CreatedBy = 6,
    SaveFileTitle = 7,
    SearchResult = 8,
    BrowseBaseFolderTitle = 9,
    BrowseExcludedFolderTitle = 10,
    SaveConfigTitle = 11,
    LoadConfigTitle = 12,
    Unlimited = 13,
    AskRecycle = 15,
    FailedToRecycle = 17,         // "%d" files
    FailedToDelete = 18,          // "%d" files
    FailedToRename = 19,
    CheckingDuplicates = 20,      // "%s": the share done
    FoldersCount = 21,            // "%d Folders"
    DeleteWarning = 22,
    AskDeleteAll = 23,
    ClearRecentFiles = 24,
    AskClearRecentFiles = 25,
    MissingFolders = 26,
    Warning = 27,
    AskDeleteEveryCopy = 28,
    ErrorCode = 29,               // "Error %d: %s"
    AskRemoveMissingConfig = 30,  // "%s": the path
    LeftOut = 31,                 // rows left out of an action that hands paths to other programs
    LeftInPlace = 32,             // the same for the Recycle Bin, after its failure count
    // The first text of each list of choices; the others follow it in the list's order.
    SizeUnits = 101,              // Bytes, KB, MB, GB
    AttributeChoices = 111,       // Both, No, Yes
    ContentKinds = 120,           // None, Text, Binary, Wildcard
    TimeConditions = 130,         // All Times … Time Range And Date Range Separately
    ContainsChoices = 141,        // contains, does not contain
    StreamChoices = 151,          // major stream, all streams, alternate streams
    ConfigFileType = 601,
    AndOr = 611,                  // Or, And
    ExcludeListKinds = 621,       // extensions, wildcards
    SearchModes = 701,            // Standard … Duplicate Names, in search mode order
    DuplicateNamesModes = 751,
    DuplicateNamesCompare = 761,
    // The save dialog's file types, in the order of the dialog's filters.
    TextFileType = 501,
    TabDelimitedFileType = 502,
    TabularFileType = 503,
    HtmlHorizontalFileType = 504,
    HtmlVerticalFileType = 505,
    XmlFileType = 506,
    CommaDelimitedFileType = 507,
};

// The text offset places after first in its list.
constexpr Text operator+(Text first, int offset) { return static_cast<Text>(static_cast<int>(first) + offset); }
inline const wchar_t* GetText(Text id) { return GetText(static_cast<int>(id)); }
// The built-in text, also when a language file is active.
inline const wchar_t* GetBuiltInText(Text id) { return GetText(static_cast<int>(id) | kBuiltInText); }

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
