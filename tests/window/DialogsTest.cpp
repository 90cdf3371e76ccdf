// The About box, the exception report and the Explorer folder verb, seen from outside the
// program: what they show, what the buttons do, and what the registry holds.
#include <gtest/gtest.h>
#include <windows.h>

#include <regex>

#include "ClipboardText.h"
#include "FaultCommand.h"
#include "MainWindow.h"
#include "base/Handles.h"

using namespace windowtest;
using testsupport::ClipboardText;
using testsupport::Narrow;
using testsupport::TempTree;
using testsupport::WriteFileBytes;

namespace {

std::wstring FaultingProgram() { return UnixToWindowsPath(FAULTING_EXE); }

// The language file of the program copy, written before it starts.
void WriteLanguage(const Program& program, const std::string& bytes) {
    std::wstring exe = program.Exe();
    ASSERT_TRUE(WriteFileBytes(exe.substr(0, exe.rfind(L'.')) + L"_lng.ini", bytes));
}

std::wstring ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }
bool ItemVisible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool Gone(const Program& program, const std::wstring& title) {
    return WaitUntil(
        [&] {
            for (const auto& d : program.Dialogs())
                if (d.Title == title) return false;
            return true;
        },
        10000);
}

int Count(const Program& program, const std::wstring& title) {
    int n = 0;
    for (const auto& d : program.Dialogs()) n += d.Title == title;
    return n;
}

struct AboutCase {
    const char* name;
    std::string language;  // empty: no language file
    bool translator;
};

void PrintTo(const AboutCase& c, std::ostream* os) { *os << c.name; }

class AboutBox : public ::testing::TestWithParam<AboutCase> {};

}  // namespace

TEST_P(AboutBox, ShowsTheProductAndTheTranslatorWhenThereIsOne) {
    const AboutCase& c = GetParam();
    Program program;
    if (!c.language.empty()) WriteLanguage(program, c.language);
    ASSERT_TRUE(program.Start(L"/nosaveload")) << program.Failure();
    ASSERT_TRUE(program.Command(IDM_ABOUT));
    DialogSeen about;
    ASSERT_TRUE(program.WaitForDialog(L"Burrowlantern", &about));
    HWND d = about.Window;
    EXPECT_EQ(ItemText(d, IDC_ABOUT_PRODUCT), L"Burrowlantern v1.00 - File Search Utility");
    EXPECT_EQ(ItemText(d, IDC_ABOUT_WEB_LINK), L"https://www.burrowlantern.app/");
    EXPECT_EQ(ItemVisible(d, IDC_ABOUT_TRANSLATION_LABEL), c.translator);
    EXPECT_EQ(ItemVisible(d, IDC_ABOUT_TRANSLATOR), c.translator);
    if (c.translator) {
        EXPECT_EQ(ItemText(d, IDC_ABOUT_TRANSLATOR), L"Dana Translator");
    }
    // Whether the name is drawn and opened as a link shows only on screen (Wine does not
    // answer WM_GETFONT from another process): IsOpenableLink decides it, tested in the
    // window layer's own tests, and the screenshots show it.
    PressButton(d, IDOK);
    EXPECT_TRUE(Gone(program, L"Burrowlantern"));
    EXPECT_TRUE(program.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AboutBox,
    ::testing::Values(AboutCase{"NoLanguage", "", false},
                      AboutCase{"NameOnly", "[general]\r\nTranslatorName=Dana Translator\r\n", true},
                      AboutCase{"WebLink",
                                "[general]\r\nTranslatorName=Dana Translator\r\nTranslatorURL=https://example.org/\r\n",
                                true},
                      AboutCase{"ProgramLink",
                                "[general]\r\nTranslatorName=Dana Translator\r\nTranslatorURL=C:\\windows\\notepad.exe\r\n",
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExceptionReport, AFaultInACommandIsReportedOnceAndContinueOrTerminateFollow) {
    Program program(FaultingProgram());
    ASSERT_TRUE(program.Start(L"/nosaveload")) << program.Failure();
    ASSERT_TRUE(program.Command(kFaultCommand));
    DialogSeen report;
    ASSERT_TRUE(program.WaitForDialog(L"Exception !", &report));
    std::wstring text = ItemText(report.Window, IDC_EXCEPTION_REPORT);
    static const std::wregex layout(
        L"Exception C0000005 at address [0-9A-F]{16} in module burrowlantern_faults\\.exe\r\n"
        L"Registers: \r\n"
        L"RAX=[0-9A-F]{16} RBX=[0-9A-F]{16} RCX=[0-9A-F]{16} RDX=[0-9A-F]{16}\r\n"
        L"RSI=[0-9A-F]{16} RDI=[0-9A-F]{16} RBP=[0-9A-F]{16} RSP=[0-9A-F]{16}\r\n"
        L"R8=[0-9A-F]{16} R9=[0-9A-F]{16} R10=[0-9A-F]{16} R11=[0-9A-F]{16}\r\n"
        L"R12=[0-9A-F]{16} R13=[0-9A-F]{16} R14=[0-9A-F]{16} R15=[0-9A-F]{16}\r\n"
        L"RIP=[0-9A-F]{16}\r\n"
        L"Stack Data: (  [0-9A-F]{2} [0-9A-F]{2} [0-9A-F]{2} [0-9A-F]{2} ?){32}\r\n"
        L"Code Data: ([0-9A-F]{2} ?){128}\r\n");
    EXPECT_TRUE(std::regex_match(text, layout)) << Narrow(text);
    // The fault's own address is where the code bytes begin.
    std::wsmatch address;
    ASSERT_TRUE(std::regex_search(text, address, std::wregex(L"at address ([0-9A-F]{16})")));
    EXPECT_NE(text.find(L"RIP=" + address[1].str()), std::wstring::npos);

    // Another fault while the report is open is swallowed: still one report.
    ASSERT_TRUE(program.Command(kFaultCommand));
    Sleep(500);
    EXPECT_EQ(Count(program, L"Exception !"), 1);

    // Copy Exception puts the report on the clipboard and leaves the dialog open.
    PressButton(report.Window, IDC_EXCEPTION_COPY);
    EXPECT_TRUE(WaitUntil([&] { return ClipboardText() == text; }, 5000)) << Narrow(ClipboardText());
    EXPECT_EQ(Count(program, L"Exception !"), 1);

    // Continue: the program goes on working (its About box opens and closes).
    PressButton(report.Window, IDOK);
    ASSERT_TRUE(Gone(program, L"Exception !"));
    ASSERT_TRUE(program.Running());
    ASSERT_TRUE(program.Command(IDM_ABOUT));
    DialogSeen about;
    ASSERT_TRUE(program.WaitForDialog(L"Burrowlantern", &about));
    PressButton(about.Window, IDOK);
    ASSERT_TRUE(Gone(program, L"Burrowlantern"));

    // Escape and the close box leave the report; only its button ends the program.
    for (const char* dismiss : {"Escape", "close box"}) {
        SCOPED_TRACE(dismiss);
        ASSERT_TRUE(program.Command(kFaultCommand));
        ASSERT_TRUE(program.WaitForDialog(L"Exception !", &report));
        if (dismiss[0] == 'E') {
            ASSERT_TRUE(BringToFront(report.Window));
            ASSERT_TRUE(PressKey(VK_ESCAPE));
        } else {
            PostMessageW(report.Window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        ASSERT_TRUE(Gone(program, L"Exception !"));
        Sleep(300);
        ASSERT_TRUE(program.Running());
    }

    // Terminate Application ends the program with exit code 1.
    ASSERT_TRUE(program.Command(kFaultCommand));
    ASSERT_TRUE(program.WaitForDialog(L"Exception !", &report));
    PressButton(report.Window, IDCANCEL);
    DWORD exitCode = 0;
    ASSERT_TRUE(program.WaitForExit(15000, &exitCode));
    EXPECT_EQ(exitCode, 1u);
}

namespace {

constexpr wchar_t kVerbKey[] = L"Software\\Classes\\Directory\\shell\\Burrowlantern";

bool KeyExists(const std::wstring& path) {
    RegistryKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

std::wstring CommandValue() {
    wchar_t value[1100] = {};
    DWORD bytes = sizeof(value), type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kVerbKey) + L"\\command").c_str(), nullptr, RRF_RT_REG_SZ, &type,
                     value, &bytes) != ERROR_SUCCESS)
        return L"(none)";
    return value;
}

bool VerbChecked(MainWindow& w) { return w.agent().MenuItem(IDM_EXPLORER_CONTEXT_MENU).Checked(); }

}  // namespace

TEST(FolderVerb, TheMenuItemRegistersAndRemovesTheVerbAndItsCheckFollowsTheRegistry) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kVerbKey);
    Program program;
    ASSERT_TRUE(program.Start(L"/nosaveload")) << program.Failure();
    {
        MainWindow w(program);
        EXPECT_FALSE(VerbChecked(w)) << w.agent().Failure();
        ASSERT_TRUE(program.Command(IDM_EXPLORER_CONTEXT_MENU));
        EXPECT_TRUE(WaitUntil([&] { return VerbChecked(w); }, 10000));
    }
    std::wstring command = CommandValue();
    EXPECT_TRUE(_wcsicmp(command.c_str(), (L"\"" + program.Exe() + L"\" /SingleBaseFolder \"%1\"").c_str()) == 0)
        << Narrow(command) << " for " << Narrow(program.Exe());
    ASSERT_TRUE(program.Close());

    // What the shell runs for a folder with spaces in its name: the command with the folder
    // for %1 (the driver quotes the program's path the same way). The folder arrives as one
    // argument and becomes the whole base folder, which the settings file keeps.
    TempTree tree({{L"a folder with spaces\\x.txt", "x"}});
    std::wstring folder = tree.Path(L"a folder with spaces");
    std::wstring arguments = command.substr(command.find(L"\" /SingleBaseFolder") + 2);
    arguments.replace(arguments.find(L"%1"), 2, folder);
    ASSERT_TRUE(program.Start(arguments)) << program.Failure();
    ASSERT_TRUE(program.Close());
    // The file keeps a value in one more pair of quotes, which reading takes off again.
    EXPECT_EQ(SettingValue(ParseSettings(program.ReadSettings()), L"General", L"BaseFolder"),
              L"\"\"" + folder + L"\"\"");
    DeleteFileW(program.SettingsPath().c_str());

    // "/deleteregkey" ends the program at once: the verb stays, no settings file appears.
    EXPECT_EQ(program.RunToEnd(L"/deleteregkey"), 0u);
    EXPECT_TRUE(KeyExists(std::wstring(kVerbKey) + L"\\command"));
    EXPECT_EQ(GetFileAttributesW(program.SettingsPath().c_str()), INVALID_FILE_ATTRIBUTES);

    // A start finds the registration of the earlier run; switching off removes exactly it.
    ASSERT_TRUE(program.Start(L"/nosaveload")) << program.Failure();
    MainWindow w(program);
    EXPECT_TRUE(VerbChecked(w)) << w.agent().Failure();
    ASSERT_TRUE(program.Command(IDM_EXPLORER_CONTEXT_MENU));
    EXPECT_TRUE(WaitUntil([&] { return !VerbChecked(w); }, 10000));
    EXPECT_FALSE(KeyExists(kVerbKey));
    EXPECT_TRUE(KeyExists(L"Software\\Classes\\Directory\\shell"));
    ASSERT_TRUE(program.Close());
}
