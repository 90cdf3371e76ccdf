/*
 * Runs the Search Options dialog as a modeless window that edits criteria_, a working copy of the
 * search criteria. Exchange moves every field between the controls and criteria_, in either
 * direction, through one list of bindings. UpdateEnabling derives which controls are enabled and
 * shown from criteria_ alone, so each command reads the controls first. OK records the texts in
 * the history supplied through Attach, then posts MSG_OPTIONS_ACCEPTED to the main window. Cancel
 * only hides the window.
 */
#include "ui/SearchOptionsDialog.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <string>

#include "engine/Filter.h"
#include "i18n/Strings.h"
#include "resources/resource.h"
#include "results/ErrorBox.h"
#include "ui/Dpi.h"
#include "ui/FolderBrowser.h"
#include "ui/MainMessages.h"
#include "ui/Placement.h"
#include "ui/SearchOptionsRules.h"

namespace {

// A drop-down list's entries: consecutive string numbers with consecutive item data.
struct ListFill {
    // The drop-down control that receives the entries.
    int id;
    // Text of the first entry; the next ones are the following Text values, so those values must
    // be consecutive.
    Text firstText;
    int count;
    // Item data of the first entry, one more for each next entry. SearchModes gets 1..5;
    // ContentKinds starts at 0 and gets 0..3, with 0 being the kind that UpdateEnabling treats as
    // no content search.
    int firstDatum;
};

constexpr ListFill kLists[] = {
    {IDC_OPT_SEARCH_MODE, Text::SearchModes, 5, 1},
    {IDC_OPT_DUP_NAMES_MODE, Text::DuplicateNamesModes, 4, 1},
    {IDC_OPT_DUP_NAMES_COMPARE, Text::DuplicateNamesCompare, 2, 1},
    {IDC_OPT_EXCLUDE_FILES_MODE, Text::ExcludeListKinds, 2, 1},
    {IDC_OPT_CONTAINS_FLAG, Text::ContainsChoices, 2, 1},
    {IDC_OPT_CONTENT_KIND, Text::ContentKinds, 4, 0},
    {IDC_OPT_MULTI_VALUES_AND_OR, Text::AndOr, 2, 1},
    {IDC_OPT_STREAMS_MODE, Text::StreamChoices, 3, 1},
    {IDC_OPT_SIZE_AT_LEAST_UNIT, Text::SizeUnits, 4, 1},
    {IDC_OPT_SIZE_AT_MOST_UNIT, Text::SizeUnits, 4, 1},
    {IDC_OPT_READ_ONLY, Text::AttributeChoices, 3, 1},
    {IDC_OPT_HIDDEN, Text::AttributeChoices, 3, 1},
    {IDC_OPT_COMPRESSED, Text::AttributeChoices, 3, 1},
    {IDC_OPT_SYSTEM, Text::AttributeChoices, 3, 1},
    {IDC_OPT_ARCHIVE, Text::AttributeChoices, 3, 1},
    {IDC_OPT_ENCRYPTED, Text::AttributeChoices, 3, 1},
    {IDC_OPT_CREATED_CONDITION, Text::TimeConditions, 9, 0},
    {IDC_OPT_MODIFIED_CONDITION, Text::TimeConditions, 9, 0},
    {IDC_OPT_ACCESSED_CONDITION, Text::TimeConditions, 9, 0},
};

// Widths of the open lists in pixels at 96 DPI: wide enough for their longest entries.
struct DroppedWidth {
    int id;
    int pixels;
};

// FillLists scales these widths by the window's DPI before applying them.
constexpr DroppedWidth kDroppedWidths[] = {
    {IDC_OPT_SUBFOLDER_DEPTH, 100},    {IDC_OPT_EXCLUDE_FILES_MODE, 200},  {IDC_OPT_CONTENT_KIND, 150},
    {IDC_OPT_CREATED_CONDITION, 250},  {IDC_OPT_MODIFIED_CONDITION, 250},  {IDC_OPT_ACCESSED_CONDITION, 250},
    {IDC_OPT_CONTAINS_FLAG, 150},      {IDC_OPT_STREAMS_MODE, 200},        {IDC_OPT_MULTI_VALUES_AND_OR, 150},
    {IDC_OPT_BASE_FOLDERS, 700},       {IDC_OPT_EXCLUDED_FOLDERS, 700},    {IDC_OPT_EXCLUDE_FILES, 700},
    {IDC_OPT_DUP_NAMES_MODE, 400},     {IDC_OPT_DUP_NAMES_COMPARE, 400},
};

// Anchors for resizing: x follows the width, y the height, the width the width.
struct Anchor {
    int id;
    // The factors handed to layout_.MoveControl. For example, IDOK's 1, 1, 0 moves it right and
    // down with its width unchanged, while the base folders' 0, 0, 1 only stretches it.
    int fx, fy, fw;
};

constexpr Anchor kAnchors[] = {
    {IDC_OPT_BASE_FOLDERS, 0, 0, 1},     {IDC_OPT_EXCLUDED_FOLDERS, 0, 0, 1}, {IDC_OPT_FILES_WILDCARD, 0, 0, 1},
    {IDC_OPT_SUBFOLDERS_WILDCARD, 0, 0, 1}, {IDC_OPT_CONTENT_VALUE, 0, 0, 1}, {IDC_OPT_EXCLUDE_FILES, 0, 0, 1},
    {IDC_OPT_DUP_NAMES_MODE, 0, 0, 1},   {IDC_OPT_BROWSE_BASE, 1, 0, 0},      {IDC_OPT_BROWSE_EXCLUDED, 1, 0, 0},
    {IDC_OPT_EXCLUDE_FILES_MODE, 1, 0, 0}, {IDC_OPT_DUP_NAMES_COMPARE, 1, 0, 0}, {IDOK, 1, 1, 0},
    {IDCANCEL, 1, 1, 0},                 {IDC_OPT_RESET, 1, 1, 0},
};

// WM_GETMINMAXINFO scales these to the window's DPI, so the dialog cannot be dragged smaller.
constexpr int kMinWidth = 510, kMinHeight = 570;  // pixels at 96 DPI

// The first control of each time line; the others follow it in this order.
constexpr int kTimeLines[] = {IDC_OPT_CREATED_CONDITION, IDC_OPT_MODIFIED_CONDITION, IDC_OPT_ACCESSED_CONDITION};
// Offsets added to a line's first control id, so the six controls of each time line must have
// consecutive ids in this order; for example, the created line's from-date picker is
// IDC_OPT_CREATED_CONDITION + 2.
enum TimeControl { kCondition = 0, kCount = 1, kFromDate = 2, kFromTime = 3, kToDate = 4, kToTime = 5 };

// Counts a path as present whenever its attributes can be read.
bool FolderExists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// The working copy starts out as the reset defaults. Browse can be set to null, and BrowseInto
// then does nothing.
SearchOptionsDialog::SearchOptionsDialog() : DialogBase(IDD_SEARCH_OPTIONS), Browse(BrowseForFolder) {
    ResetSearchOptions(criteria_);
}

SearchOptionsDialog::~SearchOptionsDialog() {
    // The window is modeless and outlives its showings, so it is destroyed here if it still
    // exists.
    if (window_) DestroyWindow(window_);
}

void SearchOptionsDialog::Attach(HWND mainWindow, SearchHistory& history, const int* minimizeTogether,
                                 const WINDOWPLACEMENT* placement) {
    // Only the pointers are kept. minimizeTogether is read at each WM_SYSCOMMAND, so a change to
    // the setting applies at once, and placement is read when the window is created. All of them
    // must outlive this object.
    main_ = mainWindow;
    history_ = &history;
    minimizeTogether_ = minimizeTogether;
    placement_ = placement;
}

void SearchOptionsDialog::Reload() {
    // Before the first showing there are no controls; OnInitDialog later shows whatever criteria_
    // holds by then.
    if (!window_) return;
    UpdateEnabling();
    Exchange(Direction::ToControls);
}

// ---------------------------------------------------------------- initialisation

INT_PTR SearchOptionsDialog::OnInitDialog() {
    // Records the controls' positions as the template made them, before any resize; MoveControl
    // works from these.
    layout_.RecordControls(window_);
    // The history must be filled before FillLists, which checks whether the base-folder list
    // already has entries before it adds the drives.
    FillHistoryCombos();
    FillLists();
    AttachAutoComplete();
    UpdateEnabling();
    SetFocus(Item(IDC_OPT_BASE_FOLDERS));
    // Runs after the lists are filled, so the drop-downs have entries to show the criteria's
    // values.
    Exchange(Direction::ToControls);
    // Centred first; RestorePlacement replaces that position only when the stored one still fits
    // on an attached monitor.
    CenterWindow(window_);
    // Where the user left it, when that is still on a screen; else centred.
    if (placement_) RestorePlacement(window_, *placement_);
    // FALSE, because a TRUE return would make the dialog manager move the focus elsewhere.
    return FALSE;  // the focus is set
}

void SearchOptionsDialog::FillHistoryCombos() {
    if (!history_) return;
    const std::pair<int, StringList*> combos[] = {
        {IDC_OPT_BASE_FOLDERS, &history_->BaseFolderMRU},
        {IDC_OPT_EXCLUDED_FOLDERS, &history_->ExecludedFoldersMRU},
        {IDC_OPT_FILES_WILDCARD, &history_->WildcardMRU},
        {IDC_OPT_SUBFOLDERS_WILDCARD, &history_->FolderWildcardMRU},
        {IDC_OPT_EXCLUDE_FILES, &history_->ExecludeExtensions},
    };
    for (const auto& [id, list] : combos) {
        // Because this clears the edit texts too, StartSearch calls Exchange right after it.
        SendItem(id, CB_RESETCONTENT);  // the edit field too
        for (const std::wstring& entry : HistoryNewestFirst(*list))
            SendItem(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    FillContentValues();
}

void SearchOptionsDialog::FillContentValues() {
    SendItem(IDC_OPT_CONTENT_VALUE, CB_RESETCONTENT);
    if (!history_) return;
    // Kind 1 uses the text history and kind 2 the binary history; any other kind leaves the value
    // list empty.
    const StringList* list = criteria_.FileContains == 1   ? &history_->FileContainsTextMRU
                             : criteria_.FileContains == 2 ? &history_->FileContainsBinaryMRU
                                                           : nullptr;
    if (!list) return;
    for (const std::wstring& entry : HistoryNewestFirst(*list))
        SendItem(IDC_OPT_CONTENT_VALUE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

void SearchOptionsDialog::FillLists() {
    // Item data 0 stands for unlimited depth, and 1..20 for those depths.
    AddComboItem(IDC_OPT_SUBFOLDER_DEPTH, GetText(Text::Unlimited), 0);
    for (int depth = 1; depth <= 20; ++depth)
        AddComboItem(IDC_OPT_SUBFOLDER_DEPTH, std::to_wstring(depth).c_str(), depth);

    // Read after FillHistoryCombos, so it tells whether history entries are shown; DriveEntries
    // takes this into account.
    bool historyShown = SendItem(IDC_OPT_BASE_FOLDERS, CB_GETCOUNT) > 0;
    for (const std::wstring& entry : DriveEntries(historyShown, PresentDrives()))
        SendItem(IDC_OPT_BASE_FOLDERS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));

    for (const ListFill& list : kLists) {
        // Each entry's item data is firstDatum + i, which is what the combo bindings in Exchange
        // store.
        for (int i = 0; i < list.count; ++i) AddComboItem(list.id, GetText(list.firstText + i), list.firstDatum + i);
    }
    int dpi = WindowDpi(window_);
    for (const DroppedWidth& width : kDroppedWidths)
        SendItem(width.id, CB_SETDROPPEDWIDTH, ScaleForDpi(width.pixels, dpi));
}

// Only the two folder fields get file-system suggestions, attached to the edit inside each combo.
// Where GetComboBoxInfo fails, the field simply goes without them.
void SearchOptionsDialog::AttachAutoComplete() {
    for (int id : {IDC_OPT_BASE_FOLDERS, IDC_OPT_EXCLUDED_FOLDERS}) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        if (GetComboBoxInfo(Item(id), &info) && info.hwndItem)
            SHAutoComplete(info.hwndItem, SHACF_FILESYSTEM | SHACF_AUTOSUGGEST_FORCE_ON);
    }
}

// ---------------------------------------------------------------- exchange

void SearchOptionsDialog::Exchange(Direction d) {
    // A single list of bindings serves both directions, so reading and writing cannot disagree
    // about a field. The order also decides which refused number gets the focus: only the first
    // one is recorded.
    SearchCriteria& c = criteria_;
    // Each text buffer is kTextMaxChars + 1 long, one more than the text's longest length.
    BindText(IDC_OPT_EXCLUDED_FOLDERS, c.ExcludedFolder, kTextMaxChars + 1, d);
    BindText(IDC_OPT_BASE_FOLDERS, c.BaseFolder, kTextMaxChars + 1, d);
    BindText(IDC_OPT_FILES_WILDCARD, c.FilesWildcard, kTextMaxChars + 1, d);
    BindText(IDC_OPT_SUBFOLDERS_WILDCARD, c.SubfoldersWildcard, kTextMaxChars + 1, d);
    BindCheck(IDC_OPT_SCAN_SUBFOLDERS, c.ScanSubfolders, d);
    BindCheck(IDC_OPT_FIND_FILES, c.FindFiles, d);
    BindCheck(IDC_OPT_FIND_FOLDERS, c.FindFolders, d);
    BindCheck(IDC_OPT_SCAN_NTFS_LINKS, c.ScanNTFSLinks, d);
    BindText(IDC_OPT_EXCLUDE_FILES, c.ExcludeExtensions, kTextMaxChars + 1, d);
    BindCheck(IDC_OPT_USE_SIZE_AT_LEAST, c.UseFileSizeAtLeast, d);
    BindCheck(IDC_OPT_USE_SIZE_AT_MOST, c.UseFileSizeAtMost, d);
    BindNumber(IDC_OPT_SIZE_AT_LEAST, c.FileSizeAtLeast, d);
    BindNumber(IDC_OPT_SIZE_AT_MOST, c.FileSizeAtMost, d);
    BindCheck(IDC_OPT_USE_MAX_FILES, c.UseMaxNumOfFiles, d);
    BindNumber(IDC_OPT_MAX_FILES, c.MaxNumOfFiles, d);
    BindComboData16(IDC_OPT_SIZE_AT_LEAST_UNIT, c.FileSizeAtLeastUnit, d);
    BindComboData16(IDC_OPT_SIZE_AT_MOST_UNIT, c.FileSizeAtMostUnit, d);
    BindComboData16(IDC_OPT_SUBFOLDER_DEPTH, c.SubFolderDepth, d);
    BindComboData16(IDC_OPT_READ_ONLY, c.FileAttrReadOnly, d);
    BindComboData16(IDC_OPT_HIDDEN, c.FileAttrHidden, d);
    BindComboData16(IDC_OPT_COMPRESSED, c.FileAttrCompressed, d);
    BindComboData16(IDC_OPT_SYSTEM, c.FileAttrSystem, d);
    BindComboData16(IDC_OPT_ARCHIVE, c.FileAttrArchive, d);
    BindComboData16(IDC_OPT_ENCRYPTED, c.FileAttrEncrypted, d);
    BindComboData16(IDC_OPT_CONTENT_KIND, c.FileContains, d);
    BindComboData16(IDC_OPT_CONTAINS_FLAG, c.FileContainsFlag, d);
    BindComboData16(IDC_OPT_STREAMS_MODE, c.FileContainsStreamsMode, d);
    BindComboData16(IDC_OPT_MULTI_VALUES_AND_OR, c.FileContainsMultiValuesAndOr, d);
    BindText(IDC_OPT_CONTENT_VALUE, c.FileContainsText, kTextMaxChars + 1, d);
    BindCheck(IDC_OPT_CASE_SENSITIVE, c.FileContainsCaseSensitive, d);
    BindCheck(IDC_OPT_MULTI_VALUES, c.FileContainsMultiValues, d);

    struct TimeFields {
        int& condition;
        int& count;
        OptionTime& from;
        OptionTime& to;
    };
    const TimeFields lines[] = {
        {c.FileTimeCreated, c.FileTimeCreatedLastXX, c.FileTimeCreated1, c.FileTimeCreated2},
        {c.FileTimeModified, c.FileTimeModifiedLastXX, c.FileTimeModified1, c.FileTimeModified2},
        {c.FileTimeAccessed, c.FileTimeAccessedLastXX, c.FileTimeAccessed1, c.FileTimeAccessed2},
    };
    // Each line's six controls are reached as the line's first id plus a TimeControl offset.
    for (int line = 0; line < 3; ++line) {
        int first = kTimeLines[line];
        BindComboData16(first + kCondition, lines[line].condition, d);
        BindNumber(first + kCount, lines[line].count, d);
        BindTime(first + kFromDate, first + kFromTime, lines[line].from, d);
        BindTime(first + kToDate, first + kToTime, lines[line].to, d);
    }

    BindComboData16(IDC_OPT_SEARCH_MODE, c.SearchMode, d);
    BindComboData16(IDC_OPT_DUP_NAMES_MODE, c.DuplicateNamesMode, d);
    BindComboData16(IDC_OPT_DUP_NAMES_COMPARE, c.DuplicateNamesCompareMode, d);
    BindComboData16(IDC_OPT_EXCLUDE_FILES_MODE, c.ExcludeFilesMode, d);
}

void SearchOptionsDialog::BindNumber(int id, int& member, Direction direction) {
    if (direction == Direction::ToControls) {
        // Written as a signed value, so a negative member shows with its sign.
        SetDlgItemInt(window_, id, static_cast<UINT>(member), TRUE);
        return;
    }
    HWND edit = Item(id);
    // The buffer has room for the terminator; it is then cut to the number of characters actually
    // copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    int value = 0;
    // A too-large number leaves the member as it was and puts the kept value back into the box.
    // Only the first refused box is recorded, for ReadControls to report.
    if (ReadEditNumber(text.c_str(), value) == NumberRead::TooLarge) {
        // Read as 0 this would quietly turn "at least 3000000000" into "any size".
        if (!refusedNumber_) refusedNumber_ = id;
        SetDlgItemInt(window_, id, static_cast<UINT>(member), TRUE);
        return;
    }
    member = value;  // text that is no number at all reads as 0
}

void SearchOptionsDialog::BindTime(int dateId, int timeId, OptionTime& member, Direction direction) {
    if (direction == Direction::ToControls) {
        // OptionTime packs a FILETIME: the low 32 bits become dwLowDateTime and the high 32 bits
        // dwHighDateTime.
        FILETIME file{static_cast<DWORD>(member), static_cast<DWORD>(member >> 32)};
        SYSTEMTIME calendar;
        // A value FileTimeToSystemTime cannot convert leaves both pickers as they were.
        if (!FileTimeToSystemTime(&file, &calendar)) return;
        SendItem(dateId, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&calendar));
        SendItem(timeId, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&calendar));
        return;
    }
    SYSTEMTIME date{}, time{};
    // When either picker returns something other than GDT_VALID, the member keeps its value.
    if (SendItem(dateId, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date)) != GDT_VALID) return;
    if (SendItem(timeId, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID) return;
    // Both pickers show local time and the field holds local time: no zone conversion.
    SYSTEMTIME joined{date.wYear, date.wMonth, 0, date.wDay, time.wHour, time.wMinute, time.wSecond, 0};
    FILETIME file;
    if (!SystemTimeToFileTime(&joined, &file)) return;
    member = (static_cast<OptionTime>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

bool SearchOptionsDialog::ReadControls() {
    // Cleared first, so only a refusal from this read counts.
    refusedNumber_ = 0;
    Exchange(Direction::FromControls);
    // Every field has been read by this point, even when one number was refused; false only
    // reports that refusal.
    if (!refusedNumber_) return true;
    HWND edit = Item(refusedNumber_);
    ShowErrorBox(ERROR_ARITHMETIC_OVERFLOW);
    // The value the search keeps, selected, so the user sees it and can type another.
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return false;
}

// ---------------------------------------------------------------- enabling

void SearchOptionsDialog::UpdateEnabling() {
    // Before the first showing there are no controls to enable.
    if (!window_) return;
    const SearchCriteria& c = criteria_;
    EnableItem(IDC_OPT_SIZE_AT_LEAST, c.UseFileSizeAtLeast != 0);
    EnableItem(IDC_OPT_SIZE_AT_LEAST_UNIT, c.UseFileSizeAtLeast != 0);
    EnableItem(IDC_OPT_SIZE_AT_MOST, c.UseFileSizeAtMost != 0);
    EnableItem(IDC_OPT_SIZE_AT_MOST_UNIT, c.UseFileSizeAtMost != 0);
    // Content kind 0 means no content search, which disables every content control.
    bool content = c.FileContains != 0;
    for (int id : {IDC_OPT_CONTENT_VALUE, IDC_OPT_CASE_SENSITIVE, IDC_OPT_MULTI_VALUES, IDC_OPT_STREAMS_MODE})
        EnableItem(id, content);
    // The And/Or choice matters only when several values are given.
    EnableItem(IDC_OPT_MULTI_VALUES_AND_OR, content && c.FileContainsMultiValues != 0);
    const int conditions[] = {c.FileTimeCreated, c.FileTimeModified, c.FileTimeAccessed};
    for (int line = 0; line < 3; ++line) {
        int first = kTimeLines[line], condition = conditions[line];
        // The count box is enabled for every condition from kTimeLastSeconds to kTimeLastDays,
        // which relies on those conditions having consecutive values. The four pickers are enabled
        // only for the two range conditions.
        EnableItem(first + kCount, condition >= kTimeLastSeconds && condition <= kTimeLastDays);
        bool range = condition == kTimeRange || condition == kTimeDateAndTimeRanges;
        for (int control : {kFromDate, kFromTime, kToDate, kToTime}) EnableItem(first + control, range);
    }
    EnableItem(IDC_OPT_MAX_FILES, c.UseMaxNumOfFiles != 0);
    EnableItem(IDC_OPT_SUBFOLDER_DEPTH, c.ScanSubfolders != 0);
    // The duplicate-name controls exist only in the duplicate-names search mode, so they are
    // hidden in every other mode.
    int show = c.SearchMode == kModeDuplicateNames ? SW_SHOW : SW_HIDE;
    ShowWindow(Item(IDC_OPT_DUP_NAMES_MODE), show);
    ShowWindow(Item(IDC_OPT_DUP_NAMES_COMPARE), show);
}

// ---------------------------------------------------------------- commands

INT_PTR SearchOptionsDialog::OnCommand(int code, WPARAM command, LPARAM control) {
    int id = LOWORD(command);
    if (code == CBN_SELCHANGE) {
        // A new selection is read at once so that the enabling follows the choice; a refused
        // number can show its error here too.
        ReadControls();
        // Switching the content kind switches which history the value list offers.
        if (id == IDC_OPT_CONTENT_KIND) FillContentValues();
        UpdateEnabling();
        return 0;
    }
    // Typing causes nothing: the texts are read at the next command.
    if (code != 0) return 0;
    // Read before every button action, so that Browse appends to the current text and Reset and OK
    // act on what is shown.
    bool read = ReadControls();
    UpdateEnabling();
    switch (id) {
        case IDC_OPT_BROWSE_BASE:
            BrowseInto(criteria_.BaseFolder, Text::BrowseBaseFolderTitle);
            break;
        case IDC_OPT_BROWSE_EXCLUDED:
            BrowseInto(criteria_.ExcludedFolder, Text::BrowseExcludedFolderTitle);
            break;
        case IDCANCEL:
            // A window of its own that lives as long as the program: closing only hides it,
            // and the edits stay.
            ShowWindow(window_, SW_HIDE);
            break;
        case IDOK:
            // A number the user typed was refused: searching with the kept one would not be
            // what was asked for.
            if (read) StartSearch();
            break;
        case IDC_OPT_RESET:
            // Only the working copy returns to the defaults; the history is left alone.
            ResetSearchOptions(criteria_);
            Exchange(Direction::ToControls);
            UpdateEnabling();
            break;
        default:
            break;
    }
    return 0;
}

void SearchOptionsDialog::BrowseInto(OptionText& field, Text title) {
    if (!Browse) return;
    // Browsing starts at the last folder already in the field; an empty result means the user
    // cancelled.
    std::wstring folder = Browse(window_, GetText(title), LastListEntry(field));
    if (folder.empty()) return;
    if (!AppendQuotedFolder(field, kTextCapacity, folder.c_str())) {
        MessageBeep(MB_ICONWARNING);  // the list is full; a folder cut short would be another one
        return;
    }
    // Only on success does the field's new text go back into the controls.
    Exchange(Direction::ToControls);
}

void SearchOptionsDialog::StartSearch() {
    // Records the texts that OnCommand has just read. Content text goes into the text or the
    // binary history according to the kind, and kinds 0 and 3 record none.
    if (history_) {
        SearchHistory& h = *history_;
        RememberInHistory(h.BaseFolderMRU, criteria_.BaseFolder);
        RememberInHistory(h.ExecludedFoldersMRU, criteria_.ExcludedFolder);
        RememberInHistory(h.FolderWildcardMRU, criteria_.SubfoldersWildcard);
        RememberInHistory(h.WildcardMRU, criteria_.FilesWildcard);
        RememberInHistory(h.ExecludeExtensions, criteria_.ExcludeExtensions);
        if (criteria_.FileContains == 1) RememberInHistory(h.FileContainsTextMRU, criteria_.FileContainsText);
        if (criteria_.FileContains == 2) RememberInHistory(h.FileContainsBinaryMRU, criteria_.FileContainsText);
    }
    ReadControls();
    // Refilled after recording, so the new entries appear in the lists. The following Exchange
    // restores the edit texts that the refill cleared.
    FillHistoryCombos();  // from now on the base-folder list offers the history alone
    Exchange(Direction::ToControls);

    std::vector<std::wstring> missing = MissingFolders(criteria_.BaseFolder, FolderExists);
    // The warning only informs the user; the search goes ahead either way.
    if (!missing.empty())
        MessageBoxW(window_, MissingFoldersText(GetText(Text::MissingFolders), missing).c_str(), GetText(Text::Warning), MB_OK | MB_ICONWARNING);
    // The engine skips what is missing: the search runs with the folders that are there.
    if (main_) PostMessageW(main_, MSG_OPTIONS_ACCEPTED, 0, 0);
}

// ---------------------------------------------------------------- window

INT_PTR SearchOptionsDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // Minimized, the client area is empty: the controls keep their places.
            if (wParam != SIZE_MINIMIZED) Resize();
            return FALSE;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window_, &paint);
            // The size grip is the only thing this dialog paints itself.
            layout_.PaintGrip(dc);
            EndPaint(window_, &paint);
            return TRUE;
        }
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            int dpi = WindowDpi(window_);
            // Keeps the tracking size from falling below the 96-DPI minimum scaled to the window's
            // DPI.
            limits->ptMinTrackSize = POINT{ScaleForDpi(kMinWidth, dpi), ScaleForDpi(kMinHeight, dpi)};
            return TRUE;
        }
        case WM_SYSCOMMAND:
            // Read through the pointer at every message, so the current setting decides; a null
            // pointer or a null main window does nothing.
            if (minimizeTogether_ && *minimizeTogether_ && main_) {
                if (wParam == SC_MINIMIZE) ShowWindow(main_, SW_MINIMIZE);
                if (wParam == SC_RESTORE) ShowWindow(main_, SW_RESTORE);
            }
            return FALSE;  // and the dialog itself minimizes or restores as usual
        default:
            return Route(message, wParam, lParam);
    }
}

void SearchOptionsDialog::Resize() {
    RECT oldGrip = layout_.Grip();
    // The moves go through one deferred batch. MoveControl returns the batch handle to continue
    // with, and a null handle skips EndDeferWindowPos.
    HDWP batch = BeginDeferWindowPos(static_cast<int>(std::size(kAnchors)));
    for (const Anchor& a : kAnchors) batch = layout_.MoveControl(batch, a.id, a.fx, a.fy, a.fw);
    if (batch) EndDeferWindowPos(batch);
    // The grip moves with the corner: the old place and the new one are repainted.
    InvalidateRect(window_, &oldGrip, TRUE);
    RECT client;
    GetClientRect(window_, &client);
    // The grip is a square the size of a scroll bar's width and height, in the client area's
    // bottom-right corner.
    RECT grip{client.right - GetSystemMetrics(SM_CXHSCROLL), client.bottom - GetSystemMetrics(SM_CYVSCROLL),
              client.right, client.bottom};
    InvalidateRect(window_, &grip, TRUE);
}
