/*
 * Supplies the summary list's column table and its per-column hooks (text, comparison, numeric
 * sort key, icon, visibility), and turns each folder summary the engine reports into a
 * FolderSummary row that is stored and shown, or streamed out at once. Every size and count column
 * is read through Counter and SelectedTotals, so the shown text, the comparison and the numeric
 * sort key all use the same totals for a row. Text columns (path, name, attributes) have no
 * numeric key, so sorting falls back to comparing their folded texts.
 */
#include "results/SummaryResultsList.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "results/Format.h"

#include "base/Handles.h"
#include "settings/SearchOptions.h"

// Each Id must equal its position and its SummaryColumn value, because the Id is both the
// list-view column index and the low bits of a sort key.
const ColumnDef kSummaryColumnTable[15] = {
    // Id, mask, format, default width, caption, HTML width, nowrap, text width
    {0, kColumnMask, 0, 250, 1101, {}, 1, 80},   // Folder Path
    {1, kColumnMask, 0, 120, 1110, {}, 1, 80},   // Folder Name
    {2, kColumnMask, 0, 100, 1102, {}, 1, 20},   // Total Files Size
    {3, kColumnMask, 0, 100, 1103, {}, 1, 20},   // Size On Disk
    {4, kColumnMask, 0, 100, 1115, {}, 1, 20},   // Wasted Space
    {5, kColumnMask, 0, 100, 1104, {}, 1, 20},   // Total Files Count
    {6, kColumnMask, 0, 100, 1105, {}, 1, 20},   // Hidden Count
    {7, kColumnMask, 0, 100, 1106, {}, 1, 20},   // Compressed Count
    {8, kColumnMask, 0, 100, 1107, {}, 1, 20},   // Read Only Count
    {9, kColumnMask, 0, 100, 1108, {}, 1, 20},   // System Count
    {10, kColumnMask, 0, 100, 1109, {}, 1, 20},  // Folders Count
    {11, kColumnMask, 0, 100, 1111, {}, 1, 20},  // Folder Depth
    {12, kColumnMask, 0, 100, 1112, {}, 1, 20},  // Attributes
    {13, kColumnMask, 0, 120, 1113, {}, 1, 20},  // Created Time
    {14, kColumnMask, 0, 120, 1114, {}, 1, 20},  // Modified Time
};
const ColumnDef* const kSummaryColumns = kSummaryColumnTable;
// Must match the table's 15 rows and the 15 SummaryColumn values.
const int kSummaryColumnCount = 15;

namespace {

// The column ids in table order; kPath is 0 and kModified is 14.
enum SummaryColumn {
    kPath, kName, kTotalSize, kSizeOnDisk, kWasted, kFiles, kHidden, kCompressed, kReadOnly, kSystem,
    kFolders, kDepth, kAttributes, kCreated, kModified,
};

template <typename T>
int Order(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The 64-bit counter a size or count column shows; false for any other column.
bool Counter(const FolderTotals& t, int id, uint64_t& value) {
    // Covers the nine columns from kTotalSize to kFolders; for any other id, value is left
    // unwritten and the caller must not read it.
    switch (id) {
        case kTotalSize: value = t.TotalSize; return true;
        case kSizeOnDisk: value = t.SizeOnDisk; return true;
        case kWasted: value = t.WastedSpace; return true;
        case kFiles: value = t.FilesCount; return true;
        case kHidden: value = t.HiddenCount; return true;
        case kCompressed: value = t.CompressedCount; return true;
        case kReadOnly: value = t.ReadOnlyCount; return true;
        case kSystem: value = t.SystemCount; return true;
        case kFolders: value = t.FoldersCount; return true;
        default: return false;
    }
}

}  // namespace

// Scans the whole path and keeps the position after the last separator, so "C:\Data\Logs" gives
// "Logs", "C:\Data\" gives "", and a path without a separator is returned whole.
const wchar_t* FolderNameOf(const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p) {
        if (*p == L'\\' || *p == L'/') name = p + 1;
    }
    return name;
}

const FolderTotals& SelectedTotals(const FolderSummary& row) {
    // Read live: switching the preference re-texts every row without a new search.
    return gOptions && gOptions->SummaryIncludeSubfolders ? row.Subtree : row.Own;
}

SummaryResultsList::SummaryResultsList() : ResultsList(static_cast<EngineCallbacks&>(*this)) {}

// Only a successful lookup is cached, so after a failure each later row tries again and gets 0
// meanwhile.
int SummaryResultsList::RowIcon(const RowHeader& header) {
    // Taken as a directory by name and attributes alone, every folder gets the same icon.
    if (folderIcon_ >= 0) return folderIcon_;
    const FolderSummary& row = static_cast<const FolderSummary&>(header);
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(row.Folder, FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                        SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_SMALLICON))
        return 0;
    IconHandle icon(info.hIcon);  // the icon comes along; only its index in the image list is kept
    folderIcon_ = info.iIcon;
    return folderIcon_;
}

void SummaryResultsList::RunSearch() {
    if (gOptions) Engine.Criteria = gOptions->Criteria();
    Engine.Run();
}

bool SummaryResultsList::IsShown(const RowHeader& header, int index) {
    if (!gOptions || !gOptions->HideEmptySummaryFolders) return true;
    return SelectedTotals(static_cast<const FolderSummary&>(header)).FilesCount != 0;
}

// Path and name point into the row itself and are never copied into scratch. The sort references
// texts outside scratch directly and copies only texts that lie inside it, so this split keeps
// path sorting free of copies.
const wchar_t* SummaryResultsList::ColumnText(const RowHeader& header, int id, wchar_t* scratch) {
    const FolderSummary& row = static_cast<const FolderSummary&>(header);
    scratch[0] = 0;
    uint64_t value;
    switch (id) {
        case kPath:
            return row.Folder;
        case kName:
            return FolderNameOf(row.Folder);
        case kTotalSize:
        case kSizeOnDisk:
        case kWasted:
            Counter(SelectedTotals(row), id, value);
            FormatSize(value, gOptions ? gOptions->SummaryFileSizeUnit : 2, true, scratch);
            return scratch;
        case kFiles:
        case kHidden:
        case kCompressed:
        case kReadOnly:
        case kSystem:
        case kFolders:
            Counter(SelectedTotals(row), id, value);
            FormatCount(static_cast<int64_t>(value), scratch);
            return scratch;
        case kDepth:
            FormatDecimal(row.Depth, scratch);
            return scratch;
        case kAttributes:
            FormatAttributes(row.Attributes, scratch);
            return scratch;
        case kCreated:
            FormatTime(row.CreationTime, scratch);
            return scratch;
        case kModified:
            FormatTime(row.ModifiedTime, scratch);
            return scratch;
        default:
            return L"";
    }
}

// Both Counter calls use the same id, so they succeed or fail together. The value 255 for path,
// name and attributes tells CompareRows to compare the column texts with ASCII letters folded
// instead.
int SummaryResultsList::CompareColumn(int id, const RowHeader& ha, const RowHeader& hb) {
    const FolderSummary& a = static_cast<const FolderSummary&>(ha);
    const FolderSummary& b = static_cast<const FolderSummary&>(hb);
    uint64_t va, vb;
    if (Counter(SelectedTotals(a), id, va) && Counter(SelectedTotals(b), id, vb)) return Order(va, vb);
    switch (id) {
        case kDepth: return Order(a.Depth, b.Depth);
        case kCreated: return Order(a.CreationTime, b.CreationTime);
        case kModified: return Order(a.ModifiedTime, b.ModifiedTime);
        default: return 255;
    }
}

// Whether a key is numeric depends on the id alone, which matters because SortRows probes only the
// first row to choose numeric or text sorting for the whole column.
bool SummaryResultsList::NumericSortKey(int id, const RowHeader& header, uint64_t& key) {
    const FolderSummary& row = static_cast<const FolderSummary&>(header);
    if (Counter(SelectedTotals(row), id, key)) return true;
    switch (id) {
        case kDepth:
            // Flipping the sign bit keeps signed order: -1 becomes 0x7FFFFFFF, 0 becomes
            // 0x80000000 and 1 becomes 0x80000001.
            key = static_cast<uint32_t>(row.Depth) ^ 0x80000000u;  // signed order as unsigned
            return true;
        case kCreated:
            key = row.CreationTime;
            return true;
        case kModified:
            key = row.ModifiedTime;
            return true;
        default:
            return false;
    }
}

void SummaryResultsList::AddFolderSummary(const FolderSummaryInput& input) {
    FolderSummary row;
    // The row is copied bytewise into the store, so zeroing it makes absent totals, times and
    // attributes read as 0.
    std::memset(&row, 0, sizeof(row));
    const wchar_t* folder = input.Folder ? input.Folder : L"";
    size_t length = wcsnlen(folder, kPathCapacity - 1);  // cut to 259 characters
    std::wmemcpy(row.Folder, folder, length);
    row.Folder[length] = 0;
    if (input.Own) row.Own = *input.Own;
    if (input.Subtree) row.Subtree = *input.Subtree;
    if (input.Entry) {
        row.CreationTime = input.Entry->CreationTime;
        row.ModifiedTime = input.Entry->LastWriteTime;
        row.Attributes = input.Entry->Attributes;
    }
    row.Depth = input.Depth;
    // In streaming mode the row is handed on and not shown, so AddRow's result is not needed.
    if (Streaming()) {
        AddRow(&row);  // written at once, not kept
        return;
    }
    // Read before AddRow, so it is the index the new row takes.
    int index = StoredCount();
    RowHeader* stored = AddRow(&row);
    // A null result means no row was stored; a stored row whose selected totals hold no files
    // stays hidden while Hide Empty Summary Folders is set.
    if (stored && IsShown(*stored, index)) ShowNewRow(*stored, index);
}

void SummaryResultsList::PumpMessages() { PumpQueue(); }

// Shows the count of rows stored so far before the folder, for example "(12)  C:\Data"; does
// nothing when the list has no status display.
void SummaryResultsList::FolderStarted(const wchar_t* folder) {
    if (!Status()) return;
    std::wstring text = L"(" + std::to_wstring(StoredCount()) + L")  " + folder;
    Status()->ShowStatus(text.c_str());
}
