/*
 * Holds the one table of command definitions and the lookups over it. FindCommand maps a command
 * number to the first entry whose First to Last range contains it. RuleAllows and CommandMayRun
 * decide whether that entry may run, from the active list's selected and total row counts, Summary
 * Mode and whether a search is running. RecentMenuText builds the label of a Recent Config Files
 * menu item, with an access key for the newest ten.
 */
#include "ui/CommandTable.h"

#include <algorithm>
#include <string>

#include "resources/resource.h"
#include "results/SafeFormat.h"
#include "ui/CommandHandlers.h"

namespace {

using H = CommandHandlers;
using R = EnableRule;
using M = MenuMark;
using O = SearchOptions;

// The cap on a recent item's label, in characters. It is applied after the "&N   " prefix and the
// doubling of "&", so a long path loses its end.
constexpr int kRecentLimit = 1023;

// Order: the menus' order, File to Help, then the commands no menu item names.
constexpr CommandDef kCommands[] = {
    // File
    {IDM_SEARCH_OPTIONS, IDM_SEARCH_OPTIONS, R::Always, M::None, nullptr, 0, true, H::ShowSearchOptions},
    {IDM_SAVE_CONFIG, IDM_SAVE_CONFIG, R::Always, M::None, nullptr, 0, false, H::SaveConfig},
    {IDM_LOAD_CONFIG, IDM_LOAD_CONFIG, R::Always, M::None, nullptr, 0, false, H::LoadConfig},
    {IDM_RECENT_FILE_FIRST, IDM_RECENT_FILE_LAST, R::Always, M::None, nullptr, 0, false, H::RecentFile},
    {IDM_CLEAR_RECENT_FILES, IDM_CLEAR_RECENT_FILES, R::Always, M::None, nullptr, 0, false, H::ClearRecentFiles},
    {IDM_OPEN_SELECTED_FILE, IDM_OPEN_SELECTED_FILE, R::AnySelectedFile, M::None, nullptr, 0, false, H::File},
    {IDM_OPEN_WITH, IDM_OPEN_WITH, R::OneSelectedFile, M::None, nullptr, 0, false, H::File},
    {IDM_OPEN_FOLDER, IDM_OPEN_FOLDER, R::OneSelected, M::None, nullptr, 0, false, H::File},
    {IDM_SELECT_IN_EXPLORER, IDM_SELECT_IN_EXPLORER, R::OneSelectedFile, M::None, nullptr, 0, false, H::File},
    {IDM_RECYCLE, IDM_RECYCLE, R::AnySelectedFile, M::None, nullptr, 0, false, H::File},
    {IDM_DELETE, IDM_DELETE, R::AnySelectedFile, M::None, nullptr, 0, false, H::File},
    {IDM_RENAME, IDM_RENAME, R::OneSelectedFile, M::None, nullptr, 0, false, H::File},
    {IDM_SAVE_FILES_INFO, IDM_SAVE_FILES_INFO, R::AnySelected, M::None, nullptr, 0, false, H::SaveFilesInformation},
    {IDM_PROPERTIES, IDM_PROPERTIES, R::OneSelected, M::None, nullptr, 0, false, H::ListDialog},
    {IDM_EXIT, IDM_EXIT, R::Always, M::None, nullptr, 0, false, H::Exit},
    // Edit
    {IDM_FIND, IDM_FIND, R::AnyRows, M::None, nullptr, 0, false, H::Find},
    {IDM_COPY_FILES_INFO, IDM_COPY_FILES_INFO, R::AnySelected, M::None, nullptr, 0, false, H::Clipboard},
    {IDM_COPY_FULL_PATHS, IDM_COPY_FULL_PATHS, R::AnySelectedFile, M::None, nullptr, 0, false, H::Clipboard},
    {IDM_EXPLORER_COPY, IDM_EXPLORER_COPY, R::AnySelectedFile, M::None, nullptr, 0, false, H::Clipboard},
    {IDM_EXPLORER_CUT, IDM_EXPLORER_CUT, R::AnySelectedFile, M::None, nullptr, 0, false, H::Clipboard},
    {IDM_SELECT_ALL, IDM_SELECT_ALL, R::Always, M::None, nullptr, 0, false, H::Selection},
    {IDM_DESELECT_ALL, IDM_DESELECT_ALL, R::Always, M::None, nullptr, 0, false, H::Selection},
    // View
    {IDM_SHOW_GRID_LINES, IDM_SHOW_GRID_LINES, R::Always, M::Check, &O::ShowGridLines, 0, false, H::Preference},
    {IDM_SHOW_TOOLTIPS, IDM_SHOW_TOOLTIPS, R::Always, M::Check, &O::ShowInfoTip, 0, false, H::Preference},
    {IDM_HTML_REPORT_ALL, IDM_HTML_REPORT_ALL, R::AnyRows, M::None, nullptr, 0, false, H::HtmlReport},
    {IDM_HTML_REPORT_SELECTED, IDM_HTML_REPORT_SELECTED, R::AnySelected, M::None, nullptr, 0, false, H::HtmlReport},
    {IDM_CHOOSE_COLUMNS, IDM_CHOOSE_COLUMNS, R::Always, M::None, nullptr, 0, false, H::ListDialog},
    {IDM_AUTO_SIZE_COLUMNS, IDM_AUTO_SIZE_COLUMNS, R::AnyRows, M::None, nullptr, 0, false, H::AutoSize},
    {IDM_AUTO_SIZE_COLUMNS_HEADERS, IDM_AUTO_SIZE_COLUMNS_HEADERS, R::AnyRows, M::None, nullptr, 0, false,
     H::AutoSize},
    // A Refresh during a search becomes a restart once the running one has returned.
    {IDM_REFRESH, IDM_REFRESH, R::Always, M::None, nullptr, 0, true, H::Refresh},
    // Options
    {IDM_FILE_SIZE_BYTES, IDM_FILE_SIZE_AUTO, R::Always, M::Radio, &O::FileSizeUnit, IDM_FILE_SIZE_UNIT_BASE, false,
     H::Preference},
    {IDM_SUMMARY_SIZE_BYTES, IDM_SUMMARY_SIZE_AUTO, R::Always, M::Radio, &O::SummaryFileSizeUnit,
     IDM_SUMMARY_SIZE_UNIT_BASE, false, H::Preference},
    {IDM_DUPLICATES_SHOW_ALL, IDM_DUPLICATES_SHOW_ONLY, R::Always, M::Radio, &O::ShowDuplicateFiles,
     IDM_DUPLICATES_BASE, false, H::Preference},
    {IDM_SUMMARY_INCLUDE_SUBFOLDERS, IDM_SUMMARY_INCLUDE_SUBFOLDERS, R::Always, M::Check, &O::SummaryIncludeSubfolders,
     0, false, H::Preference},
    {IDM_HIDE_EMPTY_SUMMARY_FOLDERS, IDM_HIDE_EMPTY_SUMMARY_FOLDERS, R::Always, M::Check, &O::HideEmptySummaryFolders,
     0, false, H::Preference},
    {IDM_SHOW_TIME_IN_GMT, IDM_SHOW_TIME_IN_GMT, R::Always, M::Check, &O::ShowTimeInGMT, 0, false, H::Preference},
    {IDM_DONT_SAVE_MRU, IDM_DONT_SAVE_MRU, R::Always, M::Check, &O::DontSaveMRULists, 0, false, H::Preference},
    {IDM_OPEN_ON_DOUBLE_CLICK, IDM_OPEN_ON_DOUBLE_CLICK, R::Always, M::Check, &O::OpenFileOnDoubleClick, 0, false,
     H::Preference},
    {IDM_MARK_DUPLICATES, IDM_MARK_DUPLICATES, R::Always, M::Check, &O::MarkDuplicateFiles, 0, false, H::Preference},
    {IDM_EXPORT_HEADER_LINE, IDM_EXPORT_HEADER_LINE, R::Always, M::Check, &O::AddExportHeaderLine, 0, false,
     H::Preference},
    {IDM_RETRIEVE_OWNER, IDM_RETRIEVE_OWNER, R::Always, M::Check, &O::RetrieveFileOwner, 0, false, H::Preference},
    {IDM_RETRIEVE_ENTRY_MODIFIED, IDM_RETRIEVE_ENTRY_MODIFIED, R::Always, M::Check, &O::RetrieveEntryModified, 0,
     false, H::Preference},
    {IDM_FOCUS_ON_SEARCH_START, IDM_FOCUS_ON_SEARCH_START, R::Always, M::Check, &O::SetFocusOnSearcnStart, 0, false,
     H::Preference},
    {IDM_FOCUS_ON_SEARCH_END, IDM_FOCUS_ON_SEARCH_END, R::Always, M::Check, &O::SetFocusOnSearcnEnd, 0, false,
     H::Preference},
    {IDM_AUTO_SIZE_ON_SEARCH_END, IDM_AUTO_SIZE_ON_SEARCH_END, R::Always, M::Check, &O::AutoSizeColumnsOnSearcnEnd, 0,
     false, H::Preference},
    {IDM_MINIMIZE_RESTORE_BOTH, IDM_MINIMIZE_RESTORE_BOTH, R::Always, M::Check, &O::MinimizeRestoreWindows, 0, false,
     H::Preference},
    {IDM_CLOSE_OPTIONS_ON_START, IDM_CLOSE_OPTIONS_ON_START, R::Always, M::Check, &O::CloseOptionsOnSearcnStart, 0,
     false, H::Preference},
    // The mark shows whether the verb is registered; the folder verb's code sets it.
    {IDM_EXPLORER_CONTEXT_MENU, IDM_EXPLORER_CONTEXT_MENU, R::Always, M::Check, &O::ExplorerVerbRegistered, 0, false,
     H::FolderVerb},
    // Help
    {IDM_RUN_AS_ADMIN, IDM_RUN_AS_ADMIN, R::Always, M::None, nullptr, 0, false, H::RunAsAdministrator},
    {IDM_ABOUT, IDM_ABOUT, R::Always, M::None, nullptr, 0, false, H::About},
    // The menu bar of a running search
    {IDM_STOP, IDM_STOP, R::Always, M::None, nullptr, 0, true, H::Stop},
};

}  // namespace

// Each rule is a test on the context's counts. For example, Selected = 2 with Summary = true
// allows Always and AnySelected, and denies OneSelected, OneSelectedFile and AnySelectedFile.
bool RuleAllows(EnableRule rule, const CommandContext& c) {
    switch (rule) {
        case EnableRule::Always:
            return true;
        case EnableRule::OneSelected:
            return c.Selected == 1;
        case EnableRule::OneSelectedFile:
            return c.Selected == 1 && !c.Summary;
        case EnableRule::AnySelected:
            return c.Selected >= 1;
        case EnableRule::AnySelectedFile:
            return c.Selected >= 1 && !c.Summary;
        case EnableRule::AnyRows:
            return c.Rows >= 1;
    }
    // Reached only for a value outside the listed rules, which is then denied.
    return false;
}

// The span views the static table, so it stays valid for the whole run.
std::span<const CommandDef> CommandTable() { return kCommands; }

// A linear scan in table order, inclusive at both ends. For example, any number from
// IDM_RECENT_FILE_FIRST to IDM_RECENT_FILE_LAST returns the RecentFile entry. A number in no range
// gives null.
const CommandDef* FindCommand(int command) {
    for (const CommandDef& def : kCommands) {
        if (command >= def.First && command <= def.Last) return &def;
    }
    return nullptr;
}

bool CommandMayRun(const CommandDef& command, const CommandContext& context, bool searching) {
    // While a search runs, only entries marked WhileSearching (Search Options, Refresh and Stop in
    // this table) pass. Their enable rule must still allow them.
    if (searching && !command.WhileSearching) return false;
    return RuleAllows(command.Enable, context);
}

// The path must be a non-null, null-terminated string. For example, age 3 with "C:\A&B.cfg" gives
// "&3   C:\A&&B.cfg", which the menu shows as "3   C:\A&B.cfg" with the 3 underlined.
std::wstring RecentMenuText(int age, const wchar_t* path) {
    std::wstring shown;
    for (const wchar_t* p = path; *p; ++p) {
        if (*p == L'&') shown += L'&';  // "&&" shows one "&" instead of underlining the next letter
        shown += *p;
    }
    // Ages 0 to 9 take a single-digit prefix, so each of the first ten entries has its own
    // underlined digit. From age 10 on, the label is the escaped path alone.
    std::wstring text = age < 10 ? FillFormat(L"&%d   %s", {age, shown.c_str()}) : shown;
    // Cuts the finished text at 1023 characters, after the prefix and the doubled ampersands have
    // been added.
    if (text.size() > kRecentLimit) text.resize(kRecentLimit);
    return text;
}
