#include "ui/FileOperations.h"

#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "base/Handles.h"
#include "engine/FullPath.h"
#include "i18n/Strings.h"
#include "resources/resource.h"
#include "results/ErrorBox.h"
#include "results/FileTransfer.h"
#include "results/SafeFormat.h"
#include "ui/MainMessages.h"
#include "ui/PropertiesDialog.h"

namespace {

constexpr wchar_t kTitle[] = L"Burrowlantern";
constexpr int kMaxOpened = 20;

int Ask(HWND owner, const std::wstring& text, UINT flags) { return MessageBoxW(owner, text.c_str(), kTitle, flags); }

// The path a row of either list stands for, to hand to the shell: a file's full path,
// or a summary row's folder. False when the shell would reach another entry by it (or
// it cannot be built).
bool RowPath(FileOpsContext& context, ResultsList& list, RowHeader& row, wchar_t* out) {
    if (&list == &static_cast<ResultsList&>(context.Summary)) {
        const wchar_t* folder = static_cast<FolderSummary&>(row).Folder;
        lstrcpynW(out, folder, kPathCapacity);
        return ReachesSameEntry(out);
    }
    return context.Files.HandOverPath(static_cast<FileRecord&>(row), out);
}

std::vector<int> SelectedItems(ResultsList& list) {
    std::vector<int> items;
    ResultsView* view = list.View();
    if (!view) return items;
    int count = view->ItemCount();
    for (int item = 0; item < count; ++item)
        if (view->ItemState(item, kItemSelected)) items.push_back(item);
    return items;
}

void OpenSelected(FileOpsContext& context) {
    ResultsList& list = context.ActiveList();
    wchar_t path[kPathCapacity];
    int leftOut = 0;
    // The 20 selected rows nearest the end of the list.
    for (int item : ItemsToOpen(SelectedItems(list), kMaxOpened)) {
        RowHeader* row = list.RowAt(item);
        if (!row) continue;
        if (RowPath(context, list, *row, path))
            ShellExecuteW(context.Owner, L"open", path, nullptr, nullptr, SW_SHOW);
        else
            ++leftOut;
    }
    ReportLeftOut(context, leftOut);
    list.Focus();
}

void OpenWith(FileOpsContext& context) {
    if (context.SummaryMode()) return;
    auto* row = static_cast<FileRecord*>(context.Files.SingleSelectedRow());
    wchar_t path[kPathCapacity];
    if (row && context.Files.HandOverPath(*row, path)) {
        // The shell's own Open With dialog takes the path as one value: a comma or a blank
        // in it cannot turn into another program's arguments, as it could on a rundll32
        // command line. Its failure is not reported (the shell shows its own).
        OPENASINFO info{};
        info.pcszFile = path;
        info.oaifInFlags = OAIF_ALLOW_REGISTRATION | OAIF_REGISTER_EXT | OAIF_EXEC;
        SHOpenWithDialog(context.Owner, &info);
    } else if (row) {
        ReportLeftOut(context, 1);
    }
    context.ActiveList().Focus();
}

void OpenFolder(FileOpsContext& context) {
    ResultsList& list = context.ActiveList();
    RowHeader* row = list.SingleSelectedRow();
    if (!row) return;
    const wchar_t* folder = context.SummaryMode() ? static_cast<FolderSummary*>(row)->Folder
                                                  : context.Files.Folders.Text(static_cast<FileRecord*>(row)->FolderIndex);
    // A folder "dir." would open "dir".
    if (ReachesSameEntry(folder))
        ShellExecuteW(context.Owner, L"open", folder, nullptr, nullptr, SW_SHOW);
    else
        ReportLeftOut(context, 1);
}

void SelectInExplorer(FileOpsContext& context) {
    if (context.SummaryMode()) return;
    auto* row = static_cast<FileRecord*>(context.Files.SingleSelectedRow());
    if (!row) return;
    wchar_t path[kPathCapacity];
    wchar_t windows[MAX_PATH];
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (!context.Files.HandOverPath(*row, path)) {
        ReportLeftOut(context, 1);
    } else if (n > 0 && n < MAX_PATH) {
        // The system's own Explorer by its full path: a bare "Explorer.exe" is looked for in
        // the program's and the current folder first.
        std::wstring explorer = std::wstring(windows) + L"\\explorer.exe";
        std::wstring line = L"\"" + explorer + L"\" /select,\"" + path + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        if (line.size() <= 1023 && CreateProcessW(explorer.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                                  nullptr, &startup, &process)) {
            KernelHandle thread(process.hThread), started(process.hProcess);  // nothing waits for Explorer
        }
    }
    context.ActiveList().Focus();
}

// Only in Duplicates Search showing every file: asks before a command would remove every
// copy of some file. False when the user declines.
bool DuplicateGuardPasses(FileOpsContext& context) {
    if (context.Options.SearchMode != kModeDuplicates || context.Options.ShowDuplicateFiles != 1) return true;
    // The rows of the list view: records already removed must not count as copies kept.
    ResultsView* view = static_cast<ResultsList&>(context.Files).View();
    std::vector<GuardRow> rows;
    int count = view->ItemCount();
    rows.reserve(count);
    for (int item = 0; item < count; ++item) {
        auto* row = static_cast<FileRecord*>(context.Files.RowAt(item));
        if (row) rows.push_back({row->DuplicateSet, view->ItemState(item, kItemSelected) != 0});
    }
    if (FirstRowWithoutSurvivingCopy(rows) < 0) return true;
    return Ask(context.Owner, GetText(Text::AskDeleteEveryCopy), MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2) == IDYES;
}

// Recycles or deletes one file; the system error, or 0.
DWORD RecycleFile(HWND owner, const wchar_t* path) {
    std::wstring from(path);
    from.push_back(L'\0');  // a list of one, ending in two zeros
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = owner;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_WANTNUKEWARNING;
    int result = SHFileOperationW(&operation);
    if (result == 0 && operation.fAnyOperationsAborted) result = ERROR_CANCELLED;
    return static_cast<DWORD>(result);
}

DWORD DeleteOneFile(const wchar_t* exactPath) {
    if (DeleteFileW(exactPath)) return 0;
    DWORD error = GetLastError();
    return error ? error : ERROR_ACCESS_DENIED;
}

// Runs the removal over the selected rows of the file list, last to first; the number of
// files it failed on (those left out included), how many were left out because the
// Recycle Bin would reach another file by their names, and the last system error.
int RemoveSelectedFiles(FileOpsContext& context, bool recycle, int& leftOut, DWORD& lastError) {
    FileResultsList& files = context.Files;
    ResultsView* view = static_cast<ResultsList&>(files).View();
    int failures = 0;
    leftOut = 0;
    lastError = 0;
    wchar_t path[kPathCapacity];
    for (int item = view->ItemCount() - 1; item >= 0; --item) {
        auto* row = static_cast<FileRecord*>(files.RowIfSelected(item));
        if (!row) continue;
        // Delete takes the "\\?\" form, which reaches exactly the row's file; the Recycle
        // Bin's shell operation takes only plain paths, and a row whose plain path reaches
        // another file ("keep.txt." reaches "keep.txt") is left alone.
        const std::wstring exact = files.ExactPath(*row);
        const bool usable = recycle ? files.HandOverPath(*row, path) : !exact.empty();
        if (!usable) {
            // Nothing can be done to a file whose path cannot be built; its row stays.
            ++failures;
            if (recycle) ++leftOut;
            lastError = ERROR_FILENAME_EXCED_RANGE;
            continue;
        }
        const uint64_t index = files.FileIndex(*row);
        DWORD error = recycle ? RecycleFile(context.Owner, path) : DeleteOneFile(exact.c_str());
        files.RefreshRemoved(*row, index);
        // A call that reports success while the file is still there is a failure too.
        if (error == 0 && !row->Removed) error = ERROR_ACCESS_DENIED;
        if (error != 0) {
            ++failures;
            lastError = error;
        }
    }
    return failures;
}

void Recycle(FileOpsContext& context) {
    if (context.LabelEditing || context.SummaryMode()) return;
    if (!DuplicateGuardPasses(context)) return;
    if (Ask(context.Owner, GetText(Text::AskRecycle), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        DWORD lastError = 0;
        int leftOut = 0;
        int failures = RemoveSelectedFiles(context, true, leftOut, lastError);
        RemoveMissingRows(context);
        if (failures > 0) {
            std::wstring text = FillFormat(GetText(Text::FailedToRecycle), {failures});
            if (leftOut > 0) text += L"\r\n\r\n" + FillFormat(GetText(Text::LeftInPlace), {leftOut});
            Ask(context.Owner, text, MB_ICONWARNING);
        }
    }
    context.Files.Focus();
}

void Delete(FileOpsContext& context) {
    if (context.LabelEditing || context.SummaryMode()) return;
    if (!DuplicateGuardPasses(context)) return;
    std::wstring question = FillFormat(L"%s\r\n\r\n%s", {GetText(Text::DeleteWarning), GetText(Text::AskDeleteAll)});
    if (Ask(context.Owner, question, MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2) == IDYES) {
        DWORD lastError = 0;
        int leftOut = 0;
        int failures = RemoveSelectedFiles(context, false, leftOut, lastError);
        RemoveMissingRows(context);
        if (failures > 0) {
            std::wstring text = FillFormat(GetText(Text::FailedToDelete), {failures});
            if (lastError != 0) {
                std::wstring error = FillFormat(GetText(Text::ErrorCode), {static_cast<long long>(lastError),
                                                              GetErrorText(lastError).c_str()});
                if (text.size() + 4 + error.size() <= 1023) text += L"\r\n\r\n" + error;
            }
            Ask(context.Owner, text, MB_ICONWARNING);
        }
    }
    context.Files.Focus();
}

void StartRename(FileOpsContext& context) {
    if (context.SummaryMode() || context.Files.SelectedCount() != 1) return;
    int item = context.Files.View.FirstSelected();
    if (item < 0) return;
    context.Files.View.Focus();
    ListView_EditLabel(context.Files.View.Handle(), item);
}

}  // namespace

bool RunFileCommand(FileOpsContext& context, int command) {
    switch (command) {
        case IDM_OPEN_SELECTED_FILE: OpenSelected(context); return true;
        case IDM_OPEN_WITH: OpenWith(context); return true;
        case IDM_OPEN_FOLDER: OpenFolder(context); return true;
        case IDM_SELECT_IN_EXPLORER: SelectInExplorer(context); return true;
        case IDM_RECYCLE: Recycle(context); return true;
        case IDM_DELETE: Delete(context); return true;
        case IDM_RENAME: StartRename(context); return true;
        case IDM_PROPERTIES:
            ShowProperties(context.Owner, context.ActiveList(), context.ActiveView());
            return true;
        default: return false;
    }
}

int BeginRename(FileOpsContext& context, bool summaryList, int item) {
    if (summaryList) return -1;
    const int row = static_cast<ResultsList&>(context.Files).View()->ItemRow(item);
    return row >= 0 && row < context.Files.StoredCount() ? row : -1;
}

bool FinishRename(FileOpsContext& context, bool summaryList, int storedRow, const NMLVDISPINFOW& edit) {
    if (summaryList || !edit.item.pszText || !edit.item.pszText[0]) return false;
    // The row the edit began on, wherever it stands now: rows removed meanwhile move the
    // others up, and the item the control names may show another file by now.
    if (storedRow < 0 || storedRow >= context.Files.StoredCount()) return false;
    FileRecord* row = context.Files.FileRow(storedRow);
    if (!row) return false;
    if (std::wstring(edit.item.pszText) == row->Name) return false;  // nothing to do
    if (context.Files.Rename(*row, edit.item.pszText) != 0) {
        Ask(context.Owner, GetText(Text::FailedToRename), MB_ICONWARNING);
        return false;
    }
    // The control asks for the rows' texts again: the new name shows in every column.
    context.Files.View.Repaint();
    return true;
}

void ReportLeftOut(FileOpsContext& context, int count) {
    if (count > 0) Ask(context.Owner, FillFormat(GetText(Text::LeftOut), {count}), MB_ICONWARNING);
}

void RemoveMissingRows(FileOpsContext& context) {
    FileResultsList& files = context.Files;
    ResultsView* view = static_cast<ResultsList&>(files).View();
    {
        RedrawPause pause(context.Files.View);
        for (int item = view->ItemCount() - 1; item >= 0; --item) {
            int index = view->ItemRow(item);
            RowHeader* row = index >= 0 && index < files.StoredCount() ? files.StoredRow(index) : nullptr;
            if (row && !files.IsShown(*row, index)) view->DeleteItem(item);
        }
    }
    // Status text and command states, at once.
    SendMessageW(context.Owner, MSG_REFRESH_STATUS, 0, 0);
}

