// The Search Options dialog in this process: its Browse buttons, with a folder browser
// that answers at once (where it starts, and how the chosen folder joins the field), and
// its number fields.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "WindowFixtures.h"
#include "resources/resource.h"
#include "ui/CommonControls.h"
#include "ui/SearchOptionsDialog.h"

namespace {

struct Browsed {
    std::wstring title, start;
};

// Opens a modeless Search Options dialog whose Browse hook answers at once. The constructor fills
// the working copy's folder fields before CreateModeless, so the new window shows them.
// `minimizeTogether` is declared before `dialog`, so it is destroyed after the dialog that was
// handed its address.
class OpenDialog {
public:
    explicit OpenDialog(const wchar_t* baseFolders, const wchar_t* excludedFolders) {
        dialog.Attach(nullptr, history, &minimizeTogether, nullptr);
        // wcscpy has no bound, so each string passed in must fit the working copy's field.
        wcscpy(dialog.WorkingCopy().BaseFolder, baseFolders);
        wcscpy(dialog.WorkingCopy().ExcludedFolder, excludedFolders);
        // Instead of showing a folder browser, the hook records what it was asked and returns
        // `answer`. An empty answer plays the part of a cancelled browser.
        dialog.Browse = [this](HWND, const wchar_t* title, const std::wstring& start) {
            seen = {title, start};
            return answer;
        };
        // This stays null where no window can be created, and each test then skips.
        window = dialog.CreateModeless(nullptr);
    }
    ~OpenDialog() {
        // PumpFor(0) then handles the messages that destroying the window left in the queue,
        // before the dialog member goes.
        if (window) DestroyWindow(window);
        uitest::PumpFor(0);
    }
    // SendMessageW runs the dialog's command handler before it returns, so a test can read the
    // fields right after Click.
    void Click(int id) { SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::wstring Text(int id) {
        // 4096 characters is room for the 4083-character field in the second test.
        wchar_t text[4096] = {};
        GetDlgItemTextW(window, id, text, 4096);
        return text;
    }

    SearchHistory history;
    int minimizeTogether = 0;
    SearchOptionsDialog dialog;
    HWND window = nullptr;
    std::wstring answer;
    Browsed seen;
};

}  // namespace

TEST(SearchOptionsBrowse, TheChosenFolderJoinsTheFieldQuotedAndTheBrowserStartsAtItsLastFolder) {
    ASSERT_TRUE(InitCommonControlClasses());
    OpenDialog d(L"C:\\first, C:\\second ", L"");
    if (!d.window) GTEST_SKIP() << "no display: windows cannot be created";
    d.answer = L"C:\\picked folder";
    d.Click(IDC_OPT_BROWSE_BASE);
    EXPECT_EQ(d.seen.title, L"Select the base folder to scan");
    // The browser starts at the last entry of the base list, with its trailing blank trimmed:
    // "C:\second".
    EXPECT_EQ(d.seen.start, L"C:\\second");
    EXPECT_EQ(d.Text(IDC_OPT_BASE_FOLDERS), L"C:\\first, C:\\second; \"C:\\picked folder\"");

    d.answer = L"D:\\skip";
    d.Click(IDC_OPT_BROWSE_EXCLUDED);
    EXPECT_EQ(d.seen.title, L"Select the folder you want to exclude from the search");
    EXPECT_EQ(d.seen.start, L"");
    // The excluded list was empty, so the quoted folder is added after a single space and with no
    // semicolon.
    EXPECT_EQ(d.Text(IDC_OPT_EXCLUDED_FOLDERS), L" \"D:\\skip\"");

    // Cancelled, or a folder without a path: nothing changes.
    d.answer = L"";
    d.Click(IDC_OPT_BROWSE_EXCLUDED);
    EXPECT_EQ(d.Text(IDC_OPT_EXCLUDED_FOLDERS), L" \"D:\\skip\"");
}

TEST(SearchOptionsBrowse, AFolderThatDoesNotFitWholeLeavesTheFieldAsItWas) {
    ASSERT_TRUE(InitCommonControlClasses());
    const std::wstring full = L"C:\\" + std::wstring(4080, L'x');
    OpenDialog d(full.c_str(), L"");
    if (!d.window) GTEST_SKIP() << "no display: windows cannot be created";
    d.answer = L"C:\\a folder of twenty";
    // The folder is 21 characters, and joining it costs 25 (folder + 4). 4083 + 25 = 4108 is over
    // the 4094 limit, so the field keeps its text.
    d.Click(IDC_OPT_BROWSE_BASE);
    EXPECT_EQ(d.Text(IDC_OPT_BASE_FOLDERS), full);
}

TEST(SearchOptionsNumbers, ANumberFieldShowsTheWorkingCopyAndTheNextCommandReadsIt) {
    ASSERT_TRUE(InitCommonControlClasses());
    OpenDialog d(L"C:\\", L"");
    if (!d.window) GTEST_SKIP() << "no display: windows cannot be created";
    d.dialog.WorkingCopy().MaxNumOfFiles = -42;
    // Reload pushes the working copy into the controls, and the negative value shows as typed.
    d.dialog.Reload();
    EXPECT_EQ(d.Text(IDC_OPT_MAX_FILES), L"-42");
    SetDlgItemTextW(d.window, IDC_OPT_MAX_FILES, L" 17 ");
    d.Click(IDC_OPT_USE_MAX_FILES);  // any command reads every field first
    EXPECT_EQ(d.dialog.WorkingCopy().MaxNumOfFiles, 17);
}
