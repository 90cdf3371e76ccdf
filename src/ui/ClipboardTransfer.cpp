#include "ui/ClipboardTransfer.h"

#include <shlobj.h>

#include <cstring>

#include "base/Handles.h"
#include "engine/FullPath.h"
#include "resources/resource.h"
#include "results/ErrorBox.h"
#include "results/FileTransfer.h"

namespace {

// A global memory block for the clipboard, freed unless the clipboard took it.
class ClipboardBlock {
public:
    ClipboardBlock(const void* data, size_t size) {
        // SetClipboardData takes only movable memory.
        block_.reset(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1));
        if (!block_) return;
        if (void* at = GlobalLock(block_.get())) {
            if (data) std::memcpy(at, data, size);
            GlobalUnlock(block_.get());
        } else {
            block_.reset();
        }
    }

    explicit operator bool() const { return static_cast<bool>(block_); }
    HGLOBAL Get() const { return block_.get(); }
    // Hands the block to the clipboard; it is the clipboard's once that succeeded.
    bool SetAs(UINT format) {
        if (!block_ || !SetClipboardData(format, block_.get())) return false;
        block_.release();
        return true;
    }

private:
    GlobalMemory block_;
};

class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool Open() const { return open_; }

private:
    bool open_;
};

UINT DropEffectFormat() { return RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT); }

// Puts text on the clipboard as CF_UNICODETEXT from a block filled beforehand, so that
// nothing the user had there is lost when the text cannot be prepared. 0 or the error.
DWORD PutText(HWND owner, ClipboardBlock& text) {
    if (!text) return ERROR_NOT_ENOUGH_MEMORY;
    OpenedClipboard clipboard(owner);
    if (!clipboard.Open()) return GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED;
    EmptyClipboard();
    if (!text.SetAs(CF_UNICODETEXT)) return GetLastError() ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY;
    return 0;
}

void ExplorerTransfer(FileOpsContext& context, ClipboardState& state, bool& cutPending, bool cut) {
    if (context.SummaryMode()) return;
    WindowList<FileResultsList>& files = context.Files;
    if (files.SelectedCount() == 0) return;
    std::vector<std::wstring> paths;
    wchar_t path[kPathCapacity];
    int leftOut = 0;
    {
        RedrawPause pause(files.View);
        // A new cut marks exactly its rows; a copy ends the marks of an earlier cut.
        files.View.SetItemState(-1, 0, LVIS_CUT);
        if (cut) state.CutIndexes.clear();
        for (int item = files.View.ItemCount() - 1; item >= 0; --item) {
            auto* row = static_cast<FileRecord*>(files.RowIfSelected(item));
            if (!row) continue;
            // Explorer reads plain paths: a file it would reach another file by ("keep.txt."
            // reaches "keep.txt"), or whose path cannot be built, is left out and never
            // marked: the cut check could not tell whether it was moved.
            if (!files.HandOverPath(*row, path)) {
                ++leftOut;
                continue;
            }
            paths.emplace_back(path);
            if (cut) {
                files.View.SetItemState(item, LVIS_CUT, LVIS_CUT);
                state.CutIndexes[files.View.ItemRow(item)] = files.FileIndex(*row);
            }
        }
    }
    if (!paths.empty()) {
        if (cut) cutPending = true;
        state.OwnChange = true;
        if (PutFilesOnClipboard(context.Owner, paths, cut ? kDropEffectCut : kDropEffectCopy))
            state.OwnSequence = GetClipboardSequenceNumber();
        state.OwnChange = false;
    }
    ReportLeftOut(context, leftOut);
}

void CopyRowsAsText(FileOpsContext& context) {
    wchar_t folder[MAX_PATH + 1], file[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH) {
        UINT w = GetWindowsDirectoryW(folder, MAX_PATH + 1);
        if (w == 0 || w > MAX_PATH) return ShowErrorBox(0);
    }
    if (!GetTempFileNameW(folder, L"cp", 0, file)) return ShowErrorBox(0);
    ResultsList& list = context.ActiveList();
    bool header = context.Options.AddExportHeaderLine != 0;
    context.Files.SetExportHeaderLine(header);
    context.Summary.SetExportHeaderLine(header);
    if (!list.SaveRows(file, kFormatTabDelimited, true, true)) {
        DWORD error = GetLastError();
        ShowErrorBox(error ? error : ERROR_WRITE_FAULT);
        DeleteFileW(file);
        return;
    }
    DWORD error = 0;
    {
        FileHandle input(CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        LARGE_INTEGER size{};
        if (!input || !GetFileSizeEx(input.get(), &size)) {
            error = GetLastError();
        } else if (size.QuadPart > 0x7FFFFFF0) {
            error = ERROR_NOT_ENOUGH_MEMORY;
        } else {
            DWORD bytes = static_cast<DWORD>(size.QuadPart);
            ClipboardBlock text(nullptr, bytes + 2);
            DWORD read = 0;
            auto* at = text ? static_cast<BYTE*>(GlobalLock(text.Get())) : nullptr;
            if (!at) {
                error = ERROR_NOT_ENOUGH_MEMORY;
            } else {
                if (!ReadFile(input.get(), at, bytes, &read, nullptr) || read != bytes)
                    error = GetLastError() ? GetLastError() : ERROR_READ_FAULT;
                at[bytes & ~1u] = 0;  // the terminating zero character
                at[(bytes & ~1u) + 1] = 0;
                GlobalUnlock(text.Get());
            }
            // Only a complete text replaces what the clipboard holds.
            if (!error) error = PutText(context.Owner, text);
        }
    }
    if (error) ShowErrorBox(error);
    DeleteFileW(file);
}

void CopyFullPaths(FileOpsContext& context) {
    if (context.SummaryMode()) return;
    WindowList<FileResultsList>& files = context.Files;
    std::vector<std::wstring> lines;
    for (int item = files.View.ItemCount() - 1; item >= 0; --item) {
        auto* row = static_cast<FileRecord*>(files.RowIfSelected(item));
        if (!row) continue;
        // Whole at any length: a text to read or paste, not a path handed to the system.
        lines.push_back(JoinPath(files.Folders.Text(row->FolderIndex), row->Name));
    }
    std::wstring text = JoinLines(lines);
    ClipboardBlock block(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    PutText(context.Owner, block);  // a clipboard that cannot be opened: nothing happens
}

}  // namespace

bool PutFilesOnClipboard(HWND owner, const std::vector<std::wstring>& paths, uint32_t effect) {
    std::vector<uint8_t> bytes = BuildFileDropBlock(paths);
    if (bytes.size() <= sizeof(DROPFILES) + sizeof(wchar_t)) return false;  // no file at all
    ClipboardBlock files(bytes.data(), bytes.size());
    ClipboardBlock dropEffect(&effect, sizeof(effect));
    if (!files || !dropEffect) return false;
    OpenedClipboard clipboard(owner);
    if (!clipboard.Open()) return false;
    EmptyClipboard();
    bool done = files.SetAs(CF_HDROP);
    if (done) dropEffect.SetAs(DropEffectFormat());
    return done;
}

bool RunClipboardCommand(FileOpsContext& context, ClipboardState& state, bool& cutPending, int command) {
    switch (command) {
        case IDM_EXPLORER_COPY: ExplorerTransfer(context, state, cutPending, false); return true;
        case IDM_EXPLORER_CUT: ExplorerTransfer(context, state, cutPending, true); return true;
        case IDM_COPY_FILES_INFO:
            if (context.ActiveList().SelectedCount() > 0) CopyRowsAsText(context);
            return true;
        case IDM_COPY_FULL_PATHS: CopyFullPaths(context); return true;
        default: return false;
    }
}

// A listener of its own, unlike a place in the clipboard-viewer chain, cannot be cut off
// by another program that drops the chain's messages.
void WatchClipboard(HWND window) { AddClipboardFormatListener(window); }

void EndClipboardWatch(HWND window) { RemoveClipboardFormatListener(window); }

void OnClipboardUpdate(FileOpsContext& context, ClipboardState& state, bool& cutPending) {
    // The window's own Explorer Copy or Cut, and nobody has changed the clipboard since.
    if (state.OwnChange || (state.OwnSequence != 0 && GetClipboardSequenceNumber() == state.OwnSequence)) return;
    // Explorer may replace the clipboard as soon as its paste has moved the files, before
    // the timer's next look: the rows of files already gone must go first.
    if (cutPending) CheckCutFiles(context, state, cutPending);
    cutPending = false;
    state.CutIndexes.clear();
    context.Files.View.SetItemState(-1, 0, LVIS_CUT);
}

void CheckCutFiles(FileOpsContext& context, ClipboardState& state, bool& cutPending) {
    if (!cutPending) return;
    WindowList<FileResultsList>& files = context.Files;
    bool removed = false, marked = false;
    for (int item = files.View.ItemCount() - 1; item >= 0; --item) {
        if (!files.View.ItemState(item, LVIS_CUT)) continue;
        auto* row = static_cast<FileRecord*>(files.RowAt(item));
        if (!row) continue;
        auto known = state.CutIndexes.find(files.View.ItemRow(item));
        files.RefreshRemoved(*row, known != state.CutIndexes.end() ? known->second : 0);
        (row->Removed ? removed : marked) = true;
    }
    if (removed) RemoveMissingRows(context);
    // A move of many files takes a while: the check goes on while any cut file is left.
    if (!marked) {
        cutPending = false;
        state.CutIndexes.clear();
    }
}

int ExplorerCopyAllRecords(FileResultsList& files) {
    std::vector<std::wstring> paths;
    wchar_t path[kPathCapacity];
    int leftOut = 0;
    for (int i = 0; i < files.StoredCount(); ++i) {
        if (files.HandOverPath(*files.FileRow(i), path))
            paths.emplace_back(path);
        else
            ++leftOut;
    }
    PutFilesOnClipboard(nullptr, paths, kDropEffectCopy);
    return leftOut;
}
