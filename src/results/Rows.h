#pragma once
// Row records of the two results lists and the column table rows that describe them.
// Rows are plain fixed-size values: they are copied bytewise into the row store and
// own no resources. A row's kind is the kind of the list that holds it: each list
// holds rows of one kind only and supplies their ColumnText and CompareColumn.
#include <cstdint>

#include "engine/EngineTypes.h"

// State every row starts with; it belongs to the list that holds the row.
struct RowHeader {
    uint16_t RowFlags;     // always zero
    int16_t PendingMark;   // scratch mark of the refresh pass
    int32_t IconIndex;     // index in the system small-icon list, -1 until shown
};

// One row of the file results list.
struct FileRecord : RowHeader, DirEntry {
    int32_t FolderIndex;       // into the list's folder list; -1 when none
    int32_t OwnerIndex;        // into the list's owner list; -1 when none
    int32_t Removed;           // 1 once a later check found the file gone
    int32_t DuplicateSet;      // duplicate group number; 0 = not a duplicate
    int32_t DuplicateIndex;    // 1-based position inside the group; 0 otherwise
    int32_t ContentIndex;      // into the list's content match table; -1 when none
    uint64_t SizeOnDisk;
    uint64_t EntryModifiedTime;  // 0 = not retrieved
};

// One row of the summary results list: one visited folder.
struct FolderSummary : RowHeader {
    wchar_t Folder[kPathCapacity];
    FolderTotals Own;
    FolderTotals Subtree;
    uint64_t CreationTime;
    uint64_t ModifiedTime;
    uint32_t Attributes;
    int32_t Depth;
};

// One row of a static column table.
struct ColumnDef {
    int32_t Id;            // 0 … n-1: list-view column index and low 12 bits of a sort key
    uint32_t Mask;         // list-view column attributes present (width and text)
    int32_t Format;        // list-view alignment (left)
    int32_t DefaultWidth;  // pixels
    int32_t CaptionId;     // string number of the caption
    wchar_t HtmlWidth[4];  // width attribute of the HTML header cell; empty
    int32_t NoWrap;        // HTML cells carry "nowrap"
    int32_t TextWidth;     // characters in tabular text
};

// A column as the list keeps it: the table row with both captions resolved.
struct Column {
    ColumnDef Def;
    const wchar_t* Caption;         // in the user's language
    const wchar_t* EnglishCaption;  // in the program's own language
};

constexpr uint32_t kColumnMask = 6;       // LVCF_WIDTH | LVCF_TEXT
constexpr int kScratchUnits = 8192;       // one column text at most, terminator included
constexpr int kSortDescending = 4096;     // bit 12 of a sort key
constexpr int kSortColumnMask = 4095;
