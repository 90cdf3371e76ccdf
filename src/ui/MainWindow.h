#pragma once
// The program's main window: menu bar, toolbar, status bar and the two results lists (one
// shown at a time), the interactive search with its Stop, and the program's shutdown.
#include <windows.h>

#include <memory>
#include <string>

#include "base/Handles.h"
#include "base/StringList.h"
#include "results/FileResultsList.h"
#include "results/SummaryResultsList.h"
#include "settings/SearchOptions.h"
#include "settings/Settings.h"
#include "shell/FolderVerb.h"
#include "ui/ClipboardTransfer.h"
#include "ui/CommandTable.h"
#include "ui/ListPresenter.h"
#include "ui/SearchOptionsDialog.h"
#include "ui/SearchRun.h"
#include "ui/StatusBar.h"
#include "ui/Toolbar.h"
#include "ui/WindowBase.h"

class MainWindow : public WindowBase, public SettingsOwner {
    friend class CommandHandlers;  // the command table's handlers

public:
    MainWindow(SearchOptions& options, const StringList& arguments);
    ~MainWindow() override;

    // Registers the class "Burrowlantern" and creates the window, not yet shown; its
    // creation loads the settings and applies the command line. Null on failure.
    HWND Create(HINSTANCE instance);
    // SW_SHOWMAXIMIZED when the stored placement was maximized, else SW_SHOW.
    int StartShowCommand() const;
    // The message loop's routing before translation and dispatch: true when a dialog or
    // the accelerators took the message.
    bool RouteLoopMessage(MSG& message, HACCEL accelerators);

    ResultsList& ActiveList();
    ListView& ActiveView();
    bool Searching() const { return run_.Active(); }
    WindowList<FileResultsList>& Files() { return *files_; }
    WindowList<SummaryResultsList>& Summary() { return *summary_; }
    // Re-applies the enable rules and the marks (to the popup's items when given).
    void UpdateCommandStates(HMENU popup = nullptr);
    void FocusActiveList();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCommand(int code, WPARAM command, LPARAM control) override;
    void OnNotify(int controlId, NMHDR* header) override;
    void OnDestroy() override;
    void OnSize() override;
    void OnCreate() override;
    void OnQueryEndSession() override;
    void OnEndSession(bool ending) override;
    void OnFault(UINT message) override;

    // SettingsOwner.
    void CaptureMainPlacement() override;
    void ApplyMainPlacement() override;
    bool CaptureDialogPlacement(WINDOWPLACEMENT& placement) override;
    void ApplyDialogPlacement() override;
    void RecentConfigFilesChanged() override;

private:
    // Creation.
    void CreateLists();
    void ApplyListStyles();

    // Commands and notifications.
    void DispatchCommand(int code, int command);
    void OnListNotify(bool summary, NMHDR* header);
    void ShowListContextMenu();
    void OnFindMessage(const FINDREPLACEW& find);
    CommandContext CurrentCommandContext();
    void RebuildRecentConfigMenu();
    void ShowOptionsDialog(bool reload);

    // The search.
    void PerformSearch();
    // What follows once the engine has returned (or faulted), in the order it must.
    void FinishSearch(SearchRun::After after);
    // The menu bar and toolbar of a running search, or of an idle one.
    void ShowSearching(bool on);
    // Sets both engines' stop flags: the search under way returns soon.
    void StopEngines();
    void ShowActiveList();
    void UpdateStatusText();
    void SetSearchTitle();
    // What the file operations, the clipboard and the shell menu need of this window.
    FileOpsContext Ops();

    // Shutdown.
    void ShutDown();
    void ReleaseLists();
    void LayoutChildren();
    void SetStatusParts();

    const StringList& arguments_;
    HINSTANCE instance_ = nullptr;
    MenuHandle mainMenu_;
    MenuHandle stopMenu_;
    MenuHandle contextMenu_;
    StatusBar status_;
    Toolbar toolbar_;
    std::unique_ptr<WindowList<FileResultsList>> files_;
    std::unique_ptr<WindowList<SummaryResultsList>> summary_;
    UINT findMessage_ = 0;
    // The search on the stack, and what is to follow it.
    SearchRun run_{[this] { StopEngines(); }};
    bool statusRefreshPending_ = false;
    // The HTML report: a file this run made in the temporary folder (empty until the first
    // report); only that file is deleted at exit.
    std::wstring reportPath_;
    bool reportWritten_ = false;
    bool cutPending_ = false;
    bool labelEditing_ = false;
    int renameRow_ = -1;  // the stored row a label edit is bound to
    ClipboardState clipboard_;
    int dpi_ = 96;

    // Shutdown state: settings saved for a session that is ending; teardown done.
    bool savedForSessionEnd_ = false;
    bool shutDown_ = false;

    // The Search Options dialog: its object (with the working copy of the criteria that a
    // confirmation copies into the live record) lives as long as this one; its window, a
    // top-level window of its own, from its first showing on.
    std::unique_ptr<SearchOptionsDialog> optionsDialog_;
    // The dialog's window; null before its first showing and once it was destroyed.
    HWND OptionsWindow() const { return optionsDialog_->Handle(); }

    // The Explorer folder verb of this program, and its menu item's check mark.
    FolderVerb folderVerb_{};
};

// Set only by the window tests' build of the program, to serve a command id the program
// does not have (one whose handler faults on purpose); the program itself leaves it null.
extern void (*gTestOnlyCommand)(HWND window, int command);

// Creates the main window, runs the message loop until the program quits, and destroys
// the window.
void RunMainWindow(HINSTANCE instance, SearchOptions& options, const StringList& arguments, int showCommand);

// The arguments without a "/config" whose file does not exist: loading one would put
// every setting back to its default, and the next save would write those over the
// user's settings.
void DropMissingConfig(const StringList& arguments, StringList& kept);
