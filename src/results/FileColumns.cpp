// The file column table: the text and the order of every column of a file row.
#include <windows.h>

#include <emmintrin.h>

#include <cstdint>
#include <cwchar>
#include <optional>

#include "results/FileResultsList.h"
#include "results/Format.h"
#include "results/ReportWriter.h"
#include "settings/SearchOptions.h"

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

enum FileColumn {
    kName, kFolder, kSize, kModified, kCreated, kAccessed, kEntryModified, kAttributes, kExtension,
    kDuplicateNumber, kDuplicateGroup, kPosition, kContent, kShortName, kOwner, kSizeOnDisk,
};

bool DuplicateMode() { return gOptions && (gOptions->SearchMode == kModeDuplicates || gOptions->SearchMode == kModeDuplicateNames); }

int FileSizeUnit() { return gOptions ? gOptions->FileSizeUnit : 1; }

template <typename T>
int Order(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Signed values as unsigned keys of the same order.
uint64_t Key32(int32_t v) { return static_cast<uint32_t>(v) ^ 0x80000000u; }
uint64_t Key64(int64_t v) { return static_cast<uint64_t>(v) ^ 0x8000000000000000ull; }

const wchar_t kHex[] = L"0123456789ABCDEF";

// The time of each time column, by its Id less kModified.
constexpr uint64_t FileRecord::*kTimes[] = {&FileRecord::LastWriteTime, &FileRecord::CreationTime,
                                            &FileRecord::LastAccessTime, &FileRecord::EntryModifiedTime};
static_assert(kCreated == kModified + 1 && kAccessed == kModified + 2 && kEntryModified == kModified + 3);

// The part of a name after its last ".", or "" without one. Eight units at a time while
// a block can be read within its page: every row's name is scanned for each report.
const wchar_t* ExtensionOf(const wchar_t* name) {
    const wchar_t* dot = nullptr;
    const __m128i zero = _mm_setzero_si128();
    const __m128i dots = _mm_set1_epi16(L'.');
    for (const wchar_t* p = name;;) {
        if ((reinterpret_cast<uintptr_t>(p) & 4095) <= 4096 - 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, zero)));
            unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(block, dots)));
            if (ends) found &= (ends & (0u - ends)) - 1;  // dots before the end only
            if (found) dot = p + ((31 - __builtin_clz(found)) >> 1);
            if (ends) break;
            p += 8;
            continue;
        }
        if (!*p) break;
        if (*p == L'.') dot = p;
        ++p;
    }
    return dot ? dot + 1 : L"";
}

}  // namespace

const ContentMatch* FileResultsList::MatchOf(const FileRecord& row) const {
    if (row.ContentIndex < 0 || static_cast<size_t>(row.ContentIndex) >= ContentMatches.size()) return nullptr;
    return &ContentMatches[row.ContentIndex];
}

int FileResultsList::ContentText(const FileRecord& row, wchar_t* out) {
    out[0] = 0;
    const ContentMatch* m = MatchOf(row);
    if (!m) return 0;
    const uint8_t* bytes = m->Context;
    int length = 0;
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
        for (int i = 0; i < 64; ++i) {
            wchar_t c = static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            out[length++] = c < 32 ? L'.' : c;
        }
    } else {
        for (int i = 0; i < 128; ++i) {
            wchar_t c = bytes[i];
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
    scratch[0] = 0;
    switch (id) {
        case kName:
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

uint32_t FileResultsList::EmptyColumns() const {
    // Those of duplicates outside a duplicate search, of content matches when there are
    // none, of owners when none was read.
    uint32_t empty = 0;
    if (!DuplicateMode()) empty |= (1u << kDuplicateNumber) | (1u << kDuplicateGroup);
    if (ContentMatches.empty()) empty |= (1u << kPosition) | (1u << kContent);
    if (Owners.Count() == 0) empty |= 1u << kOwner;
    return empty;
}

void FileResultsList::RowTexts(const RowHeader& header, const int* ids, size_t count, const wchar_t** texts,
                               wchar_t* const* scratch) {
    const FileRecord& row = static_cast<const FileRecord&>(header);
    const uint32_t empty = EmptyColumns();
    // A file's times are often the same value: its text is made once per row, and the
    // other columns of that value share it.
    uint64_t timeValue = 0;
    const wchar_t* timeText = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const int id = ids[i];
        if (static_cast<unsigned>(id) < kFileColumnCount && ((empty >> id) & 1)) {
            texts[i] = L"";
            continue;
        }
        const bool time = id >= kModified && id <= kEntryModified;
        if (time) {
            const uint64_t value = row.*kTimes[id - kModified];
            if (value == 0) {
                texts[i] = L"";  // a time not known (an entry's change time not read): no text
                continue;
            }
            if (timeText && value == timeValue) {
                texts[i] = timeText;
                continue;
            }
            timeValue = value;
        }
        // The call is made here, not through the table of the list's operations, so that
        // it can be laid out in this loop.
        texts[i] = FileResultsList::ColumnText(row, id, scratch[i]);
        if (time) timeText = texts[i];
    }
}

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
        case kDuplicateGroup: {
            int r = Order(a.DuplicateIndex, b.DuplicateIndex);
            return r ? r : Order(a.DuplicateSet, b.DuplicateSet);
        }
        case kPosition: {
            const ContentMatch* ma = MatchOf(a);
            const ContentMatch* mb = MatchOf(b);
            return Order<int64_t>(ma ? ma->Position : 0, mb ? mb->Position : 0);
        }
        case kSizeOnDisk:
            return Order(a.SizeOnDisk, b.SizeOnDisk);
        default:
            return 255;
    }
}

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
            key = (Key32(row.DuplicateIndex) << 32) | Key32(row.DuplicateSet);
            return true;
        case kPosition: {
            const ContentMatch* m = MatchOf(row);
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

bool FileResultsList::WriteRow(ReportTarget& target, const RowHeader& row, int format) {
    // The comma-delimited rows of file lists are the largest reports, and they are made
    // here without the texts of the shared writer.
    if (format == kFormatComma && !Visible().empty() && target.ScratchCount() > 0)
        return WriteCommaRow(target, static_cast<const FileRecord&>(row));
    return ResultsList::WriteRow(target, row, format);
}

bool FileResultsList::WriteCommaRow(ReportTarget& target, const FileRecord& row) {
    // The bytes the shared row writer gives (each column's text as one comma-delimited
    // field), made here straight into the target's buffer: sizes, times and attributes
    // as bytes where their texts are plain ASCII, each byte stored where it stays (a
    // byte read back straight after its store waits for it), and every other column's
    // text narrowed as the shared writer narrows it.
    const std::vector<int>& ids = Visible();
    const size_t count = ids.size();
    // Each field takes at most kShortCsvFieldBytes with its comma, one completed by the
    // target's own writer at most kAnsiPieceBytes and five more.
    static_assert(kAsciiTextRoom + 1 <= ReportTarget::kShortCsvFieldBytes, "a text as bytes is a short field");
    const size_t room = count * ReportTarget::kShortCsvFieldBytes + ReportTarget::kAnsiPieceBytes + 8;
    bool ok = true;
    uint8_t* out = target.Room(room, ok);
    if (!out) return false;
    const uint32_t empty = EmptyColumns();
    // The last time written as bytes: the other columns of the same value copy them.
    uint64_t timeValue = 0;
    const uint8_t* timeBytes = nullptr;
    size_t timeLength = 0;
    const int unit = FileSizeUnit();
    // The time texts, looked up at the row's first time.
    std::optional<TimeTextsHere> times;
    for (size_t i = 0; i < count; ++i) {
        const int id = ids[i];
        if (static_cast<unsigned>(id) < kFileColumnCount && ((empty >> id) & 1)) {
            *out++ = ',';
            continue;
        }
        char* const bytes = reinterpret_cast<char*>(out);
        int made = -1;
        switch (id) {
            case kSize:
                made = FormatSizeAscii(row.Size(), unit, bytes, true);
                break;
            case kSizeOnDisk:
                made = FormatSizeAscii(row.SizeOnDisk, unit, bytes, true);
                break;
            case kModified:
            case kCreated:
            case kAccessed:
            case kEntryModified: {
                const uint64_t value = row.*kTimes[id - kModified];
                if (value == 0) {
                    made = 0;  // a time not known: no text
                    break;
                }
                if (timeBytes && value == timeValue) {
                    // Both blocks are read before either is stored.
                    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(timeBytes));
                    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(timeBytes + 16));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), second);
                    made = static_cast<int>(timeLength);
                    break;
                }
                if (!times) times.emplace();
                made = times->Ascii(value, bytes, true);
                if (made >= 0 && made <= 32) {  // copied as two blocks
                    timeValue = value;
                    timeBytes = out;
                    timeLength = static_cast<size_t>(made);
                }
                break;
            }
            case kAttributes:
                made = FormatAttributesAscii(row.Attributes, bytes);
                break;
            default:
                break;
        }
        if (made >= 0) {
            out += made;
            *out++ = ',';
            continue;
        }
        // The texts the row and the list hold are taken as they are.
        const wchar_t* text;
        switch (id) {
            case kName: text = row.Name; break;
            case kFolder: text = Folders.Text(row.FolderIndex); break;
            case kExtension: text = ExtensionOf(row.Name); break;
            case kShortName: text = row.ShortName; break;
            default: text = FileResultsList::ColumnText(row, id, target.Scratch(0)); break;
        }
        size_t plain = 0;
        bool quoted = false;
        const ptrdiff_t length = NarrowShortField(text, out, plain, quoted);
        if (length >= 0) {
            out += length;
            *out++ = ',';
            continue;
        }
        // Longer, or with more than commas to mind: the target's writer completes it,
        // and the fields left go on in the room made after it.
        ok = target.CompleteCsvField(out, text, plain, quoted, ReportTarget::FieldEnd::Comma) && ok;
        out = target.Room(room, ok);
        if (!out) return false;
        timeBytes = nullptr;
    }
    // The last comma becomes the line end.
    out[-1] = '\r';
    *out++ = '\n';
    target.Keep(out);
    return ok;
}
