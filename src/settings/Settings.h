#pragma once
// The settings file beside the program and the named configuration files.
#include <windows.h>

#include <string>

#include "base/StringList.h"
#include "settings/SearchOptions.h"

class ProfileExchange;

// A list whose column state and sort key the settings file keeps under two keys.
class ColumnStateHolder {
public:
    virtual ~ColumnStateHolder() = default;
    virtual void ExchangeColumnState(SettingsExchange& exchange, const wchar_t* columnsKey, const wchar_t* sortKey) = 0;
};

// Everything the settings file holds besides the options record. The main window derives
// from it and supplies its windows through the hooks; an unattended run uses it as it is.
class SettingsOwner {
public:
    SettingsOwner(SearchOptions& options, ColumnStateHolder* fileList, ColumnStateHolder* summaryList);
    virtual ~SettingsOwner() = default;
    SettingsOwner(const SettingsOwner&) = delete;
    SettingsOwner& operator=(const SettingsOwner&) = delete;

    SearchOptions& Options;
    ColumnStateHolder* FileList;      // column state under "Columns" and "Sort"; may be null
    ColumnStateHolder* SummaryList;   // "SummaryColumns" and "SummarySort"; may be null
    StringList RecentConfigFiles{4096, 16};  // oldest first, at most kMaxRecentConfigFiles
    bool NoSaveLoad = false;    // "/nosaveload": the settings file is neither read nor written
    std::wstring SettingsPath;  // the settings file; SettingsFilePath() unless a test says otherwise
    WINDOWPLACEMENT MainPlacement{};    // "WinPos"
    WINDOWPLACEMENT DialogPlacement{};  // "SearchOptionsWinPos" as last read

    // Window hooks; the defaults serve a program without windows.
    // Fills MainPlacement from the main window when it exists.
    virtual void CaptureMainPlacement() {}
    // Applies MainPlacement (just read) to the main window when it exists.
    virtual void ApplyMainPlacement() {}
    // Captures the Search Options dialog's placement; false when the dialog was never created.
    virtual bool CaptureDialogPlacement(WINDOWPLACEMENT&) { return false; }
    // DialogPlacement was just read: apply it, or keep it for the dialog's first showing.
    virtual void ApplyDialogPlacement() {}
    // The recent list changed (the Recent Config Files submenu follows it).
    virtual void RecentConfigFilesChanged() {}
    // Column state and sort key of one list under its two keys.
    virtual void ExchangeListState(SettingsExchange& exchange, bool summary);
};

constexpr int kMaxRecentConfigFiles = 10;

// The program's own path with everything from its last "." replaced by the ending
// (appended when the path holds no "."); the settings file uses ".cfg".
std::wstring ProgramFileWithEnding(const wchar_t* ending);
std::wstring SettingsFilePath();

void SaveSettings(SettingsOwner& owner);
void LoadSettings(SettingsOwner& owner);
void ExchangeSettings(SettingsOwner& owner, bool writing);

// One history section; maxEntries is MaxMRU, dontSave is DontSaveMRULists.
void ExchangeHistory(ProfileExchange& exchange, StringList& list, const wchar_t* section, int maxEntries,
                     bool dontSave);

// False, with the last error kept, when the file could not be written; the file that had
// the name then stays as it was.
bool SaveConfigFile(SettingsOwner& owner, const wchar_t* path);
void LoadConfigFile(SettingsOwner& owner, const wchar_t* path);
void AddRecentConfigFile(SettingsOwner& owner, const wchar_t* path);
