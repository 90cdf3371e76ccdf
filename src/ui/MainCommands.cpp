// The main window's commands: dispatch through the command table, the enable rules and
// marks on the menus and the toolbar, and the handlers that need no dialog of their own.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "resources/resource.h"
#include "shell/FolderVerb.h"
#include "ui/AboutDialog.h"
#include "ui/CommandHandlers.h"
#include "ui/ClipboardTransfer.h"
#include "ui/ColumnSettingsDialog.h"
#include "ui/FileOperations.h"
#include "ui/MainMessages.h"
#include "ui/MainWindow.h"

namespace {

std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return L"";
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

// ---------------------------------------------------------------- dispatch and states

CommandContext MainWindow::CurrentCommandContext() {
    ResultsList& list = ActiveList();
    return {list.SelectedCount(), list.RowCount(), Options.SearchMode == kModeSummary};
}

void MainWindow::DispatchCommand(int code, int command) {
    if (code != 0 && code != 1) return;  // menu, toolbar and accelerators only
    if (!files_) return;
    const CommandDef* def = FindCommand(command);
    if (!def) {
        if (gTestOnlyCommand) gTestOnlyCommand(window_, command);
        return;
    }
    // The rule is checked again however the command came: a posted message, or a key
    // pressed between a selection change and the menus' update, must not reach rows the
    // menu would not offer (the hidden file list's selection in Summary Mode, say).
    if (!CommandMayRun(*def, CurrentCommandContext(), run_.Active())) return;
    def->Handler(*this, command);
}

void MainWindow::UpdateCommandStates(HMENU popup) {
    if (!files_ || !mainMenu_.get()) return;
    const CommandContext context = CurrentCommandContext();
    HMENU menu = popup ? popup : mainMenu_.get();
    for (const CommandDef& def : CommandTable()) {
        if (def.Enable == EnableRule::Always) continue;  // never grayed, so nothing to undo
        bool enabled = RuleAllows(def.Enable, context);
        // By command, so the item is found in whichever popup holds it; an item the
        // popup lacks is left alone.
        EnableMenuItem(menu, static_cast<UINT>(def.First), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
        if (!popup) toolbar_.SetButtonEnabled(def.First, enabled);
    }
    // Marks always go to the menu bar's menu.
    HMENU bar = mainMenu_.get();
    for (const CommandDef& def : CommandTable()) {
        if (def.Mark == MenuMark::Check) {
            CheckMenuItem(bar, static_cast<UINT>(def.First), MF_BYCOMMAND | (Options.*def.Bound ? MF_CHECKED : MF_UNCHECKED));
        } else if (def.Mark == MenuMark::Radio) {
            int marked = def.Base + Options.*def.Bound;
            if (marked >= def.First && marked <= def.Last) {
                CheckMenuRadioItem(bar, static_cast<UINT>(def.First), static_cast<UINT>(def.Last),
                                   static_cast<UINT>(marked), MF_BYCOMMAND);
            } else {
                for (int id = def.First; id <= def.Last; ++id)
                    CheckMenuItem(bar, static_cast<UINT>(id), MF_BYCOMMAND | MF_UNCHECKED);
            }
        }
    }
}

// ---------------------------------------------------------------- handlers

void CommandHandlers::ShowSearchOptions(MainWindow& w, int) { w.ShowOptionsDialog(false); }

void CommandHandlers::Stop(MainWindow& w, int) { w.run_.Stop(); }

void CommandHandlers::Exit(MainWindow& w, int) { SendMessageW(w.window_, WM_CLOSE, 0, 0); }

void CommandHandlers::Find(MainWindow& w, int) {
    if (w.Options.SearchMode == kModeSummary)
        w.summary_->Find.Open(w.window_);
    else
        w.files_->Find.Open(w.window_);
}

void CommandHandlers::Selection(MainWindow& w, int command) {
    w.ActiveList().SetRowState(-1, command == IDM_SELECT_ALL ? kItemSelected : 0, kItemSelected);
}

void CommandHandlers::AutoSize(MainWindow& w, int command) {
    w.ActiveView().AutoSizeColumns(command == IDM_AUTO_SIZE_COLUMNS_HEADERS);
}

void CommandHandlers::Refresh(MainWindow& w, int) {
    if (w.run_.Active()) {
        w.run_.RequestRestart(false);
        return;
    }
    w.cutPending_ = false;
    PostMessageW(w.window_, MSG_RUN_SEARCH, 0, 0);
}

void CommandHandlers::Preference(MainWindow& w, int command) {
    const CommandDef* def = FindCommand(command);
    if (!def || !def->Bound) return;
    int& value = w.Options.*def->Bound;
    value = def->Mark == MenuMark::Radio ? command - def->Base : (value ? 0 : 1);
    w.UpdateCommandStates();
    ApplyPreferenceEffect(w, command);
}

void CommandHandlers::ApplyPreferenceEffect(MainWindow& w, int command) {
    const bool summary = w.Options.SearchMode == kModeSummary;
    auto refreshRows = [&w](ListView& view, ResultsList& list) {
        // The rows the list shows change; their order does not.
        {
            RedrawPause pause(view);
            list.Refresh(false);
        }
        w.UpdateStatusText();
    };
    switch (command) {
        case IDM_SHOW_GRID_LINES:
        case IDM_SHOW_TOOLTIPS:
            w.ApplyListStyles();
            break;
        case IDM_SHOW_TIME_IN_GMT:
            w.files_->RefreshTexts();
            break;
        case IDM_MARK_DUPLICATES:
            // Repainted with or without the duplicate colours; no erasing, so no flicker.
            InvalidateRect(w.files_->View.Handle(), nullptr, FALSE);
            break;
        case IDM_SUMMARY_INCLUDE_SUBFOLDERS:
            if (!summary) break;
            // Which folders are empty depends on it only while empty folders are hidden.
            if (w.Options.HideEmptySummaryFolders)
                refreshRows(w.summary_->View, *w.summary_);
            else
                w.summary_->RefreshTexts();
            break;
        case IDM_HIDE_EMPTY_SUMMARY_FOLDERS:
            if (summary) refreshRows(w.summary_->View, *w.summary_);
            break;
        default:
            if (command >= IDM_FILE_SIZE_BYTES && command <= IDM_FILE_SIZE_AUTO) {
                if (!summary) w.files_->RefreshTexts();
            } else if (command >= IDM_SUMMARY_SIZE_BYTES && command <= IDM_SUMMARY_SIZE_AUTO) {
                if (summary) w.summary_->RefreshTexts();
            } else if (command == IDM_DUPLICATES_SHOW_ALL || command == IDM_DUPLICATES_SHOW_ONLY) {
                if (w.Options.SearchMode == kModeDuplicates || w.Options.SearchMode == kModeDuplicateNames)
                    refreshRows(w.files_->View, *w.files_);
            }
            // Minimize/Restore Both Windows is read by the window when it minimizes, and
            // the others take effect at the next search or export.
            break;
    }
}

void CommandHandlers::RunAsAdministrator(MainWindow& w, int) {
    SaveSettings(w);
    std::wstring program = ProgramPath();
    if (program.empty()) return;
    // The program alone, without this instance's command line; the path goes as the file
    // to run, not inside a command line, so nothing in it can change what runs.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = w.window_;
    info.lpVerb = L"runas";
    info.lpFile = program.c_str();
    info.nShow = SW_SHOW;
    // Declined or failed: this instance simply goes on. Started: the new instance has read
    // the settings saved above, so this one ends without saving them again.
    if (ShellExecuteExW(&info)) {
        w.savedForSessionEnd_ = true;
        DestroyWindow(w.window_);
    }
}

void CommandHandlers::File(MainWindow& w, int command) {
    FileOpsContext ops = w.Ops();
    RunFileCommand(ops, command);
}
void CommandHandlers::Clipboard(MainWindow& w, int command) {
    FileOpsContext ops = w.Ops();
    RunClipboardCommand(ops, w.clipboard_, w.cutPending_, command);
}
void CommandHandlers::ListDialog(MainWindow& w, int command) {
    if (command == IDM_CHOOSE_COLUMNS) {
        ChooseColumns(w.window_, w.ActiveList(), w.ActiveView());
    } else {
        FileOpsContext ops = w.Ops();
        RunFileCommand(ops, command);  // Properties
    }
}
void CommandHandlers::About(MainWindow& w, int) {
    ShowAbout(w.window_);
    w.FocusActiveList();
}
void CommandHandlers::FolderVerb(MainWindow& w, int) {
    // The mark shows what the registry says after the change, whatever happened.
    w.Options.ExplorerVerbRegistered = ToggleFolderVerb(w.folderVerb_) ? 1 : 0;
    w.UpdateCommandStates();
}
