// The configuration file commands: save and load through the file dialogs, and the
// Recent Config Files submenu with its entries and its Clear item.
#include <windows.h>
#include <commdlg.h>

#include <string>

#include "base/Handles.h"
#include "i18n/Strings.h"
#include "resources/resource.h"
#include "results/ErrorBox.h"
#include "results/SafeFormat.h"
#include "ui/CommandHandlers.h"
#include "ui/MainMessages.h"
#include "ui/MainWindow.h"

namespace {

// "Burrowlantern Config File (*.cfg)" with its pattern, for both dialogs.
std::wstring ConfigFilter() {
    std::wstring filter = FillFormat(L"%s (%s)", {GetText(Text::ConfigFileType), L"*.cfg"});
    filter += L'\0';
    filter += L"*.cfg";
    filter += L'\0';
    filter += L'\0';
    return filter;
}

OPENFILENAMEW ConfigDialog(HWND owner, const std::wstring& filter, wchar_t* path, Text title, DWORD flags) {
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = GetText(title);
    dialog.lpstrDefExt = L"cfg";
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | flags;
    return dialog;
}

}  // namespace

void CommandHandlers::SaveConfig(MainWindow& w, int) {
    std::wstring filter = ConfigFilter();
    wchar_t path[MAX_PATH] = {};
    OPENFILENAMEW dialog = ConfigDialog(w.window_, filter, path, Text::SaveConfigTitle, OFN_OVERWRITEPROMPT);
    if (GetSaveFileNameW(&dialog)) {
        // Written beside the old file and moved over it when complete: a failure is
        // reported and keeps the old one.
        if (!SaveConfigFile(w, path)) ShowErrorBox(GetLastError() ? GetLastError() : ERROR_WRITE_FAULT);
    }
    w.FocusActiveList();
}

void CommandHandlers::LoadConfig(MainWindow& w, int) {
    std::wstring filter = ConfigFilter();
    wchar_t path[MAX_PATH] = {};
    OPENFILENAMEW dialog = ConfigDialog(w.window_, filter, path, Text::LoadConfigTitle, OFN_FILEMUSTEXIST);
    if (GetOpenFileNameW(&dialog) && LoadConfigChecked(w, path, -1)) {
        w.UpdateCommandStates();
        PostMessageW(w.window_, MSG_SHOW_OPTIONS, 1, 0);
    }
    w.FocusActiveList();
}

void CommandHandlers::RecentFile(MainWindow& w, int command) {
    int index = command - IDM_RECENT_FILE_FIRST;
    if (index < 0 || index >= w.RecentConfigFiles.Count()) return;
    std::wstring path = w.RecentConfigFiles.Text(index);
    if (path.size() > MAX_PATH - 1) path.resize(MAX_PATH - 1);
    if (!LoadConfigChecked(w, path, index)) return;
    w.UpdateCommandStates();
    PostMessageW(w.window_, MSG_SHOW_OPTIONS, 1, 0);
}

void CommandHandlers::ClearRecentFiles(MainWindow& w, int) {
    if (MessageBoxW(w.window_, GetText(Text::AskClearRecentFiles), L"Burrowlantern", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    w.RecentConfigFiles.Clear();
    w.RebuildRecentConfigMenu();
}

bool CommandHandlers::LoadConfigChecked(MainWindow& w, const std::wstring& path, int recentIndex) {
    // Loading a file that is not there would put every setting back to its default; a
    // stale recent entry is reported and may be dropped instead.
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (recentIndex < 0) {
            ShowErrorBox(ERROR_FILE_NOT_FOUND);
            return false;
        }
        std::wstring question = FillFormat(GetText(Text::AskRemoveMissingConfig), {path.c_str()});
        if (MessageBoxW(w.window_, question.c_str(), L"Burrowlantern", MB_YESNO | MB_ICONWARNING) == IDYES &&
            recentIndex < w.RecentConfigFiles.Count()) {
            w.RecentConfigFiles.RemoveAt(recentIndex);
            w.RebuildRecentConfigMenu();
        }
        return false;
    }
    // A file that cannot be read would load as defaults too.
    if (!FileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
        ShowErrorBox(GetLastError());
        return false;
    }
    LoadConfigFile(w, path.c_str());
    // The loaded preferences show at once: list styles and the texts they format.
    w.ApplyListStyles();
    w.files_->RefreshTexts();
    w.summary_->RefreshTexts();
    return true;
}

void MainWindow::RebuildRecentConfigMenu() {
    HMENU recent = GetSubMenu(GetSubMenu(mainMenu_.get(), MENU_POS_FILE), MENU_POS_RECENT_FILES);
    if (!recent) return;
    while (GetMenuItemCount(recent) > 0) DeleteMenu(recent, 0, MF_BYPOSITION);
    // Each insertion goes to the top: the Clear item and the separator end at the bottom,
    // the newest entry (access key 0) at the top.
    InsertMenuW(recent, 0, MF_BYPOSITION | MF_STRING, IDM_CLEAR_RECENT_FILES, GetText(Text::ClearRecentFiles));
    InsertMenuW(recent, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    const int count = RecentConfigFiles.Count();
    for (int i = 0; i < count; ++i) {
        std::wstring text = RecentMenuText(count - i - 1, RecentConfigFiles.Text(i));
        InsertMenuW(recent, 0, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(IDM_RECENT_FILE_FIRST + i),
                    text.c_str());
    }
}
