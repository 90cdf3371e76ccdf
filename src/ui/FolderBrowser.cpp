/*
 * Shows the shell's classic folder browser and returns the chosen folder's file-system path. The
 * start path reaches the callback through a BrowseState passed as the browser's lParam. On
 * initialization the callback preselects that path, and on each selection change it writes the
 * selected folder's path into the status line. The chosen item list is held in CoTaskMemory.
 */
#include "ui/FolderBrowser.h"

#include <shlobj.h>

#include "base/Handles.h"

namespace {

struct BrowseState {
    const std::wstring* start;
};

int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM lParam, LPARAM data) {
    auto* state = reinterpret_cast<BrowseState*>(data);
    if (message == BFFM_INITIALIZED) {
        // Selecting a network path would make the browser wait for the network before it
        // answers at all.
        const std::wstring& start = *state->start;
        if (!start.empty() && start.compare(0, 2, L"\\\\") != 0)
            SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(start.c_str()));
    } else if (message == BFFM_SELCHANGED) {
        wchar_t path[MAX_PATH] = {};
        // A virtual folder has no path, so the status line is cleared instead of keeping the
        // previous folder's path.
        if (!SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path)) path[0] = 0;
        SendMessageW(browser, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}

}  // namespace

std::wstring BrowseForFolder(HWND owner, const wchar_t* title, const std::wstring& start) {
    BrowseState state{&start};
    wchar_t display[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.lpszTitle = title;
    // The status line exists only in the classic browser, not with BIF_NEWDIALOGSTYLE.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&state);
    CoTaskMemory<ITEMIDLIST> chosen(SHBrowseForFolderW(&info));
    if (!chosen) return {};
    wchar_t path[MAX_PATH] = {};
    bool hasPath = SHGetPathFromIDListW(chosen.get(), path) && path[0] != 0;
    return hasPath ? std::wstring(path) : std::wstring();
}
