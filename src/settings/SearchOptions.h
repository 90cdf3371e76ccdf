#pragma once
// The one record of search criteria, history lists and preferences. Every persisted
// field is named by its configuration key.
#include <cstdint>

#include "base/StringList.h"

constexpr int kTextCapacity = 4096;   // UTF-16 units including the terminating NUL
constexpr int kTextMaxChars = 4094;   // what any reader stores at most

using OptionText = wchar_t[kTextCapacity];
using OptionTime = uint64_t;          // local wall-clock time, 100 ns since 1601-01-01

// The criteria group: one flat block, copied as a whole between the live record, the
// dialog's working copy and each engine's copy. No pointers in here.
struct SearchCriteria {
    OptionText FilesWildcard;
    OptionText SubfoldersWildcard;
    OptionText BaseFolder;
    OptionText ExcludedFolder;
    OptionText ExcludeExtensions;
    int ExcludeFilesMode;
    int SearchMode;
    int DuplicateNamesMode;
    int DuplicateNamesCompareMode;
    int ScanSubfolders;
    int SubFolderDepth;
    int FindFiles;
    int FindFolders;
    int ScanNTFSLinks;
    int UseFileSizeAtLeast;
    int UseFileSizeAtMost;
    int FileSizeAtLeastUnit;
    int FileSizeAtMostUnit;
    int FileSizeAtLeast;
    int FileSizeAtMost;
    int FileAttrReadOnly;
    int FileAttrSystem;
    int FileAttrHidden;
    int FileAttrArchive;
    int FileAttrCompressed;
    int FileAttrEncrypted;
    int FileContains;
    OptionText FileContainsText;
    int FileContainsCaseSensitive;
    int FileContainsMultiValues;
    int FileContainsFlag;
    int FileContainsStreamsMode;
    int FileContainsMultiValuesAndOr;
    int FileTimeCreated;
    int FileTimeModified;
    int FileTimeAccessed;
    int FileTimeCreatedLastXX;
    int FileTimeModifiedLastXX;
    int FileTimeAccessedLastXX;
    OptionTime FileTimeCreated1;
    OptionTime FileTimeCreated2;
    OptionTime FileTimeModified1;
    OptionTime FileTimeModified2;
    OptionTime FileTimeAccessed1;
    OptionTime FileTimeAccessed2;
    int UseMaxNumOfFiles;
    int MaxNumOfFiles;
};

// Search modes.
enum : int { kModeStandard = 1, kModeDuplicates = 2, kModeNonDuplicates = 3, kModeSummary = 4, kModeDuplicateNames = 5 };

struct SearchHistory {
    StringList BaseFolderMRU;
    StringList WildcardMRU;
    StringList FolderWildcardMRU;
    StringList ExecludedFoldersMRU;
    StringList FileContainsTextMRU;
    StringList FileContainsBinaryMRU;
    StringList ExecludeExtensions;
};

struct SearchPreferences {
    int ShowGridLines;
    int ShowInfoTip;
    int SaveFilterIndex;
    int ShowTimeInGMT;
    int MaxMRU;
    int DontSaveMRULists;
    int OpenFileOnDoubleClick;
    int MarkDuplicateFiles;
    int SetFocusOnSearcnStart;
    int SetFocusOnSearcnEnd;
    int AutoSizeColumnsOnSearcnEnd;
    int ExplorerVerbRegistered;  // run-time only, never stored
    int AddExportHeaderLine;
    int MinimizeRestoreWindows;
    int SummaryFileSizeUnit;
    int SummaryIncludeSubfolders;
    int FileSizeUnit;
    int HideEmptySummaryFolders;
    int ShowDuplicateFiles;
    int CloseOptionsOnSearcnStart;
    int RetrieveFileOwner;
    int NewWildcardMode;
    int RetrieveEntryModified;
};

// The three groups in their order. Fields are reached by their key names
// (options.FilesWildcard, options.History.WildcardMRU, options.ShowTimeInGMT).
struct SearchOptions : SearchCriteria, SearchPreferences {
    SearchHistory History;

    // Resets the criteria, empties the history lists, sets MaxMRU to 10, gives every
    // other field its table default, and publishes this record as the live one.
    SearchOptions();
    ~SearchOptions();
    SearchOptions(const SearchOptions&) = delete;
    SearchOptions& operator=(const SearchOptions&) = delete;

    SearchCriteria& Criteria() { return *this; }
    const SearchCriteria& Criteria() const { return *this; }
};

// The program-wide live record (formatting, column texts and the engine's live
// preferences read it). Set by the newest SearchOptions constructed.
extern SearchOptions* gOptions;

// Typed exchange of single values with a settings source; walked over the key table.
class SettingsExchange {
public:
    explicit SettingsExchange(bool writing) : Writing(writing) {}
    virtual ~SettingsExchange() = default;

    bool Writing;  // set: fields are written out; clear: fields are read in

    virtual void ExchangeCount(const wchar_t* key, int& field, int def);                         // slot 0
    virtual void ExchangeFlag(const wchar_t* key, int& field, int def);                          // slot 1
    virtual void ExchangeTime(const wchar_t* key, OptionTime& field, const OptionTime* def);    // slot 2
    virtual void ExchangeInteger(const wchar_t* key, int& field, int def) = 0;                   // slot 3
    virtual bool ExchangeBytes(const wchar_t* key, void* buffer, int size) = 0;                  // slot 4
    virtual void ExchangeText(const wchar_t* key, wchar_t* buffer, const wchar_t* def, int capacity) = 0;  // slot 5
    virtual void ExchangeShort(const wchar_t* key, int16_t& field, int16_t def) = 0;             // slot 6
    virtual void ExchangeCountShort(const wchar_t* key, int16_t& field, int16_t def);            // slot 7
    virtual void DeleteValue(const wchar_t* key) = 0;                                           // slot 8
};

// The integer at the start of a value, as both sources of settings read one: white space
// and control characters skipped, an optional sign, decimal digits up to the first other
// character; 0 when there are none.
int ParseLeadingInteger(const wchar_t* text);

void ResetSearchOptions(SearchCriteria& criteria);
void ExchangeSearchOptions(SettingsExchange& exchange, SearchOptions& options);
void MigrateWildcards(wchar_t* text);            // text buffer of kTextCapacity units
void JoinList(const StringList& list, wchar_t* text);  // text buffer of kTextCapacity units
void RememberInHistory(StringList& list, const wchar_t* text);

// The time text form "dd-mm-yyyy hh:mm:ss" both ways. ParseTimeText returns false
// (and leaves the value) when the text is too short or not a valid date and time.
void FormatTimeText(OptionTime time, wchar_t* out, int capacity);
bool ParseTimeText(const wchar_t* text, OptionTime& time);
// The current local wall-clock time as a FILETIME value.
OptionTime CurrentLocalTime();
