#pragma once
// The operations on the files of the result rows: open, open with, open folder, select in
// Explorer, move to the Recycle Bin, delete, rename in place, properties and the restart
// with administrator rights. The main window routes its commands and the file list's
// label-edit notifications here.
#include <windows.h>
#include <commctrl.h>

#include "results/FileResultsList.h"
#include "results/SummaryResultsList.h"
#include "settings/SearchOptions.h"
#include "ui/ListPresenter.h"

// What the operations need of the main window.
struct FileOpsContext {
    HWND Owner;
    SearchOptions& Options;
    WindowList<FileResultsList>& Files;
    WindowList<SummaryResultsList>& Summary;
    bool LabelEditing;

    bool SummaryMode() const { return Options.SearchMode == kModeSummary; }
    ResultsList& ActiveList() {
        return SummaryMode() ? static_cast<ResultsList&>(Summary) : static_cast<ResultsList&>(Files);
    }
    ListView& ActiveView() { return SummaryMode() ? Summary.View : Files.View; }
};

// Carries out one of the commands IDM_OPEN_SELECTED_FILE, IDM_OPEN_WITH, IDM_OPEN_FOLDER,
// IDM_SELECT_IN_EXPLORER, IDM_RECYCLE, IDM_DELETE, IDM_RENAME and IDM_PROPERTIES; false
// for any other command.
bool RunFileCommand(FileOpsContext& context, int command);

// The file list's label edit. At its start, the stored row of the item it edits, which
// the edit stays bound to; -1 when it may not begin (never in the summary list). At its
// end, whether the list view keeps the typed name (that row's file was renamed).
int BeginRename(FileOpsContext& context, bool summaryList, int item);
bool FinishRename(FileOpsContext& context, bool summaryList, int storedRow, const NMLVDISPINFOW& edit);

// Tells the user that count of the chosen rows were left out of an action that hands
// paths to the shell or another program, which would reach another file by them.
void ReportLeftOut(FileOpsContext& context, int count);

// Deletes the file list's items whose rows are no longer shown (their files are gone),
// then has the window refresh its status text and command states. The rows stay stored.
void RemoveMissingRows(FileOpsContext& context);

