// The main window's search, status text, settings hooks and shutdown.
#include <optional>

#include "i18n/Strings.h"
#include "resources/resource.h"
#include "results/ErrorBox.h"
#include "results/SafeFormat.h"
#include "ui/MainMessages.h"
#include "ui/MainWindow.h"
#include "ui/Placement.h"

namespace {

constexpr size_t kTitleLimit = 2047;
constexpr size_t kStatusLimit = 255;

}  // namespace

// ---------------------------------------------------------------- the search

void MainWindow::PerformSearch() {
    if (searching_) {
        // A search never starts inside a running one (a posted MSG_RUN_SEARCH, say).
        RequestRestart(false);
        return;
    }
    ShowActiveList();
    if (HWND dialog = OptionsWindow(); Options.CloseOptionsOnSearcnStart && dialog) ShowWindow(dialog, SW_HIDE);
    if (Options.SetFocusOnSearcnStart) FocusActiveList();
    SetSearchTitle();
    SetSearching(true);
    std::optional<WaitCursor> cursor(std::in_place);

    ResultsList& list = ActiveList();
    ListView& view = ActiveView();
    // New rows reach the control at a bounded rate while the engine runs (the list's pump).
    view.DeferCount(true);
    list.ResetRows();
    list.RunSearch();
    view.DeferCount(false);
    if (releaseAfterSearch_) {
        // The window went away while the search ran; only the lists were left to free.
        searching_ = false;
        ReleaseLists();
        return;
    }
    {
        RedrawPause pause(view);
        list.Refresh(true);
    }
    UpdateStatusText();
    cursor.reset();
    SetSearching(false);
    if (closeAfterSearch_) {
        // The session ended while the search ran; the settings were saved then.
        DestroyWindow(window_);
        return;
    }

    if (restartRequest_) {
        // Straight into the next search: no focus or column sizing between the two.
        restartRequest_ = false;
        if (restartFromDialog_) static_cast<SearchCriteria&>(Options) = optionsDialog_->WorkingCopy();
        restartFromDialog_ = false;
        cutPending_ = false;
        PostMessageW(window_, MSG_RUN_SEARCH, 0, 0);
    } else {
        if (Options.SetFocusOnSearcnEnd) FocusActiveList();
        if (Options.AutoSizeColumnsOnSearcnEnd) view.AutoSizeColumns(true);
    }
    UpdateCommandStates();
}

void MainWindow::SetSearching(bool on) {
    EnableWindow(toolbar_.Handle(), !on);
    SetMenu(window_, on ? stopMenu_.get() : mainMenu_.get());
    DrawMenuBar(window_);
    searching_ = on;
}

void MainWindow::StopSearch() {
    if (files_) files_->Engine.StopFlag = 1;
    if (summary_) summary_->Engine.StopFlag = 1;
}

void MainWindow::RequestRestart(bool fromDialog) {
    StopSearch();
    restartRequest_ = true;
    // The dialog's criteria win over a plain repeat of the current ones.
    restartFromDialog_ = restartFromDialog_ || fromDialog;
}

void MainWindow::ShowActiveList() {
    bool summary = Options.SearchMode == kModeSummary;
    ShowWindow(summary_->View.Handle(), summary ? SW_SHOW : SW_HIDE);
    ShowWindow(files_->View.Handle(), summary ? SW_HIDE : SW_SHOW);
}

void MainWindow::FocusActiveList() {
    if (files_) ActiveList().Focus();
}

void MainWindow::SetSearchTitle() {
    std::wstring title = FillFormat(L"%s - %s  (%s)", {L"Burrowlantern", Options.BaseFolder,
                                                        GetText(Text::SearchModes + (Options.SearchMode - 1))});
    if (title.size() > kTitleLimit) title.resize(kTitleLimit);
    SetWindowTextW(window_, title.c_str());
}

void MainWindow::UpdateStatusText() {
    if (!files_) return;
    ResultsList& list = ActiveList();
    std::wstring text = FillFormat(GetText(Options.SearchMode == kModeSummary ? Text::FoldersCount : Text::FilesCount), {list.RowCount()});
    int selected = list.SelectedCount();
    if (selected > 0) text += FillFormat(GetText(Text::SelectedCount), {selected});
    if (text.size() > kStatusLimit) text.resize(kStatusLimit);
    status_.SetText(text.c_str());
}

void MainWindow::OnFault(UINT message) {
    // A fault inside the search itself (not inside a message handled during it, which has
    // a guard of its own) left PerformSearch midway: back to idle with the rows found.
    if (message != MSG_RUN_SEARCH || !searching_ || !files_) return;
    for (ListView* view : {&files_->View, &summary_->View}) {
        view->DeferCount(false);
        view->EndPauses();
        view->Sync();
    }
    restartRequest_ = false;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    SetSearching(false);
    UpdateStatusText();
    if (releaseAfterSearch_) ReleaseLists();
    else if (closeAfterSearch_) DestroyWindow(window_);
}

// ---------------------------------------------------------------- settings hooks

void MainWindow::CaptureMainPlacement() {
    if (!window_) return;
    SavePlacement(window_, placement_);
    MainPlacement = placement_;
}

void MainWindow::ApplyMainPlacement() {
    placement_ = MainPlacement;
    if (window_) RestorePlacement(window_, placement_);
}

bool MainWindow::CaptureDialogPlacement(WINDOWPLACEMENT& placement) {
    // The Search Options dialog keeps its own placement once it exists.
    HWND dialog = OptionsWindow();
    if (!dialog) return false;
    SavePlacement(dialog, placement);
    return true;
}

void MainWindow::ApplyDialogPlacement() {
    // Kept in DialogPlacement until the Search Options dialog is first created.
    if (HWND dialog = OptionsWindow()) RestorePlacement(dialog, DialogPlacement);
}

// ---------------------------------------------------------------- shutdown

void MainWindow::OnQueryEndSession() {
    // The session may still go on if another program refuses: stop the search and save,
    // but keep everything running until the session really ends.
    StopSearch();
    if (!savedForSessionEnd_) {
        SaveSettings(*this);
        savedForSessionEnd_ = true;
    }
}

void MainWindow::OnEndSession(bool ending) {
    if (!ending) {
        savedForSessionEnd_ = false;  // what changes from now on is saved at exit
        return;
    }
    // The session ends: close the window, or, while the search (stopped at query time)
    // is still unwinding on the stack, as soon as it has returned. The settings are
    // saved already.
    if (searching_)
        closeAfterSearch_ = true;
    else
        DestroyWindow(window_);
}

void MainWindow::OnDestroy() { ShutDown(); }

void MainWindow::ShutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    KillTimer(window_, kCutCheckTimer);
    EndClipboardWatch(window_);
    // Only a report this run wrote is deleted: a file of the same name that was there
    // before belongs to the user.
    if (reportWritten_ && !reportPath_.empty()) DeleteFileW(reportPath_.c_str());
    if (!savedForSessionEnd_) SaveSettings(*this);
    // The dialog's window goes before its object, so no message can reach a freed one.
    if (HWND dialog = OptionsWindow()) DestroyWindow(dialog);
    // The menus are ours to free, not the window's.
    SetMenu(window_, nullptr);
    if (searching_) {
        // The engine runs further up this stack: free the lists when it has returned.
        StopSearch();
        releaseAfterSearch_ = true;
        return;
    }
    ReleaseLists();
}

void MainWindow::ReleaseLists() {
    FileList = nullptr;
    SummaryList = nullptr;
    files_.reset();
    summary_.reset();
    PostQuitMessage(0);
}

// ---------------------------------------------------------------- the loop

void RunMainWindow(HINSTANCE instance, SearchOptions& options, const StringList& arguments, int showCommand) {
    auto window = std::make_unique<MainWindow>(options, arguments);
    HWND handle = window->Create(instance);
    if (!handle) return;
    ShowWindow(handle, window->StartShowCommand());
    UpdateWindow(handle);
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));  // freed with the module
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window->RouteLoopMessage(message, accelerators)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    window.reset();
}
