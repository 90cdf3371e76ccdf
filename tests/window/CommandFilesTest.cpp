// The commands that write or read files: Save Files Information through the save dialog
// (the chosen format, the remembered filter, a failed write that keeps the old file), the
// HTML report (a file of the program's own, opened by the shell, rendered by a browser,
// deleted at exit), the configuration files and the Recent Config Files submenu.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <memory>

#include "MainWindow.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

constexpr int kFilterCombo = 0x470;  // the file dialog's "Save as type" combo box (cmb1)

BOOL CALLBACK FirstEdit(HWND child, LPARAM param) {
    if (ClassName(child) != L"Edit" || !IsWindowVisible(child)) return TRUE;
    *reinterpret_cast<HWND*>(param) = child;
    return FALSE;
}

// Types a path into the program's open or save dialog (choosing the filter first when
// given), presses its OK button and answers an overwrite question with Yes.
::testing::AssertionResult ChooseFile(const Program& program, const std::wstring& title, const std::wstring& path,
                                      int filterIndex = 0) {
    DialogSeen dialog;
    if (!program.WaitForDialog(title, &dialog)) return ::testing::AssertionFailure() << "no dialog " << Narrow(title);
    if (filterIndex > 0) {
        HWND combo = GetDlgItem(dialog.Window, kFilterCombo);
        SendBounded(combo, CB_SETCURSEL, static_cast<WPARAM>(filterIndex - 1), 0);
        // As a user's choice ends: Wine's dialog takes the new filter on CBN_SELENDOK.
        for (WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
            SendBounded(dialog.Window, WM_COMMAND, MAKEWPARAM(kFilterCombo, code), reinterpret_cast<LPARAM>(combo));
    }
    HWND edit = nullptr;
    EnumChildWindows(dialog.Window, FirstEdit, reinterpret_cast<LPARAM>(&edit));
    if (!edit) return ::testing::AssertionFailure() << "the dialog has no file name box";
    SendBounded(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PressButton(dialog.Window, IDOK);
    // The overwrite question, when the file exists, has a Yes button; the dialog has none.
    WaitUntil([&] {
        for (const auto& d : program.Dialogs()) {
            if (GetDlgItem(d.Window, IDYES)) {
                PressButton(d.Window, IDYES);
                return true;
            }
        }
        return !IsWindow(dialog.Window);
    }, 5000);
    if (!WaitUntil([&] { return !IsWindow(dialog.Window); }, 10000))
        return ::testing::AssertionFailure() << "the dialog stayed open";
    return ::testing::AssertionSuccess();
}

std::string ExportBytes(const std::string& settings, const std::wstring& option, const std::wstring& criteria) {
    Program exporter;
    exporter.WriteSettings(settings);
    std::wstring out = exporter.Folder() + L"\\export.out";
    exporter.RunToEnd(option + L" \"" + out + L"\" " + criteria);
    return testsupport::ReadFileBytes(out);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Names in a folder, for finding left-over temporary files.
std::vector<std::wstring> FolderNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L"..")) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// A file held open without sharing: nobody can replace or write it meanwhile.
struct HeldFile {
    explicit HeldFile(const std::wstring& path)
        : handle(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldFile() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    HANDLE handle;
};

::testing::AssertionResult DismissErrorBox(const Program& program, std::wstring* text) {
    DialogSeen box;
    if (!program.WaitForDialog(L"Error", &box)) return ::testing::AssertionFailure() << "no error box";
    *text = box.AllText();
    PressButton(box.Window, IDOK);
    WaitUntil([&] { return !IsWindow(box.Window); }, 5000);
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(SaveFilesInformation, WritesTheChosenFormatAndRemembersIt) {
    TempTree tree({{L"a.txt", "alpha"}, {L"b, \"c\".txt", "beta"}, {L"sub\\c.log", "gamma"}});
    TempTree out;
    const std::string settings = SettingsWith({"SaveFilterIndex=7", "RetrieveFileOwner=0"});
    const std::wstring criteria = L"/BaseFolder " + tree.Root();
    const std::string xml = ExportBytes(settings, L"/sxml", criteria);
    const std::string csv = ExportBytes(settings, L"/scomma", criteria);
    ASSERT_FALSE(xml.empty());
    ASSERT_FALSE(csv.empty());

    Program program;
    program.WriteSettings(settings);
    ASSERT_TRUE(program.Start(L"/StartSearch " + criteria)) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    ASSERT_TRUE(program.Command(IDM_SELECT_ALL));

    // The dialog opens on the remembered filter (XML).
    ASSERT_TRUE(program.Command(IDM_SAVE_FILES_INFO));
    ASSERT_TRUE(ChooseFile(program, L"Select a filename to save", out.Path(L"rows.xml")));
    ASSERT_TRUE(WaitUntil([&] { return Exists(out.Path(L"rows.xml")); }, 10000));
    EXPECT_EQ(out.Read(L"rows.xml"), xml);

    // Another filter: comma-delimited, remembered for the next time.
    ASSERT_TRUE(program.Command(IDM_SAVE_FILES_INFO));
    ASSERT_TRUE(ChooseFile(program, L"Select a filename to save", out.Path(L"rows.csv"), 4));
    ASSERT_TRUE(WaitUntil([&] { return Exists(out.Path(L"rows.csv")); }, 10000));
    EXPECT_EQ(out.Read(L"rows.csv"), csv);

    // A file that cannot be replaced now: the error box, and the old file as it was.
    out.Write(L"old.csv", "the user's old file");
    {
        HeldFile held(out.Path(L"old.csv"));
        ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(program.Command(IDM_SAVE_FILES_INFO));
        ASSERT_TRUE(ChooseFile(program, L"Select a filename to save", out.Path(L"old.csv")));
        std::wstring text;
        ASSERT_TRUE(DismissErrorBox(program, &text));
        EXPECT_EQ(text.rfind(L"Error 32: ", 0), 0u) << Narrow(text);
    }
    EXPECT_EQ(out.Read(L"old.csv"), "the user's old file");
    EXPECT_EQ(FolderNames(out.Root()).size(), 3u) << "a temporary file was left beside the old one";

    ASSERT_TRUE(program.Close());
    EXPECT_EQ(SettingValue(ParseSettings(program.ReadSettings()), L"General", L"SaveFilterIndex"), L"4");
}

namespace {

// ".html" opened by the shell runs cmd, which appends the path to a log: the browser the
// user would see stands in. HKCU's classes are not seen by Wine's shell, so the test
// prefix's HKLM holds it, and the previous association comes back afterwards.
class HtmlOpener {
public:
    explicit HtmlOpener(const std::wstring& log) {
        HKEY ext = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.html", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &ext, nullptr) != ERROR_SUCCESS)
            return;
        wchar_t old[256] = {};
        DWORD size = sizeof(old);
        hadOld_ = RegQueryValueExW(ext, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
        old_ = old;
        SetDefault(ext, kProgId);
        RegCloseKey(ext);
        HKEY command = nullptr;
        std::wstring key = std::wstring(L"Software\\Classes\\") + kProgId + L"\\shell\\open\\command";
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &command,
                            nullptr) != ERROR_SUCCESS)
            return;
        SetDefault(command, L"C:\\windows\\system32\\cmd.exe /c echo %1>>\"" + log + L"\"");
        RegCloseKey(command);
        ready_ = true;
    }
    ~HtmlOpener() {
        HKEY ext = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.html", 0, KEY_ALL_ACCESS, &ext) == ERROR_SUCCESS) {
            if (hadOld_) SetDefault(ext, old_);
            else RegDeleteValueW(ext, nullptr);
            RegCloseKey(ext);
        }
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"Software\\Classes\\") + kProgId).c_str());
    }
    bool Ready() const { return ready_; }

private:
    static constexpr const wchar_t* kProgId = L"BurrowlanternTest.html";
    static void SetDefault(HKEY key, const std::wstring& value) {
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    bool ready_ = false;
    bool hadOld_ = false;
    std::wstring old_;
};

std::string UnixPath(const std::wstring& path) {
    using Convert = char*(CDECL*)(const wchar_t*);
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return "";
    char* unix = convert(path.c_str());
    if (!unix) return "";
    std::string result = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// Runs a Unix program from this Wine process and waits for it (Wine's own way of starting
// the user's browser); false where that is not available.
bool RunUnix(const std::vector<std::string>& arguments) {
    using Spawn = LONG(CDECL*)(char* const*, int);
    auto spawn = reinterpret_cast<Spawn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
    if (!spawn) return false;
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return spawn(argv.data(), 1) == 0;
}

// Headless Chromium: the DOM it builds from the page, or a screenshot of it. The page's
// path and the output go to the shell as positional arguments, never inside its script.
bool Chromium(const std::string& page, const std::string& option, const std::string& output,
              const std::string& profile) {
    const std::string script =
        "exec timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
        "--user-data-dir=\"$3\" --window-size=1000,360 \"$4\" \"file://$1\" > \"$2.out\" 2>/dev/null";
    return RunUnix({"/bin/sh", "-c", script, "sh", page, output, profile, option});
}

std::wstring Utf16Text(const std::string& bytes) {
    std::wstring text;
    size_t start = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE' ? 2 : 0;
    for (size_t i = start; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

std::string Utf8(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(HtmlReport, IsAFileOfItsOwnOpenedByTheShellShownByABrowserAndDeletedAtExit) {
    // "&" and a literal "&lt;" in names must reach the browser as text, not markup.
    TempTree tree({{L"Tom & Jerry's.txt", "cat"}, {L"a&lt;b.txt", "mouse"}, {L"plain.txt", "cheese"}});
    TempTree logs;
    const std::wstring log = logs.Path(L"opened.log");
    HtmlOpener opener(log);
    ASSERT_TRUE(opener.Ready()) << "cannot register the test's .html opener";

    Program program;
    program.WriteSettings(SettingsWith({"RetrieveFileOwner=0"}));
    // A report.html of the user's beside the program is none of the program's business.
    const std::wstring usersFile = program.Folder() + L"\\report.html";
    {
        HANDLE h = CreateFileW(usersFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, "mine", 4, &written, nullptr);
        CloseHandle(h);
    }
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    const int rows = window.Rows(window.FileList());
    ASSERT_EQ(rows, 3);

    ASSERT_TRUE(program.Command(IDM_HTML_REPORT_ALL));
    std::string opened;
    ASSERT_TRUE(WaitUntil([&] { return !(opened = testsupport::ReadFileBytes(log)).empty(); }, 15000))
        << "the shell opened nothing";
    while (!opened.empty() && strchr("\r\n \"", opened.back())) opened.pop_back();
    if (!opened.empty() && opened[0] == '"') opened.erase(0, 1);
    const std::wstring report(opened.begin(), opened.end());
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    EXPECT_EQ(report.rfind(temp, 0), 0u) << "report " << opened << " is not in the temporary folder";
    EXPECT_NE(report.find(L"Burrowlantern-report-"), std::wstring::npos) << opened;
    ASSERT_TRUE(Exists(report)) << opened;

    // The selected rows alone: the same file, rewritten.
    std::string all = testsupport::ReadFileBytes(report);
    std::wstring allText = Utf16Text(all);
    EXPECT_NE(allText.find(L"Tom &amp; Jerry's.txt"), std::wstring::npos);
    EXPECT_NE(allText.find(L"a&amp;lt;b.txt"), std::wstring::npos);

    // The browser's view of it.
    const std::string page = UnixPath(report);
    const bool haveChromium = Exists(L"Z:\\usr\\bin\\chromium");
    if (haveChromium && !page.empty()) {
        TempTree scratch;
        const std::string dom = UnixPath(scratch.Path(L"dom"));
        const std::string profile = UnixPath(scratch.Path(L"profile"));
        ASSERT_TRUE(Chromium(page, "--dump-dom", dom, profile)) << "chromium did not run";
        std::string html = testsupport::ReadFileBytes(scratch.Path(L"dom.out"));
        ASSERT_FALSE(html.empty()) << "chromium wrote no DOM";
        // A header row and one row per file.
        EXPECT_EQ(Count(html, "<tr"), static_cast<size_t>(rows + 1)) << html;
        // Names come back as the same text, escaped once.
        EXPECT_NE(html.find(">Tom &amp; Jerry's.txt</a>"), std::string::npos) << html;
        EXPECT_NE(html.find(">a&amp;lt;b.txt</a>"), std::string::npos) << html;
        // The name cell links to the file itself.
        const std::string link = "href=\"file:///" + Utf8(tree.Root()) + "\\plain.txt\"";
        EXPECT_NE(html.find(link), std::string::npos) << "no " << link << " in\n" << html;
        // A picture to look at: build/shots/html-report.png.
        std::wstring shots = BuiltProgram();
        shots.resize(shots.find_last_of(L'\\'));
        shots += L"\\shots";
        CreateDirectoryW(shots.c_str(), nullptr);
        const std::string shot = UnixPath(shots + L"\\html-report.png");
        EXPECT_TRUE(Chromium(page, "--screenshot=" + shot, dom + "-shot", profile));
        EXPECT_TRUE(Exists(shots + L"\\html-report.png"));
    }

    ASSERT_TRUE(program.Command(IDM_DESELECT_ALL));
    ASSERT_TRUE(program.Command(IDM_SELECT_ALL));
    ASSERT_TRUE(WaitUntil([&] { return window.Status() == EndStatus(3, 3, false); }, 5000));
    ASSERT_TRUE(program.Command(IDM_HTML_REPORT_SELECTED));
    EXPECT_TRUE(WaitUntil([&] { return Count(testsupport::ReadFileBytes(log), "\n") >= 2; }, 15000));
    EXPECT_EQ(Utf16Text(testsupport::ReadFileBytes(report)).find(L"plain.txt") != std::wstring::npos, true);

    ASSERT_TRUE(program.Close());
    EXPECT_FALSE(Exists(report)) << "the report outlived the program";
    EXPECT_EQ(testsupport::ReadFileBytes(usersFile), "mine");
    if (!haveChromium) GTEST_SKIP() << "chromium is not installed (scripts/bootstrap installs it): the report was "
                                       "not rendered";
}

TEST(RecentConfigFiles, AMissingFileIsOfferedForRemovalAndAnAmpersandShows) {
    TempTree configs;
    TempTree tree({{L"keep.txt", "keep"}});
    // A configuration of its own: Summary Mode, grid lines.
    configs.Write(L"a&b.cfg", "[General]\r\nSearchMode=4\r\nShowGridLines=1\r\n");
    const std::wstring gone = configs.Path(L"gone.cfg");
    const std::wstring amp = configs.Path(L"a&b.cfg");
    Program program;
    program.WriteSettings("[General]\r\nShowTimeInGMT=1\r\nShowGridLines=0\r\n[RecentConfigFiles]\r\n0=" +
                          Narrow(gone) + "\r\n1=" + Narrow(amp) + "\r\n");
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());

    auto recentItems = [&] {
        std::vector<std::pair<int, std::wstring>> items;
        bool inRecent = false;
        for (const auto& item : window.agent().MenuBar()) {
            if (item.Depth == 1 && item.Id == -1) inRecent = item.Caption == L"Recent Config Files";
            else if (inRecent && item.Depth == 2) items.push_back({item.Id, item.Caption});
            else if (item.Depth <= 1) inRecent = false;
        }
        return items;
    };
    using Items = std::vector<std::pair<int, std::wstring>>;
    EXPECT_EQ(recentItems(), (Items{{IDM_RECENT_FILE_FIRST + 1, L"&0   " + configs.Root() + L"\\a&&b.cfg"},
                                    {IDM_RECENT_FILE_FIRST, L"&1   " + gone},
                                    {0, L""},
                                    {IDM_CLEAR_RECENT_FILES, L"Clear Recent Files List"}}));

    // The missing file: reported, offered for removal, and nothing else changes.
    ASSERT_TRUE(program.Command(IDM_RECENT_FILE_FIRST));
    DialogSeen box;
    ASSERT_TRUE(program.WaitForDialog(L"Burrowlantern", &box));
    EXPECT_NE(box.AllText().find(gone), std::wstring::npos) << Narrow(box.AllText());
    PressButton(box.Window, IDYES);
    EXPECT_TRUE(WaitUntil([&] {
        return recentItems() == Items{{IDM_RECENT_FILE_FIRST, L"&0   " + configs.Root() + L"\\a&&b.cfg"},
                                      {0, L""},
                                      {IDM_CLEAR_RECENT_FILES, L"Clear Recent Files List"}};
    }, 5000));
    EXPECT_TRUE(window.agent().MenuItem(IDM_SHOW_TIME_IN_GMT).Checked()) << "the settings were reset";
    EXPECT_EQ(window.ShownList(), window.FileList());

    // The existing one loads: Summary Mode and grid lines, and the criteria shown anew.
    ASSERT_TRUE(program.Command(IDM_RECENT_FILE_FIRST));
    EXPECT_TRUE(WaitUntil([&] { return window.agent().MenuItem(IDM_SHOW_GRID_LINES).Checked(); }, 5000));
    EXPECT_TRUE(window.agent().MenuItem(IDM_SHOW_TIME_IN_GMT).Checked() == false)
        << "a configuration file sets every preference";
    // In Summary Mode the file list is hidden but keeps its selected row: posted file
    // commands must not reach it.
    for (int command : {IDM_DELETE, IDM_RECYCLE, IDM_RENAME}) {
        ASSERT_TRUE(program.Command(command));
    }
    ASSERT_TRUE(program.Send(WM_NULL, 0, 0));
    EXPECT_EQ(tree.Read(L"keep.txt"), "keep");

    // Clear, after a question.
    ASSERT_TRUE(program.Command(IDM_CLEAR_RECENT_FILES));
    ASSERT_TRUE(program.WaitForDialog(L"Burrowlantern", &box));
    EXPECT_NE(box.AllText().find(L"Do you want to clear the recent files list ?"), std::wstring::npos);
    PressButton(box.Window, IDYES);
    EXPECT_TRUE(WaitUntil([&] {
        return recentItems() == Items{{0, L""}, {IDM_CLEAR_RECENT_FILES, L"Clear Recent Files List"}};
    }, 5000));
    ASSERT_TRUE(program.Close());
    EXPECT_EQ(SettingValue(ParseSettings(program.ReadSettings()), L"RecentConfigFiles", L"0"), L"");
}

TEST(ConfigFiles, SaveAndLoadThroughTheDialogsAndAFailedSaveKeepsTheOldFile) {
    TempTree configs;
    Program program;
    program.WriteSettings(SettingsWith({"ShowGridLines=1"}));
    ASSERT_TRUE(program.Start(L"")) << program.Failure();
    MainWindow window(program);
    const std::wstring title = L"Select .cfg file to save the current search configuration";

    ASSERT_TRUE(program.Command(IDM_SAVE_CONFIG));
    ASSERT_TRUE(ChooseFile(program, title, configs.Path(L"saved.cfg")));
    ASSERT_TRUE(WaitUntil([&] { return Exists(configs.Path(L"saved.cfg")); }, 5000));
    EXPECT_EQ(SettingValue(ParseSettings(configs.Read(L"saved.cfg")), L"General", L"ShowGridLines"), L"1");
    EXPECT_TRUE(WaitUntil([&] {
        return window.agent().MenuItem(IDM_RECENT_FILE_FIRST).Caption == L"&0   " + configs.Path(L"saved.cfg");
    }, 5000));

    // Loaded back through the open dialog: the saved preference returns.
    ASSERT_TRUE(program.Command(IDM_SHOW_GRID_LINES));
    ASSERT_TRUE(WaitUntil([&] { return !window.agent().MenuItem(IDM_SHOW_GRID_LINES).Checked(); }, 5000));
    ASSERT_TRUE(program.Command(IDM_LOAD_CONFIG));
    ASSERT_TRUE(ChooseFile(program, L"Select .cfg file to load a search configuration that you previously saved",
                           configs.Path(L"saved.cfg")));
    EXPECT_TRUE(WaitUntil([&] { return window.agent().MenuItem(IDM_SHOW_GRID_LINES).Checked(); }, 5000));
    EXPECT_TRUE(WaitUntil([&] {
        return (SendBounded(window.FileList(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_GRIDLINES) != 0;
    }, 5000));

    configs.Write(L"old.cfg", "[General]\r\nShowGridLines=0\r\n");
    {
        HeldFile held(configs.Path(L"old.cfg"));
        ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(program.Command(IDM_SAVE_CONFIG));
        ASSERT_TRUE(ChooseFile(program, title, configs.Path(L"old.cfg")));
        std::wstring text;
        ASSERT_TRUE(DismissErrorBox(program, &text));
        EXPECT_EQ(text.rfind(L"Error ", 0), 0u) << Narrow(text);
    }
    EXPECT_EQ(configs.Read(L"old.cfg"), "[General]\r\nShowGridLines=0\r\n");
    EXPECT_EQ(FolderNames(configs.Root()).size(), 2u) << "a temporary file was left beside the old one";
    EXPECT_TRUE(program.Close());
}
