/*
 * Builds and runs the main window: a toolbar, a status bar and two results lists (files and
 * summary) of which only the one for the current search mode is shown, plus a modeless Search
 * Options dialog. OnCreate makes the menus and controls first, then loads the settings and applies
 * the command line, and finally posts either a search or the dialog so that it runs from the
 * message loop. WindowProc turns the private messages, list notifications, clipboard, timer and
 * dpi changes into calls on the shared state: run_ (whether a search is running), labelEditing_,
 * cutPending_ and statusRefreshPending_. Most actions that touch the lists or files are refused or
 * deferred while run_ is active.
 */
#include "ui/MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "resources/resource.h"
#include "results/MarkupReport.h"
#include "settings/CommandLine.h"
#include "ui/AboutDialog.h"
#include "ui/ColumnSettingsDialog.h"
#include "ui/DialogBase.h"
#include "ui/DragOut.h"
#include "ui/Dpi.h"
#include "ui/MainMessages.h"
#include "ui/Placement.h"
#include "ui/ShellItemMenu.h"
#include "ui/Translation.h"

namespace {

// Report view with in-place label editing (renames). LVS_SHAREIMAGELISTS keeps the control from
// destroying its image lists when it is destroyed.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS |
                             LVS_SHAREIMAGELISTS | LVS_EDITLABELS | LVS_ALIGNLEFT;

// Only an existing path that is not a folder counts: a missing path or a directory gives false.
bool FileExists(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void (*gTestOnlyCommand)(HWND window, int command) = nullptr;

// Copies the arguments into kept, dropping the first "/config" and its value when the named file
// does not exist. Example: {"/config", "a.ini", "/StartSearch"} with a.ini missing gives
// {"/StartSearch"}. A "/config" with no value after it is kept, and when there is no "/config"
// everything is kept.
void DropMissingConfig(const StringList& arguments, StringList& kept) {
    // kept holds only this call's result.
    kept.Clear();
    int config = FindArgument(arguments, L"/config");
    for (int i = 0; i < arguments.Count(); ++i) {
        if (i == config && i + 1 < arguments.Count() && !FileExists(arguments.Text(i + 1))) {
            ++i;  // the option and its value
            continue;
        }
        kept.Append(arguments.Text(i));
    }
}

// Both lists and the dialog object exist before any window does, and FileList and SummaryList
// point at them until ReleaseLists clears them.
MainWindow::MainWindow(SearchOptions& options, const StringList& arguments)
    : SettingsOwner(options, nullptr, nullptr),
      arguments_(arguments),
      files_(std::make_unique<WindowList<FileResultsList>>()),
      summary_(std::make_unique<WindowList<SummaryResultsList>>()),
      optionsDialog_(std::make_unique<SearchOptionsDialog>()) {
    FileList = files_.get();
    SummaryList = summary_.get();
    // lstrcpynW copies at most 255 characters plus the terminator.
    lstrcpynW(className_, L"Burrowlantern", 256);
}

MainWindow::~MainWindow() {
    if (window_) DestroyWindow(window_);
}

// Returns null when class registration fails, and no window is made. COLOR_BTNFACE + 1 is the
// Win32 way of naming a system-color brush.
HWND MainWindow::Create(HINSTANCE instance) {
    instance_ = instance;
    icon_ = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PROGRAM));
    // No class cursor: the window sets its own over the status bar.
    if (!RegisterWindowClass(instance, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr)) return nullptr;
    // 640 by 480 is only the starting size.
    return CreateTopLevel(instance, L"Burrowlantern", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr);
}

// Runs the message loop until WM_QUIT (posted by ReleaseLists), then frees the window object,
// whose destructor destroys the window if it still exists.
void RunMainWindow(HINSTANCE instance, SearchOptions& options, const StringList& arguments, int showCommand) {
    auto window = std::make_unique<MainWindow>(options, arguments);
    HWND handle = window->Create(instance);
    if (!handle) return;
    ShowWindow(handle, window->StartShowCommand());
    UpdateWindow(handle);
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));  // freed with the module
    MSG message;
    // "> 0" also ends the loop when GetMessageW fails and returns -1.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A message that RouteLoopMessage consumed is neither translated nor dispatched.
        if (window->RouteLoopMessage(message, accelerators)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    window.reset();
}

// Only the maximized state carries over to the first show; a saved minimized or normal state shows
// as SW_SHOW.
int MainWindow::StartShowCommand() const {
    return MainPlacement.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOW;
}

// Any mode other than summary selects the files list. Both lists must still exist: after
// ReleaseLists these references would be to null.
ResultsList& MainWindow::ActiveList() {
    if (Options.SearchMode == kModeSummary) return *summary_;
    return *files_;
}

ListView& MainWindow::ActiveView() {
    if (Options.SearchMode == kModeSummary) return summary_->View;
    return files_->View;
}

// ---------------------------------------------------------------- creation

void MainWindow::OnCreate() {
    // Read first: the toolbar and the lists' image lists are made for this dpi.
    dpi_ = WindowDpi(window_);
    // Two menus, swapped by ShowSearching while a search runs; ShutDown detaches them before the
    // window goes, so the unique_ptrs free them.
    mainMenu_.reset(LoadTranslatedMenu(instance_, IDR_MAIN_MENU));
    stopMenu_.reset(LoadTranslatedMenu(instance_, IDR_STOP_MENU));
    SetMenu(window_, mainMenu_.get());
    status_.Create(window_, ID_STATUS_BAR);
    toolbar_.Create(window_, ID_TOOLBAR, dpi_);
    // The controls exist before the settings and command line are applied, and FocusActiveList
    // comes after both, so it uses the final search mode.
    CreateLists();
    contextMenu_.reset(LoadTranslatedMenu(instance_, IDR_LIST_CONTEXT_MENU));

    NoSaveLoad = FindArgument(arguments_, L"/nosaveload") >= 0;
    LoadSettings(*this);
    StringList arguments;
    // arguments_ stays whole for the later checks such as "/StartSearch"; only the copy passed to
    // ApplyCommandLine loses a missing config.
    DropMissingConfig(arguments_, arguments);
    ApplyCommandLine(*this, arguments);
    FocusActiveList();

    // Full-row selection and header dragging are always on; grid lines and info tips follow the
    // loaded options.
    files_->View.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP, true);
    summary_->View.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP, true);
    ApplyListStyles();
    // Whether the folder verb is registered is the registry's to say, never the settings'.
    FillFolderVerb(folderVerb_);
    // Stored as exactly 1 or 0.
    Options.ExplorerVerbRegistered = IsVerbRegistered(folderVerb_) ? 1 : 0;
    // The registered message id of the Find dialog; WindowProc's default branch compares incoming
    // messages with it.
    findMessage_ = FindDialog::Message();
    UpdateCommandStates();
    SetStatusParts();

    // The first thing the user sees: the search, or the Search Options dialog.
    if (FindArgument(arguments_, L"/StartSearch") >= 0)
        PostMessageW(window_, MSG_START_SEARCH, 0, 0);
    else
        PostMessageW(window_, MSG_SHOW_OPTIONS, 0, 0);
    // An empty history gets "*", so the wildcard lists start with one entry.
    if (Options.History.WildcardMRU.Count() == 0) Options.History.WildcardMRU.Append(L"*");
    if (Options.History.FolderWildcardMRU.Count() == 0) Options.History.FolderWildcardMRU.Append(L"*");
    // The Explorer cut forgets its files when someone else changes the clipboard; the
    // timer serves the cut's check.
    WatchClipboard(window_);
    // Fires every second; WM_TIMER acts on it only while a cut is pending and no search runs.
    SetTimer(window_, kCutCheckTimer, kCutCheckPeriodMs, nullptr);
    // The Search Options dialog reads "MinimizeRestoreWindows" from the live record, so
    // the menu's toggle reaches it without a copy to keep current.
    optionsDialog_->Attach(window_, Options.History, &Options.MinimizeRestoreWindows, &DialogPlacement);
    // Placed after the settings and command line, so the visible list matches the loaded search
    // mode.
    ShowActiveList();
    RebuildRecentConfigMenu();
}

void MainWindow::CreateLists() {
    // Each view's control is created before its list is constructed on it, and the columns are
    // made only once both lists are constructed.
    files_->View.Create(window_, ID_FILE_LIST, kListStyle, 0, 0, 400, 200);
    files_->Construct(&files_->View, 1);
    summary_->View.Create(window_, ID_SUMMARY_LIST, kListStyle, 0, 0, 400, 200);
    summary_->Construct(&summary_->View, 1);
    for (ResultsList* list : {static_cast<ResultsList*>(files_.get()), static_cast<ResultsList*>(summary_.get())})
        list->CreateColumns();
    files_->View.CreateImageLists(dpi_);
    summary_->View.CreateImageLists(dpi_);
    // Both lists write their progress to the same status bar.
    files_->ReportTo(&status_);
    summary_->ReportTo(&status_);
    // Escape stops a search whichever control of this window has the focus: the search's
    // own pump sees every key of the window while it runs.
    files_->WatchEscape(window_, [this] { run_.Stop(); });
    summary_->WatchEscape(window_, [this] { run_.Stop(); });
}

// Applied to both lists, the hidden one too, so switching mode needs no restyling; "!= 0" turns
// the option integers into flags.
void MainWindow::ApplyListStyles() {
    for (ListView* view : {&files_->View, &summary_->View}) {
        view->SetExtendedStyle(LVS_EX_GRIDLINES, Options.ShowGridLines != 0);
        view->SetExtendedStyle(LVS_EX_INFOTIP, Options.ShowInfoTip != 0);
    }
}

// Toolbar at the top, status bar at the bottom, both lists in the space between. Example: client
// height 480, toolbar 28 and status 22 pixels tall give heights 29 and 23 (the +1), so each list
// goes to y = 29 with height 428.
void MainWindow::LayoutChildren() {
    RECT client;
    GetClientRect(window_, &client);
    int width = client.right, height = client.bottom;
    RECT r;
    GetWindowRect(toolbar_.Handle(), &r);
    int toolbarHeight = r.bottom - r.top + 1;
    GetWindowRect(status_.Handle(), &r);
    int statusHeight = r.bottom - r.top + 1;
    // Clamped at zero when the window is shorter than the two bars.
    int listHeight = std::max(0, height - toolbarHeight - statusHeight);
    // Room for four windows: toolbar, status bar and two lists. A failed DeferWindowPos returns
    // null, and then the remaining moves and EndDeferWindowPos are skipped.
    HDWP batch = BeginDeferWindowPos(4);
    if (!batch) return;
    batch = DeferWindowPos(batch, toolbar_.Handle(), nullptr, 0, 0, width, toolbarHeight, SWP_NOZORDER);
    // The status bar keeps itself at the bottom edge.
    if (batch)
        batch = DeferWindowPos(batch, status_.Handle(), nullptr, 0, 0, width, statusHeight, SWP_NOZORDER | SWP_NOMOVE);
    for (HWND list : {files_ ? files_->View.Handle() : nullptr, summary_ ? summary_->View.Handle() : nullptr}) {
        if (batch && list)
            batch = DeferWindowPos(batch, list, nullptr, 0, toolbarHeight, width, listHeight, SWP_NOZORDER);
    }
    if (batch) EndDeferWindowPos(batch);
    // During creation the parts are set by OnCreate itself, after the controls exist.
    if (created_) SetStatusParts();
}

void MainWindow::SetStatusParts() {
    RECT client;
    GetClientRect(window_, &client);
    status_.SetParts(dpi_, client.right);
}

void MainWindow::OnSize() { LayoutChildren(); }

// ---------------------------------------------------------------- messages

bool MainWindow::RouteLoopMessage(MSG& message, HACCEL accelerators) {
    // While a name is edited in place, keys belong to the edit box, not the commands.
    if (labelEditing_) return false;
    // Returning true means the message was consumed. The Find dialog gets the first chance.
    if (HWND find = FindDialog::OpenDialog(); find && IsDialogMessageW(find, &message)) return true;
    // The Search Options dialog takes keys only while it is the foreground window, so they do not
    // leave the main window when it is active.
    if (HWND dialog = OptionsWindow(); dialog && GetForegroundWindow() == dialog && IsDialogMessageW(dialog, &message))
        return true;
    if (accelerators && window_ && TranslateAcceleratorW(window_, accelerators, &message)) return true;
    // Tab moves between the toolbar and the list.
    if (window_ && IsDialogMessageW(window_, &message)) return true;
    return false;
}

// Cases that return handle the message fully; the rest go on to RouteMessage.
LRESULT MainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            // Posted, so the list takes the focus once the activation itself has been handled.
            if (LOWORD(wParam) == WA_ACTIVE) PostMessageW(window_, MSG_FOCUS_LIST, 0, 0);
            break;
        case WM_CLOSE:
            // Swallowed rather than passed on, so the window is not destroyed under the running
            // search.
            if (run_.Active()) return 0;  // the window stays open until the search returns
            break;
        case WM_SETCURSOR:
            // The class has no cursor, so the status bar's hand is set here; TRUE stops further
            // cursor handling.
            if (reinterpret_cast<HWND>(wParam) == status_.Handle()) {
                SetCursor(LoadCursorW(instance_, MAKEINTRESOURCEW(IDCUR_HAND)));
                return TRUE;
            }
            break;
        case WM_DRAWITEM: {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (draw && draw->hwndItem == status_.Handle()) {
                status_.DrawLink(*draw);
                return TRUE;
            }
            break;
        }
        case WM_CONTEXTMENU: {
            HWND from = reinterpret_cast<HWND>(wParam);
            // Only the two lists get a menu: the shell's menu for the selection when no search
            // runs and WantsShellMenu agrees, otherwise the window's own list menu.
            if (files_ && (from == files_->View.Handle() || from == summary_->View.Handle())) {
                FileOpsContext ops = Ops();
                if (!run_.Active() && WantsShellMenu(ops))
                    ShowShellMenuForSelection(ops);
                else
                    ShowListContextMenu();
            }
            break;
        }
        case WM_SYSCOMMAND:
            // With "MinimizeRestoreWindows", minimizing or restoring this window does the
            // same to a visible Search Options dialog.
            if (HWND dialog = OptionsWindow(); Options.MinimizeRestoreWindows && dialog && IsWindowVisible(dialog)) {
                // The message still goes on to RouteMessage, so this window minimizes or restores
                // as well.
                if (wParam == SC_MINIMIZE) ShowWindow(dialog, SW_MINIMIZE);
                if (wParam == SC_RESTORE) ShowWindow(dialog, SW_RESTORE);
            }
            break;
        case WM_TIMER:
            if (wParam == kCutCheckTimer && cutPending_ && files_ && !run_.Active()) {
                FileOpsContext ops = Ops();
                CheckCutFiles(ops, clipboard_, cutPending_);
            }
            break;
        case WM_CLIPBOARDUPDATE:
            if (files_) {
                FileOpsContext ops = Ops();
                OnClipboardUpdate(ops, clipboard_, cutPending_);
            }
            return 0;
        case WM_DPICHANGED: {
            // The high word holds the y dpi, which Windows keeps equal to the x dpi.
            dpi_ = HIWORD(wParam);
            // Images made for the old dpi are made again (fonts follow in the layout).
            toolbar_.SetDpi(dpi_);
            if (files_) {
                files_->View.SetHeaderImages(dpi_);
                summary_->View.SetHeaderImages(dpi_);
            }
            auto* suggested = reinterpret_cast<RECT*>(lParam);
            // Takes the rectangle Windows suggests for the new dpi.
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            // The status bar takes its height for the new dpi before the lists are placed.
            SetStatusParts();
            LayoutChildren();
            return 0;
        }
        case MSG_REFRESH_STATUS:
            // Cleared first, so a selection change during the update can post a new refresh.
            statusRefreshPending_ = false;
            UpdateStatusText();
            UpdateCommandStates();
            return 0;
        case MSG_RUN_SEARCH:
            // The search runs inside this handler, pumping messages itself until it ends.
            PerformSearch();
            UpdateCommandStates();
            return 0;
        case MSG_SHOW_OPTIONS:
            // Bit 0 asks for the dialog's fields to be reloaded from the current criteria.
            ShowOptionsDialog((wParam & 1) != 0);
            return 0;
        case MSG_START_SEARCH:
            // The search is posted again as MSG_RUN_SEARCH so that it starts from its own message.
            cutPending_ = false;
            PostMessageW(window_, MSG_RUN_SEARCH, 0, 0);
            return 0;
        case MSG_FOCUS_LIST:
            FocusActiveList();
            return 0;
        case MSG_OPTIONS_ACCEPTED:
            // Only the dialog confirms its criteria; without its window there are none.
            if (!OptionsWindow()) return 0;
            // The criteria are not copied while a search runs; the run is asked for a restart
            // instead.
            if (run_.Active()) {
                run_.RequestRestart(true);
            } else {
                // Assigning through the SearchCriteria base replaces only the criteria part of
                // Options, leaving the other settings as they were.
                static_cast<SearchCriteria&>(Options) = optionsDialog_->WorkingCopy();
                cutPending_ = false;
                PostMessageW(window_, MSG_RUN_SEARCH, 0, 0);
            }
            return 0;
        default:
            // A zero id (no registered message) must not match WM_NULL, whose value is also zero.
            if (message == findMessage_ && findMessage_ != 0) {
                OnFindMessage(*reinterpret_cast<const FINDREPLACEW*>(lParam));
                return 0;
            }
            break;
    }
    return RouteMessage(message, wParam, lParam);
}

void MainWindow::OnFindMessage(const FINDREPLACEW& find) {
    DWORD flags = find.Flags;
    // The Find dialog closed: both lists drop their find state and the focus goes back to the
    // list.
    if (flags & FR_DIALOGTERM) {
        files_->Find.Forget();
        summary_->Find.Forget();
        FocusActiveList();
        return;
    }
    // A find is refused while a search runs.
    if ((flags & FR_FINDNEXT) && !run_.Active()) ActiveList().FindNext(FindDialog::RequestOf(find));
}

// Only the low word carries the command id.
void MainWindow::OnCommand(int code, WPARAM command, LPARAM control) { DispatchCommand(code, LOWORD(command)); }

void MainWindow::OnNotify(int controlId, NMHDR* header) {
    if (!header || !files_) return;
    if (header->hwndFrom == status_.Handle()) {
        // A click on status part 1 opens the product page through the shell.
        if (header->code == NM_CLICK && reinterpret_cast<NMMOUSE*>(header)->dwItemSpec == 1)
            ShellExecuteW(window_, L"open", kProductPage, nullptr, nullptr, SW_SHOWNORMAL);
        return;
    }
    if (header->hwndFrom == files_->View.Handle()) return OnListNotify(false, header);
    if (header->hwndFrom == summary_->View.Handle()) return OnListNotify(true, header);
    // A toolbar button's tooltip takes the menu text for the same command id. 79 characters plus
    // the terminator fit szText's 80, and the text stays empty when no menu item matches.
    if (header->code == TTN_GETDISPINFOW) {
        // A toolbar button's tooltip is the text of its menu item.
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        info->szText[0] = 0;
        GetMenuStringW(mainMenu_.get(), static_cast<UINT>(info->hdr.idFrom), info->szText, 79, MF_BYCOMMAND);
        info->lpszText = info->szText;
        info->hinst = nullptr;
        SetResult(0);
    }
}

void MainWindow::OnListNotify(bool summary, NMHDR* header) {
    ResultsList& list = summary ? static_cast<ResultsList&>(*summary_) : *files_;
    ListView& view = summary ? summary_->View : files_->View;
    switch (header->code) {
        case LVN_GETDISPINFOW:
            // Rows are supplied on demand: the view fills in the text the control asks for.
            view.FillDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(header));
            SetResult(0);
            break;
        case LVN_ODFINDITEMW:
            SetResult(view.FindItem(*reinterpret_cast<NMLVFINDITEMW*>(header)));
            break;
        case NM_CUSTOMDRAW:
            SetResult(CustomDraw(list, *reinterpret_cast<NMLVCUSTOMDRAW*>(header)));
            break;
        case LVN_COLUMNCLICK: {
            // Shift adds the column as a further key.
            RedrawPause pause(view);
            // A negative GetKeyState means Shift is held down.
            list.SortByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem, GetKeyState(VK_SHIFT) < 0);
            break;
        }
        case LVN_ITEMCHANGED: {
            auto* change = reinterpret_cast<NMLISTVIEW*>(header);
            // Only changes to the selected state count. Example: a focus move changes LVIS_FOCUSED
            // only, so the XOR lacks LVIS_SELECTED and nothing is posted.
            if (!(change->uChanged & LVIF_STATE) || !((change->uOldState ^ change->uNewState) & LVIS_SELECTED)) break;
            [[fallthrough]];
        }
        case LVN_ODSTATECHANGED:  // a range of an owner-data list at once
            // A burst of changes (Select All over many rows) refreshes the status once.
            if (!statusRefreshPending_) {
                statusRefreshPending_ = true;
                PostMessageW(window_, MSG_REFRESH_STATUS, 0, 0);
            }
            break;
        case LVN_BEGINLABELEDITW: {
            FileOpsContext ops = Ops();
            // During a search the edit is refused with row -1. labelEditing_ then makes
            // RouteLoopMessage leave the keys to the edit box.
            renameRow_ = run_.Active() ? -1 : BeginRename(ops, summary, reinterpret_cast<NMLVDISPINFOW*>(header)->item.iItem);
            bool begin = renameRow_ >= 0;
            labelEditing_ = begin;
            SetResult(begin ? FALSE : TRUE);  // TRUE keeps the edit from starting
            break;
        }
        case LVN_ENDLABELEDITW: {
            labelEditing_ = false;
            FileOpsContext ops = Ops();
            const int row = renameRow_;
            // Cleared before FinishRename, so a later edit never sees this row.
            renameRow_ = -1;
            SetResult(FinishRename(ops, summary, row, *reinterpret_cast<NMLVDISPINFOW*>(header)) ? TRUE : FALSE);
            break;
        }
        case NM_DBLCLK:
            // As the command it stands for, so that its rule is checked like the menu's.
            DispatchCommand(0, !summary && Options.OpenFileOnDoubleClick ? IDM_OPEN_SELECTED_FILE : IDM_PROPERTIES);
            break;
        case LVN_BEGINDRAG:
            // Files can be dragged from the files list only, and not while a search runs.
            if (!summary && !run_.Active()) {
                FileOpsContext ops = Ops();
                DragSelectedFiles(ops);
            }
            break;
        default:
            break;
    }
}

FileOpsContext MainWindow::Ops() { return FileOpsContext{window_, Options, *files_, *summary_, labelEditing_}; }

void MainWindow::ShowListContextMenu() {
    if (run_.Active()) return;  // its Refresh and Choose Columns would reach into the running search
    // The popup is submenu 0 of the loaded context menu; its item states are refreshed before it
    // is shown, and the chosen command reaches this window as WM_COMMAND.
    HMENU popup = GetSubMenu(contextMenu_.get(), 0);
    if (!popup) return;
    UpdateCommandStates(popup);
    POINT at;
    GetCursorPos(&at);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
}

void MainWindow::RecentConfigFilesChanged() { RebuildRecentConfigMenu(); }

void MainWindow::ShowOptionsDialog(bool reload) {
    SearchOptionsDialog& dialog = *optionsDialog_;
    HWND window = dialog.Handle();
    // An existing dialog keeps the user's unconfirmed edits unless a reload is asked for, which
    // copies the current criteria over them.
    if (window) {
        if (reload) {
            dialog.WorkingCopy() = Options.Criteria();
            dialog.Reload();
        }
        ShowWindow(window, SW_SHOW);
        // Shown while minimized it would stay an icon; asked for, it should be seen.
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    } else {
        // The working copy is filled before the window exists, so the dialog starts from the
        // current criteria.
        dialog.WorkingCopy() = Options.Criteria();
        // No owner: a window of its own, with its own taskbar entry, that stays when this
        // one is minimized.
        window = dialog.CreateModeless(nullptr);
        // On failure nothing is brought to the front and the lists are not told of a dialog.
        if (!window) return;
        files_->SetOptionsDialog(window);
        summary_->SetOptionsDialog(window);
    }
    SetForegroundWindow(window);
}
