#include "results/FileResultsList.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "base/Handles.h"
#include "engine/FileDetails.h"
#include "engine/FoundFile.h"
#include "engine/FullPath.h"
#include "i18n/Strings.h"
#include "results/ErrorBox.h"
#include "results/FileTransfer.h"
#include "results/Format.h"
#include "results/MarkupReport.h"
#include "results/NumberDuplicates.h"
#include "results/SafeFormat.h"
#include "settings/SearchOptions.h"

namespace {

constexpr int kLinkTextLimit = 3995;  // longest cell text that still becomes a link
constexpr int kLinkLimit = 8191;

uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r | (g << 8) | (b << 16)); }

}  // namespace

uint32_t DuplicateColour(int32_t group) {
    int r = 255, g = 255, b = 255;
    if (group & 1) b = 243;
    if (group & 2) g = 243;
    if (group & 4) r = 243;
    if (group & 8) b -= 24;
    if (group & 16) g -= 24;
    if (group & 32) r -= 24;
    if (r == 255 && g == 255 && b == 255) return Rgb(207, 207, 207);
    return Rgb(r, g, b);
}

FileResultsList::FileResultsList() : ResultsList(static_cast<EngineCallbacks&>(*this)) {}

// ---------------------------------------------------------------- row operations

bool FileResultsList::FullPath(const FileRecord& row, wchar_t* out) {
    return JoinFullPath(Folders.Text(row.FolderIndex), row.Name, out);
}

std::wstring FileResultsList::ExactPath(const FileRecord& row) {
    wchar_t path[kPathCapacity];
    return FullPath(row, path) ? VerbatimPath(path) : std::wstring();
}

bool FileResultsList::HandOverPath(const FileRecord& row, wchar_t* out) {
    if (FullPath(row, out) && ReachesSameEntry(out)) return true;
    out[0] = 0;
    return false;
}

unsigned long FileResultsList::Rename(FileRecord& row, const wchar_t* newName) {
    // Separators would move the file elsewhere, and trimmed or device names would reach
    // another file than the one the row then names.
    if (!IsAcceptableFileName(newName)) return ERROR_INVALID_NAME;
    wchar_t from[kPathCapacity], to[kPathCapacity];
    // A path of 260 characters or more cannot be handed to the system intact.
    if (!FullPath(row, from) || !JoinFullPath(Folders.Text(row.FolderIndex), newName, to))
        return ERROR_FILENAME_EXCED_RANGE;
    // The "\\?\" forms: the plain one would rename "keep.txt" for a row "keep.txt.", and
    // the file inside a folder "dir." would be looked for in "dir".
    if (!MoveFileW(VerbatimPath(from).c_str(), VerbatimPath(to).c_str())) {
        DWORD error = GetLastError();
        return error ? error : ERROR_ACCESS_DENIED;
    }
    size_t length = wcsnlen(newName, kPathCapacity - 1);
    std::wmemcpy(row.Name, newName, length);
    row.Name[length] = 0;
    return 0;
}

uint64_t FileResultsList::FileIndex(const FileRecord& row) {
    wchar_t path[kPathCapacity];
    return FullPath(row, path) ? FileIndexOf(path) : 0;
}

void FileResultsList::RefreshRemoved(FileRecord& row, uint64_t fileIndex) {
    // A path that cannot be built says nothing about the file: the row stays as it is.
    const std::wstring path = ExactPath(row);
    if (path.empty()) return;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        row.Removed = 1;
        return;
    }
    // In a case-sensitive folder "Case.txt" answers to "case.txt" once "case.txt" is gone
    // (Wine looks names up without case when the exact one is missing): the file is the
    // one it was only when its index is the same.
    const uint64_t now = fileIndex ? FileIndex(row) : 0;
    row.Removed = now != 0 && now != fileIndex ? 1 : 0;
}

bool FileResultsList::IsShown(const RowHeader& header, int index) {
    const FileRecord& row = static_cast<const FileRecord&>(header);
    if (row.Removed == 1) return false;
    if (gOptions && gOptions->SearchMode == kModeDuplicates && gOptions->ShowDuplicateFiles == 2 &&
        row.DuplicateIndex <= 1)
        return false;
    return true;
}

bool FileResultsList::RowColour(const FileRecord& row, uint32_t& colour) {
    if (!gOptions || !gOptions->MarkDuplicateFiles) return false;
    if (gOptions->SearchMode != kModeDuplicates && gOptions->SearchMode != kModeDuplicateNames) return false;
    colour = DuplicateColour(row.DuplicateSet);
    return true;
}

int FileResultsList::RowIcon(const RowHeader& header) {
    const FileRecord& row = static_cast<const FileRecord&>(header);
    // Looked up by name and attributes alone, the icon depends only on whether the row
    // is a folder and on the name's extension; the shell takes milliseconds per look-up
    // (about 6 ms under Wine), so each kind is asked for once.
    const wchar_t* dot = std::wcsrchr(row.Name, L'.');
    std::wstring kind = (row.Attributes & FILE_ATTRIBUTE_DIRECTORY) ? L"\\" : L"/";
    if (dot) kind += dot;
    CharLowerBuffW(kind.data(), static_cast<DWORD>(kind.size()));
    if (auto found = iconOfKind_.find(kind); found != iconOfKind_.end()) return found->second;
    if (iconOfKind_.size() >= 4096) iconOfKind_.clear();  // a tree of endless extensions
    int icon = ShellIcon(row);
    iconOfKind_.emplace(std::move(kind), icon);
    return icon;
}

int FileResultsList::ShellIcon(const FileRecord& row) {
    SHFILEINFOW info{};
    // By name and attributes alone: the file itself is never touched.
    const DWORD_PTR found = SHGetFileInfoW(row.Name, row.Attributes, &info, sizeof(info),
                                           SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_SMALLICON);
    IconHandle icon{info.hIcon};  // only its index in the system image list is kept
    return found ? info.iIcon : 0;
}

void FileResultsList::CellStyleOf(int format, int position, const RowHeader& row, CellStyle& style) {
    ResultsList::CellStyleOf(format, position, row, style);
    uint32_t colour;
    if (RowColour(static_cast<const FileRecord&>(row), colour)) style.Background = colour;
}

void FileResultsList::RowDrawColours(const RowHeader& row, uint32_t& text, uint32_t& background) {
    uint32_t colour;
    if (!RowColour(static_cast<const FileRecord&>(row), colour)) return;
    text = 0;
    background = colour;
}

void FileResultsList::LinkCell(wchar_t* text, const RowHeader& header, int id) {
    if (id != 0) return;
    size_t length = std::wcslen(text);
    if (length > kLinkTextLimit) return;
    wchar_t path[kPathCapacity];
    FullPath(static_cast<const FileRecord&>(header), path);
    // The path goes into a quoted attribute: a quote, "<" or "&" in a file name must not
    // end the attribute or the tag. The browser decodes the references again, so the
    // link still opens the file; the path is not URL-encoded and backslashes stay.
    std::wstring target;
    EscapeHtml(path, target, true);
    std::wstring link = L"<a href=\"file:///";
    link += target;
    link += L"\" target=\"link1\">";
    link.append(text, length);
    link += L"</a>";
    if (link.size() > kLinkLimit) link.resize(kLinkLimit);
    std::wmemcpy(text, link.c_str(), link.size() + 1);
}

// ---------------------------------------------------------------- search

void FileResultsList::RunSearch() {
    Folders.Clear();
    Folders.SetGrowSteps(8192, 256);
    ContentMatches.clear();
    if (gOptions) Engine.Criteria = gOptions->Criteria();
    Engine.Run();
    int mode = Engine.Criteria.SearchMode;
    if (mode == kModeDuplicates || mode == kModeDuplicateNames) NumberDuplicates(*this);
    if (OutOfMemory()) ShowErrorBox(ERROR_NOT_ENOUGH_MEMORY);
}

void FileResultsList::PumpMessages() { PumpQueue(); }

void FileResultsList::FolderStarted(const wchar_t* folder) {
    if (!Status()) return;
    std::wstring text = L"(" + std::to_wstring(StoredCount()) + L")  " + folder;
    Status()->ShowStatus(text.c_str());
}

void FileResultsList::DuplicateCheckStarted() {
    if (Status()) Status()->ShowStatus(FillFormat(GetText(Text::CheckingDuplicates), {L""}).c_str());
}

void FileResultsList::DuplicateCheckProgress(int index, int count) {
    if (!Status() || index % 100 != 0) return;
    wchar_t percent[kNumberTextCapacity];
    FormatPercent(index, count, percent);
    Status()->ShowStatus(FillFormat(GetText(Text::CheckingDuplicates), {percent}).c_str());
}

void FileResultsList::AddEntry(const FoundEntry& entry) {
    FileRecord row;
    std::memset(&row, 0, sizeof(row));
    row.FolderIndex = -1;
    row.OwnerIndex = -1;
    row.ContentIndex = -1;

    static_cast<DirEntry&>(row) = entry;
    row.Name[kPathCapacity - 1] = 0;
    row.ShortName[13] = 0;
    row.DuplicateSet = entry.DuplicateGroup;
    row.SizeOnDisk = entry.SizeOnDisk;

    if (entry.Match) {
        ContentMatches.push_back(*entry.Match);
        row.ContentIndex = static_cast<int32_t>(ContentMatches.size() - 1);
    }
    const wchar_t* folder = entry.Folder ? entry.Folder : L"";
    row.FolderIndex = Folders.FindOrAppend(folder);

    if (gOptions && (gOptions->RetrieveFileOwner || gOptions->RetrieveEntryModified)) {
        wchar_t path[kPathCapacity];
        // A path of 260 characters or more makes both details unavailable.
        if (JoinFullPath(folder, row.Name, path)) {
            if (gOptions->RetrieveFileOwner) {
                std::wstring owner = ReadFileOwner(path);
                if (!owner.empty()) row.OwnerIndex = Owners.FindOrAppend(owner.c_str());
            }
            if (gOptions->RetrieveEntryModified) row.EntryModifiedTime = ReadEntryModifiedTime(path);
        }
    }

    if (Streaming()) {
        AddRow(&row);  // written at once and not kept: neither is its match
        if (row.ContentIndex >= 0) ContentMatches.pop_back();
        return;
    }
    int index = StoredCount();
    if (RowHeader* stored = AddRow(&row)) ShowNewRow(*stored, index);
}
