// The file column table: the text and the order of every column of a file row.
#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "results/FileResultsList.h"
#include "results/Format.h"
#include "settings/SearchOptions.h"

// Each entry's id equals its position and the value of the matching FileColumn constant below, so
// ColumnText, CompareColumn and NumericSortKey switch on the same ids that this table assigns.
const ColumnDef kFileColumns[kFileColumnCount] = {
    // Id, mask, format, default width, caption, HTML width, nowrap, text width
    {0, kColumnMask, 0, 150, 1001, {}, 1, 20},   // Filename
    {1, kColumnMask, 0, 300, 1002, {}, 1, 20},   // Folder
    {2, kColumnMask, 0, 120, 1003, {}, 1, 20},   // Size
    {3, kColumnMask, 0, 110, 1004, {}, 1, 20},   // Modified Time
    {4, kColumnMask, 0, 110, 1005, {}, 1, 20},   // Created Time
    {5, kColumnMask, 0, 110, 1006, {}, 1, 20},   // Last Accessed Time
    {6, kColumnMask, 0, 110, 1016, {}, 1, 20},   // Entry Modified Time
    {7, kColumnMask, 0, 100, 1007, {}, 1, 20},   // Attributes
    {8, kColumnMask, 0, 100, 1008, {}, 1, 20},   // Extension
    {9, kColumnMask, 0, 90, 1009, {}, 1, 20},    // Duplicate Number
    {10, kColumnMask, 0, 90, 1012, {}, 1, 20},   // Duplicate Group
    {11, kColumnMask, 0, 90, 1010, {}, 1, 20},   // File Position
    {12, kColumnMask, 0, 90, 1011, {}, 1, 50},   // File Content
    {13, kColumnMask, 0, 90, 1013, {}, 1, 50},   // Short Filename
    {14, kColumnMask, 0, 130, 1014, {}, 1, 50},  // File Owner
    {15, kColumnMask, 0, 120, 1015, {}, 1, 50},  // Size On Disk
};

namespace {

// Declared in the same order as the table above, so kName is 0 and kSizeOnDisk is 15.
enum FileColumn {
    kName, kFolder, kSize, kModified, kCreated, kAccessed, kEntryModified, kAttributes, kExtension,
    kDuplicateNumber, kDuplicateGroup, kPosition, kContent, kShortName, kOwner, kSizeOnDisk,
};

// The duplicate number and group columns show text only in the two duplicate search modes; without
// options nothing is shown.
bool DuplicateMode() { return gOptions && (gOptions->SearchMode == kModeDuplicates || gOptions->SearchMode == kModeDuplicateNames); }

int FileSizeUnit() { return gOptions ? gOptions->FileSizeUnit : 1; }

template <typename T>
int Order(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Signed values as unsigned keys of the same order.
uint64_t Key32(int32_t v) { return static_cast<uint32_t>(v) ^ 0x80000000u; }
uint64_t Key64(int64_t v) { return static_cast<uint64_t>(v) ^ 0x8000000000000000ull; }

const wchar_t kHex[] = L"0123456789ABCDEF";

// The part of a name after its last ".", or "" without one.
const wchar_t* ExtensionOf(const wchar_t* name) {
    // The last dot counts, so "archive.tar.gz" gives "gz", "README" gives "" and a name ending in
    // "." also gives "".
    const wchar_t* dot = std::wcsrchr(name, L'.');
    return dot ? dot + 1 : L"";
}

}  // namespace

const ContentMatch* FileResultsList::MatchOf(const FileRecord& row) const {
    // A row with no match carries -1. The bounds check also turns an index past the current table
    // into "no match" instead of an out-of-range read.
    if (row.ContentIndex < 0 || static_cast<size_t>(row.ContentIndex) >= ContentMatches.size()) return nullptr;
    return &ContentMatches[row.ContentIndex];
}

int FileResultsList::ContentText(const FileRecord& row, wchar_t* out) {
    out[0] = 0;
    const ContentMatch* m = MatchOf(row);
    if (!m) return 0;
    const uint8_t* bytes = m->Context;
    int length = 0;
    // Writes 128 bytes as two hex digits each, separated by single spaces, which is 383
    // characters.
    if (gOptions && gOptions->FileContains == 2) {  // Binary: the context as hexadecimal pairs
        for (int i = 0; i < 128; ++i) {
            if (i > 0) out[length++] = L' ';
            out[length++] = kHex[bytes[i] >> 4];
            out[length++] = kHex[bytes[i] & 15];
        }
    } else if (m->Utf8Flag) {
        int n = 0;
        while (n < static_cast<int>(sizeof(m->Context)) && bytes[n]) ++n;
        length = n ? MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes), n, out, 1024) : 0;
        if (length <= 0) {
            // More than 1,024 characters is impossible from 138 bytes; a failure leaves nothing.
            length = 0;
        }
    } else if (m->Utf16Flag) {
        // Reads 128 bytes as 64 little-endian UTF-16 units. Units below 32 show as '.'.
        for (int i = 0; i < 64; ++i) {
            wchar_t c = static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            out[length++] = c < 32 ? L'.' : c;
        }
    } else {
        for (int i = 0; i < 128; ++i) {
            wchar_t c = bytes[i];
            // A byte of 128 or more is converted alone through the ANSI code page. When that
            // fails, as it does for a lone lead byte, the raw byte value is used as the character.
            if (bytes[i] >= 128) {
                char b = static_cast<char>(bytes[i]);
                if (MultiByteToWideChar(CP_ACP, 0, &b, 1, &c, 1) != 1) c = bytes[i];
            }
            out[length++] = c < 32 ? L'.' : c;
        }
    }
    out[length] = 0;
    return length;
}

const wchar_t* FileResultsList::ColumnText(const RowHeader& header, int id, wchar_t* scratch) {
    const FileRecord& row = static_cast<const FileRecord&>(header);
    // Emptied first so that a column that writes nothing returns "". This covers the duplicate
    // columns outside duplicate mode and a position when the row has no match.
    scratch[0] = 0;
    switch (id) {
        case kName:
            // The name, extension and short-name cases return pointers into the row itself rather
            // than into scratch.
            return row.Name;
        case kFolder:
            return Folders.Text(row.FolderIndex);
        case kSize:
            FormatSize(row.Size(), FileSizeUnit(), false, scratch);
            return scratch;
        case kModified:
            FormatTime(row.LastWriteTime, scratch);
            return scratch;
        case kCreated:
            FormatTime(row.CreationTime, scratch);
            return scratch;
        case kAccessed:
            FormatTime(row.LastAccessTime, scratch);
            return scratch;
        case kEntryModified:
            FormatTime(row.EntryModifiedTime, scratch);
            return scratch;
        case kAttributes:
            FormatAttributes(row.Attributes, scratch);
            return scratch;
        case kExtension:
            return ExtensionOf(row.Name);
        case kDuplicateNumber:
            if (DuplicateMode()) FormatDecimal(row.DuplicateSet, scratch);
            return scratch;
        case kDuplicateGroup:
            if (DuplicateMode()) FormatDecimal(row.DuplicateIndex, scratch);
            return scratch;
        case kPosition:
            if (const ContentMatch* m = MatchOf(row)) FormatCount(m->Position, scratch);
            return scratch;
        case kContent:
            ContentText(row, scratch);
            return scratch;
        case kShortName:
            return row.ShortName;
        case kOwner:
            return Owners.Text(row.OwnerIndex);
        case kSizeOnDisk:
            FormatSize(row.SizeOnDisk, FileSizeUnit(), false, scratch);
            return scratch;
        default:
            return L"";
    }
}

// Only the columns with a numeric order are compared here, each giving -1, 0 or 1.
int FileResultsList::CompareColumn(int id, const RowHeader& ha, const RowHeader& hb) {
    const FileRecord& a = static_cast<const FileRecord&>(ha);
    const FileRecord& b = static_cast<const FileRecord&>(hb);
    switch (id) {
        case kSize:
            return Order(a.Size(), b.Size());
        case kModified:
            return Order(a.LastWriteTime, b.LastWriteTime);
        case kCreated:
            return Order(a.CreationTime, b.CreationTime);
        case kAccessed:
            return Order(a.LastAccessTime, b.LastAccessTime);
        case kEntryModified:
            return Order(a.EntryModifiedTime, b.EntryModifiedTime);
        case kDuplicateNumber:
            return Order(a.DuplicateSet, b.DuplicateSet);
        // Rows with the same duplicate index are ordered by their duplicate set, the same order
        // that NumericSortKey's combined key gives.
        case kDuplicateGroup: {
            int r = Order(a.DuplicateIndex, b.DuplicateIndex);
            return r ? r : Order(a.DuplicateSet, b.DuplicateSet);
        }
        case kPosition: {
            const ContentMatch* ma = MatchOf(a);
            const ContentMatch* mb = MatchOf(b);
            // A row without a match sorts as position 0. The explicit int64_t makes both operands
            // the same type.
            return Order<int64_t>(ma ? ma->Position : 0, mb ? mb->Position : 0);
        }
        case kSizeOnDisk:
            return Order(a.SizeOnDisk, b.SizeOnDisk);
        default:
            // 255 is a value Order never returns, so the caller can tell an unhandled column from
            // a comparison result.
            return 255;
    }
}

// Returns false for the same columns that CompareColumn answers with 255. Signed fields are passed
// through Key32 or Key64 so that unsigned key order follows their signed order.
bool FileResultsList::NumericSortKey(int id, const RowHeader& header, uint64_t& key) {
    const FileRecord& row = static_cast<const FileRecord&>(header);
    switch (id) {
        case kSize:
            key = row.Size();
            return true;
        case kModified:
            key = row.LastWriteTime;
            return true;
        case kCreated:
            key = row.CreationTime;
            return true;
        case kAccessed:
            key = row.LastAccessTime;
            return true;
        case kEntryModified:
            key = row.EntryModifiedTime;
            return true;
        case kDuplicateNumber:
            key = Key32(row.DuplicateSet);
            return true;
        case kDuplicateGroup:
            // The index goes in the high 32 bits and the set in the low 32. For example, index 2
            // with set 5 gives 0x8000000280000005, which sorts after every key with index 1,
            // whatever its set.
            key = (Key32(row.DuplicateIndex) << 32) | Key32(row.DuplicateSet);
            return true;
        case kPosition: {
            const ContentMatch* m = MatchOf(row);
            // A row without a match gets Key64(0), which is 0x8000000000000000.
            key = Key64(m ? m->Position : 0);
            return true;
        }
        case kSizeOnDisk:
            key = row.SizeOnDisk;
            return true;
        default:
            return false;
    }
}
