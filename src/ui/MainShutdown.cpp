// The main window's end: the settings it saves (with the placements they hold), the
// session's end, and the teardown, which waits for a running search to return.
#include "results/ErrorBox.h"
#include "ui/MainMessages.h"
#include "ui/MainWindow.h"
#include "ui/Placement.h"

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
    run_.Stop();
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
    if (run_.Active())
        run_.RequestClose();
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
    if (run_.Active()) {
        // The engine runs further up this stack: free the lists when it has returned.
        run_.RequestRelease();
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
