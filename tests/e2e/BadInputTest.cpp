// Settings files, configuration files and command lines that are broken, hostile or
// huge: the program reads what it can, writes its report and ends normally.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Garbage.h"
#include "ProgramRunner.h"
#include "TempTree.h"

using namespace testsupport;
using namespace e2e;

namespace {

const char kTwoColumns[] =
    "Columns=96 00 00 00 00 00 01 00 78 00 01 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00 07 00 "
    "00 00 08 00 00 00 09 00 00 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 0E 00 00 00 0F 00";

class BadInput : public ::testing::Test {
protected:
    TempTree tree{{{L"data\\x.txt", "12345"}, {L"data\\y.txt", "1"}}};
    std::wstring exe = CopyProgramTo(tree.Path(L"app"));
    std::wstring data = tree.Path(L"data");

    RunResult Run(const std::wstring& arguments) {
        RunResult r = RunProgram(exe, arguments, tree.Root());
        EXPECT_FALSE(r.TimedOut) << Narrow(arguments.substr(0, 200));
        EXPECT_EQ(r.ExitCode, 0u) << Narrow(arguments.substr(0, 200)) << r.StartFailure;
        EXPECT_TRUE(r.Boxes.empty());
        return r;
    }
    // Filename and Size, as a CSV report of the two files sorted by name.
    std::string TwoColumnReport() { return "x.txt,5\r\ny.txt,1\r\n"; }
    static size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }
};

}  // namespace

TEST_F(BadInput, SettingsFilesTheProgramCanOnlyPartlyRead) {
    const std::string good = std::string("[General]\r\n") + kTwoColumns + "\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool exact;  // the two-column report; otherwise every column, one line per file
    } cases[] = {
        {"empty", "", false},
        {"binary garbage", Garbage(50000, 7), false},
        {"truncated in the column value", good.substr(0, 60), false},
        {"UTF-16 with BOM", Utf16Bytes(Widen(good), true), true},
        {"UTF-16 without BOM", Utf16Bytes(Widen(good), false), true},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + good, true},
        {"duplicate sections and keys", good + "[General]\r\nColumns=00 00\r\n[general]\r\nSort=4098\r\n", true},
        {"absurd numbers", good + "\r\nMaxMRU=99999999999999999999\r\nFileSizeUnit=-7\r\nSort=4294967295\r\n"
                                  "SummarySort=-99999\r\nSubFolderDepth=123456789012\r\n[BaseFolderMRU]\r\n"
                                  "99999=x\r\n", false},
        {"overlong values", good + "\r\nFilesWildcard=" + std::string(5000, '*') + "\r\nBaseFolder=" +
                                std::string(70000, 'b') + "\r\nWinPos=" + std::string(100000, 'F') +
                                "\r\n[RecentConfigFiles]\r\n0=" + std::string(3000, 'r') + "\r\n", true},
        {"a column value far too long", "[General]\r\nColumns=" + std::string(300000, '7') + "\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.Write(L"app\\burrowlantern.cfg", c.bytes);
        RunResult r = Run(L"/scomma \"\" /BaseFolder \"" + data + L"\" /FilesWildcard *.txt");
        if (c.exact) EXPECT_EQ(Printable(r.Stdout), Printable(TwoColumnReport()));
        else EXPECT_EQ(Lines(r.Stdout), 2u);
        // Never written by an unattended run.
        EXPECT_EQ(tree.Read(L"app\\burrowlantern.cfg"), c.bytes);
    }
}

TEST_F(BadInput, ConfigurationFilesThatAreBroken) {
    tree.Write(L"app\\burrowlantern.cfg", std::string("[General]\r\n") + kTwoColumns + "\r\n");
    // What the file cannot say takes its default; the columns stay as the settings file
    // set them, since an absent column value changes nothing.
    struct Case {
        const char* what;
        std::string bytes;
        std::string report;
    } cases[] = {
        {"empty", "", TwoColumnReport()},
        {"garbage", Garbage(10000, 3), TwoColumnReport()},
        {"UTF-16 without BOM", Utf16Bytes(L"[General]\r\nFilesWildcard=x.txt\r\n"), "x.txt,5\r\n"},
        {"endless line", "[General]\r\nFilesWildcard=" + std::string(200000, 'x'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.Write(L"bad.cfg", c.bytes);
        RunResult r = Run(L"/config bad.cfg /scomma \"\" /BaseFolder \"" + data + L"\"");
        EXPECT_EQ(Printable(r.Stdout), Printable(c.report));
    }
}

TEST_F(BadInput, HugeAndUnbalancedCommandLines) {
    tree.Write(L"app\\burrowlantern.cfg", std::string("[General]\r\n") + kTwoColumns + "\r\n");
    // Thousands of arguments that the program does not know, around the real ones.
    std::wstring many;
    for (int i = 0; i < 900; ++i) many += L" /k" + std::to_wstring(i) + L" 'v " + std::to_wstring(i) + L"'";
    RunResult r = Run(L"/scomma \"\"" + many + L" /BaseFolder \"" + data + L"\" /FilesWildcard *.txt" + many);
    EXPECT_EQ(Printable(r.Stdout), Printable(TwoColumnReport()));

    // A quote that never closes runs to the end of the line.
    Run(L"/BaseFolder \"" + data + L"\" /scomma \"out file.csv");
    EXPECT_EQ(tree.Read(L"out file.csv"), TwoColumnReport());
    // Quotes inside words, both kinds.
    Run(L"/scomma o\"ut 2\".csv /BaseFolder '" + data + L"' /FilesWildcard x'.t'xt");
    EXPECT_EQ(tree.Read(L"out 2.csv"), "x.txt,5\r\n");
    // "/sort" as the last argument gets an empty key text, which every caption contains:
    // "Size On Disk", equal for both files here, so only the lines are certain.
    r = Run(L"/scomma \"\" /BaseFolder \"" + data + L"\" /sort");
    EXPECT_TRUE(r.Stdout == TwoColumnReport() || r.Stdout == "y.txt,1\r\nx.txt,5\r\n") << r.Stdout;
    // More than 32 "/sort" keys.
    std::wstring sorts;
    for (int i = 0; i < 40; ++i) sorts += L" /sort Size";
    r = Run(L"/scomma \"\" /BaseFolder \"" + data + L"\"" + sorts);
    EXPECT_EQ(r.Stdout, "y.txt,1\r\nx.txt,5\r\n");
}
