#pragma once
// The clipboard: selected files for an Explorer paste (copy or cut), the cut files'
// rows that go once Explorer has moved them, and the rows as text (tab-delimited file
// information, or full paths) for any program.
#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/FileOperations.h"

// What the window knows of the clipboard.
struct ClipboardState {
    // The window's own Explorer Copy or Cut must not end the cut it made: its change
    // notice is told apart while the window fills the clipboard and, posted, afterwards
    // by the clipboard's sequence number right after it.
    bool OwnChange = false;
    DWORD OwnSequence = 0;
    // The file index each row of the pending cut had, by stored row (0: unknown), so
    // that another file answering to a moved file's name does not keep its row.
    std::unordered_map<int32_t, uint64_t> CutIndexes;
};

// Commands IDM_EXPLORER_COPY, IDM_EXPLORER_CUT, IDM_COPY_FILES_INFO and
// IDM_COPY_FULL_PATHS; false for any other command.
bool RunClipboardCommand(FileOpsContext& context, ClipboardState& state, bool& cutPending, int command);

// The window hears of every change of the clipboard (WM_CLIPBOARDUPDATE) from the start
// of the watch to its end.
void WatchClipboard(HWND window);
void EndClipboardWatch(HWND window);
// The clipboard changed: a change by anyone else ends a pending cut (after one last
// check, so files already moved do not stay listed).
void OnClipboardUpdate(FileOpsContext& context, ClipboardState& state, bool& cutPending);
// Timer 1 while a cut is pending: the rows of cut files that are gone are removed.
void CheckCutFiles(FileOpsContext& context, ClipboardState& state, bool& cutPending);

// Puts the files on the clipboard for an Explorer paste with the drop effect
// (kDropEffectCopy or kDropEffectCut), the clipboard opened for owner (null: no window).
// False when nothing could be put there; with no paths the clipboard is not touched.
bool PutFilesOnClipboard(HWND owner, const std::vector<std::wstring>& paths, uint32_t effect);

// The unattended "/explorercopy": every record of the list, in record order, as an
// Explorer copy; records whose plain paths reach another file are left out, and counted.
int ExplorerCopyAllRecords(FileResultsList& files);
