// A translated program: the language file beside it changes the menus (keeping their
// accelerator hints), the numbered strings and the dialogs, turns on right-to-left
// layout, and names the HTML report's character set.
#include <gtest/gtest.h>
#include <windows.h>

#include "MainWindow.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;
using testsupport::WriteFileBytes;

namespace {

// The language file's path is the program's path with everything from the last dot replaced, so a
// program at C:\t\prog.exe reads C:\t\prog_lng.ini.
void WriteLanguage(const Program& program, const std::string& bytes) {
    std::wstring exe = program.Exe();
    ASSERT_TRUE(WriteFileBytes(exe.substr(0, exe.rfind(L'.')) + L"_lng.ini", bytes));
}

// The function-local static builds the three-file tree once and shares it across this file's
// tests. Its three files are why a finished search reports a count of 3.
const TempTree& SmallTree() {
    static TempTree tree({{L"files\\a.txt", "a"}, {L"files\\b.txt", "bb"}, {L"files\\c.txt", "ccc"}});
    return tree;
}

}  // namespace

TEST(TranslatedWindow, MenusStringsAndDialogsComeFromTheLanguageFile) {
    Program program;
    // UTF-8 without a byte-order mark, as many editors save it.
    WriteLanguage(program,
                  "[General]\r\nTranslatorName=Dana\r\n"
                  "[strings]\r\n4=%d Dateien\r\n"
                  "[menu_102]\r\n70001=&Datei\r\n40014=&Suchen\r\n40003=\xC3\x9C" "ber\r\n"
                  "[dialog_112]\r\ncaption=\xC3\x9C" "ber Burrowlantern\r\n1005=\xC3\x9C" "bersetzung:\r\n1=Gut\r\n");
    ASSERT_TRUE(program.Start(L"/nosaveload /StartSearch /BaseFolder " + SmallTree().Path(L"files")))
        << program.Failure();
    MainWindow w(program);
    // ", %d Selected" stays built in.
    EXPECT_TRUE(WaitUntil([&] { return w.Status().rfind(L"3 Dateien", 0) == 0; }, 60000)) << Narrow(w.Status());
    std::vector<std::wstring> bar = w.agent().MenuBarCaptions();
    // All five top-level menus exist, but only the first is translated. The second keeps its
    // built-in caption.
    ASSERT_EQ(bar.size(), 5u) << w.agent().Failure();
    EXPECT_EQ(bar[0], L"&Datei");
    EXPECT_EQ(bar[1], L"&Edit");
    // The translated caption still gets the built-in accelerator hint after its tab.
    EXPECT_EQ(w.agent().MenuItem(IDM_FIND).Caption, L"&Suchen\tCtrl+F");
    // The two UTF-8 bytes in the file must arrive as the single wide character compared here. This
    // shows the file is read as UTF-8 without a byte-order mark.
    EXPECT_EQ(w.agent().MenuItem(IDM_ABOUT).Caption, L"\x00DC" L"ber");

    ASSERT_TRUE(program.Command(IDM_ABOUT));
    DialogSeen about;
    ASSERT_TRUE(program.WaitForDialog(L"\x00DC" L"ber Burrowlantern", &about));
    EXPECT_EQ(WindowText(GetDlgItem(about.Window, IDC_ABOUT_TRANSLATION_LABEL)), L"\x00DC" L"bersetzung:");
    EXPECT_EQ(WindowText(GetDlgItem(about.Window, IDOK)), L"Gut");
    // The translator field shows TranslatorName from the [General] section, not a dialog key.
    EXPECT_EQ(WindowText(GetDlgItem(about.Window, IDC_ABOUT_TRANSLATOR)), L"Dana");
    PressButton(about.Window, IDOK);
    // Waiting for the dialog to be destroyed keeps Close from racing a modal dialog that is still
    // open.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about.Window); }, 10000));
    ASSERT_TRUE(program.Close());
}

namespace {

// The name becomes the instance's suffix and its printed form. A null language writes no file, so
// the program runs with its built-in texts.
struct RtlCase {
    const char* name;
    const char* language;  // nullptr: no language file
    bool rtl;
};

// Without this overload, gtest would print the struct as raw bytes in failure messages.
void PrintTo(const RtlCase& c, std::ostream* os) { *os << c.name; }

class RightToLeft : public ::testing::TestWithParam<RtlCase> {};

bool LaidOutRightToLeft(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0; }

}  // namespace

TEST_P(RightToLeft, TheWindowItsListsAndItsDialogs) {
    const RtlCase& c = GetParam();
    Program program;
    if (c.language) WriteLanguage(program, c.language);
    ASSERT_TRUE(program.Start(L"/nosaveload")) << program.Failure();
    MainWindow w(program);
    // Right-to-left layout is checked on the main window, both lists, the dialog and a control
    // inside it. Each must follow the file.
    EXPECT_EQ(LaidOutRightToLeft(program.Window()), c.rtl);
    EXPECT_EQ(LaidOutRightToLeft(w.FileList()), c.rtl);
    EXPECT_EQ(LaidOutRightToLeft(w.SummaryList()), c.rtl);
    ASSERT_TRUE(program.Command(IDM_ABOUT));
    DialogSeen about;
    ASSERT_TRUE(program.WaitForDialog(L"Burrowlantern", &about));
    EXPECT_EQ(LaidOutRightToLeft(about.Window), c.rtl);
    EXPECT_EQ(LaidOutRightToLeft(GetDlgItem(about.Window, IDOK)), c.rtl);
    PressButton(about.Window, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about.Window); }, 10000));
    ASSERT_TRUE(program.Close());
}

// The UpperCase and LowerCase cases show that section and key names match regardless of case.
// "Off" shows that RTL=0 leaves the layout left-to-right.
INSTANTIATE_TEST_SUITE_P(Cases, RightToLeft,
                         ::testing::Values(RtlCase{"NoFile", nullptr, false},
                                           RtlCase{"UpperCase", "[general]\r\nRTL=1\r\n", true},
                                           RtlCase{"LowerCase", "[GENERAL]\r\nrtl=1\r\n", true},
                                           RtlCase{"Off", "[general]\r\nRTL=0\r\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the first charset value, a plain name, may reach the meta tag. The value with a quote and
// markup, and the empty file, must both yield a head with no meta at all.
TEST(TranslatedReport, TheHtmlReportNamesTheLanguagesCharacterSet) {
    struct Case {
        const char* language;
        const char* head;
    } cases[] = {
        {"[general]\r\ncharset=windows-1255\r\n",
         "<html><head><meta http-equiv='content-type' content='text/html;charset=windows-1255'><title>"},
        {"[general]\r\ncharset=x'><script>alert(1)</script>\r\n", "<html><head><title>"},
        {"", "<html><head><title>"},
    };
    for (const Case& c : cases) {
        Program program;
        WriteLanguage(program, c.language);
        std::wstring out = program.Folder() + L"\\report.htm";
        // RunToEnd's result is the exit code, which must be 0 for the report to count.
        ASSERT_EQ(program.RunToEnd(L"/shtml " + out + L" /BaseFolder " + SmallTree().Path(L"files")), 0u);
        std::string report = testsupport::ReadFileBytes(out);
        // The report is UTF-16 or 8-bit depending on the settings: compare as text.
        std::string narrow;
        // Dropping zero bytes and bytes of 0x80 and above turns UTF-16LE ASCII, such as "<\0h\0",
        // into "<h". It also drops a byte-order mark, so both encodings compare alike.
        for (size_t i = 0; i < report.size(); ++i)
            if (report[i] != 0 && static_cast<unsigned char>(report[i]) < 0x80) narrow += report[i];
        EXPECT_NE(narrow.find(c.head), std::string::npos) << c.language << "\n" << narrow.substr(0, 300);
    }
}

TEST(TranslatedWindow, AHostileLanguageFileLeavesTheBuiltInTexts) {
    Program program;
    // Formats with other arguments, a key for no item, a control that does not exist, a
    // value of a megabyte and binary garbage.
    std::string hostile = "[strings]\r\n4=%s %s %s %n\r\n[menu_102]\r\n40014=\r\n123456=Nobody\r\n"
                          "[dialog_112]\r\n9999=Nothing\r\n1=" + std::string(1 << 20, 'W') + "\r\n";
    // The byte sequence repeats every 256 bytes. Because the factor is odd, every byte value
    // appears in each run.
    for (int i = 0; i < 4096; ++i) hostile += static_cast<char>((i * 7919) & 0xFF);
    WriteLanguage(program, hostile);
    ASSERT_TRUE(program.Start(L"/nosaveload /StartSearch /BaseFolder " + SmallTree().Path(L"files")))
        << program.Failure();
    MainWindow w(program);
    // The test expects the built-in "3 files". The %s %s %s %n format must not replace the
    // built-in %d string.
    EXPECT_TRUE(WaitUntil([&] { return w.Status().rfind(L"3 files", 0) == 0; }, 60000)) << Narrow(w.Status());
    // An empty translation leaves the built-in caption, hint included.
    EXPECT_EQ(w.agent().MenuItem(IDM_FIND).Caption, L"&Find\tCtrl+F");
    EXPECT_EQ(w.agent().MenuBarCaptions(), MainMenuCaptions());
    ASSERT_TRUE(program.Close());
}

TEST(LanguageTemplate, SaveLangFileWritesBesideTheProgramAndKeepsTranslations) {
    Program program;
    std::wstring exe = program.Exe();
    // This is the same path WriteLanguage derives. /savelangfile writes the template there.
    std::wstring file = exe.substr(0, exe.rfind(L'.')) + L"_lng.ini";
    ASSERT_EQ(program.RunToEnd(L"/savelangfile"), 0u) << program.Failure();
    IniDocument first = ParseSettings(testsupport::ReadFileBytes(file));
    EXPECT_EQ(SettingValue(first, L"menu_102", L"40014"), L"&Find");
    EXPECT_EQ(SettingValue(first, L"dialog_109", L"1070"), L"Search Mode:");
    EXPECT_EQ(SettingValue(first, L"strings", L"13"), L"Unlimited");
    EXPECT_EQ(SettingValue(first, L"general", L"Version"), L"1.00");
    // Only some dialogs appear in the template. dialog_107 must have no section.
    EXPECT_EQ(first.FindSection(L"dialog_107"), nullptr);

    first.Set(L"menu_102", L"40014", L"&Suchen");
    first.Set(L"general", L"Version", L"0.9");
    // The edited document is written back as UTF-16, so the second run must read that encoding.
    ASSERT_TRUE(WriteFileBytes(file, testsupport::Utf16Bytes(first.Serialize(), true)));
    ASSERT_EQ(program.RunToEnd(L"/savelangfile"), 0u) << program.Failure();
    IniDocument second = ParseSettings(testsupport::ReadFileBytes(file));
    EXPECT_EQ(SettingValue(second, L"menu_102", L"40014"), L"&Suchen");
    // The existing translation survives the rewrite, but Version is always set back to the
    // program's own value.
    EXPECT_EQ(SettingValue(second, L"general", L"Version"), L"1.00");
    // Saving the language template must not create the settings file.
    EXPECT_EQ(GetFileAttributesW(program.SettingsPath().c_str()), INVALID_FILE_ATTRIBUTES);  // no settings written
}
