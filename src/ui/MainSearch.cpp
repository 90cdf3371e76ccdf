// The main window's search: its start, what follows its end, the status text and title.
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
    if (run_.Active()) {
        // A search never starts inside a running one (a posted MSG_RUN_SEARCH, say).
        run_.RequestRestart(false);
        return;
    }
    ShowActiveList();
    if (HWND dialog = OptionsWindow(); Options.CloseOptionsOnSearcnStart && dialog) ShowWindow(dialog, SW_HIDE);
    if (Options.SetFocusOnSearcnStart) FocusActiveList();
    SetSearchTitle();
    run_.Begin();
    ShowSearching(true);
    {
        WaitCursor cursor;
        ResultsList& list = ActiveList();
        ListView& view = ActiveView();
        // New rows reach the control at a bounded rate while the engine runs (the list's pump).
        view.DeferCount(true);
        list.ResetRows();
        list.RunSearch();
        view.DeferCount(false);
        // The window went away while the search ran: only the lists are left to free.
        if (run_.Current() == SearchRun::State::Releasing) return FinishSearch(run_.End());
        RedrawPause pause(view);
        list.Refresh(true);
    }
    FinishSearch(run_.End());
}

void MainWindow::FinishSearch(SearchRun::After after) {
    if (after == SearchRun::After::Release) {
        ReleaseLists();
        return;
    }
    UpdateStatusText();
    ShowSearching(false);
    switch (after) {
        case SearchRun::After::Close:
            // The session ended while the search ran; the settings were saved then.
            DestroyWindow(window_);
            return;
        case SearchRun::After::RestartFromDialog:
            static_cast<SearchCriteria&>(Options) = optionsDialog_->WorkingCopy();
            [[fallthrough]];
        case SearchRun::After::Restart:
            // Straight into the next search: no focus or column sizing between the two.
            cutPending_ = false;
            PostMessageW(window_, MSG_RUN_SEARCH, 0, 0);
            break;
        default:
            if (Options.SetFocusOnSearcnEnd) FocusActiveList();
            if (Options.AutoSizeColumnsOnSearcnEnd) ActiveView().AutoSizeColumns(true);
            break;
    }
    UpdateCommandStates();
}

void MainWindow::ShowSearching(bool on) {
    EnableWindow(toolbar_.Handle(), !on);
    SetMenu(window_, on ? stopMenu_.get() : mainMenu_.get());
    DrawMenuBar(window_);
}

void MainWindow::StopEngines() {
    if (files_) files_->Engine.StopFlag = 1;
    if (summary_) summary_->Engine.StopFlag = 1;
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
    if (message != MSG_RUN_SEARCH || !run_.Active() || !files_) return;
    for (ListView* view : {&files_->View, &summary_->View}) {
        view->DeferCount(false);
        view->EndPauses();
        view->Sync();
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    SearchRun::After after = run_.End();
    // A restart asked for meanwhile is dropped: the same fault would likely follow.
    if (after == SearchRun::After::Restart || after == SearchRun::After::RestartFromDialog)
        after = SearchRun::After::Finish;
    if (after == SearchRun::After::Release) return ReleaseLists();
    UpdateStatusText();
    ShowSearching(false);
    if (after == SearchRun::After::Close) DestroyWindow(window_);
}
