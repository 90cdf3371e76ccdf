#pragma once
// The modeless "Search Options" window: edits its own copy of the search criteria, feeds
// the history lists, and asks the main window to search with them.
#include <windows.h>

#include <functional>
#include <string>

#include "i18n/Strings.h"
#include "settings/SearchOptions.h"
#include "ui/ControlLayout.h"
#include "ui/DialogBase.h"

class SearchOptionsDialog : public DialogBase {
public:
    SearchOptionsDialog();
    ~SearchOptionsDialog() override;

    // What the main window gives the dialog before creating it: itself (it receives
    // MSG_OPTIONS_ACCEPTED and the minimize and restore), the live history lists, the
    // live "MinimizeRestoreWindows" and the placement to open at (when it fits a screen).
    void Attach(HWND mainWindow, SearchHistory& history, const int* minimizeTogether,
                const WINDOWPLACEMENT* placement);
    SearchCriteria& WorkingCopy() { return criteria_; }
    // The working copy was replaced: show it.
    void Reload();

    void UpdateEnabling();
    void FillHistoryCombos();

    // The folder browser behind the two Browse buttons (tests put their own here).
    std::function<std::wstring(HWND owner, const wchar_t* title, const std::wstring& start)> Browse;

protected:
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Exchange(Direction direction) override;
    INT_PTR OnCommand(int code, WPARAM command, LPARAM control) override;
    INT_PTR OnInitDialog() override;

private:
    void FillLists();
    void FillContentValues();
    void AttachAutoComplete();
    // Exchange from the controls; false (after telling the user) when an edit held a
    // number the criteria cannot hold, which then keeps its value.
    bool ReadControls();
    void BindNumber(int id, int& member, Direction direction);
    void BindTime(int dateId, int timeId, OptionTime& member, Direction direction);
    void StartSearch();
    void BrowseInto(OptionText& field, Text title);
    void Resize();

    SearchCriteria criteria_{};  // the fields the reset leaves alone start at 0
    ControlLayout layout_;
    SearchHistory* history_ = nullptr;
    HWND main_ = nullptr;
    const int* minimizeTogether_ = nullptr;
    const WINDOWPLACEMENT* placement_ = nullptr;
    int refusedNumber_ = 0;  // the first edit whose number was refused by the last read
};
