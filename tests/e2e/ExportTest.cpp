// The real program, started with real command lines on folder trees made here, compared
// byte for byte with the reports it must write.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "TempTree.h"

using namespace testsupport;
using namespace e2e;

namespace {

struct Row {
    std::wstring name, folder, size;
};

// Column state of the file list with only Filename, Folder and Size shown, in that order.
const char kThreeColumns[] =
    "Columns=96 00 00 00 2C 01 01 00 78 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00 07 00 "
    "00 00 08 00 00 00 09 00 00 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 0E 00 00 00 0F 00\r\n";

std::wstring Pad(const std::wstring& text, size_t width, bool cut) {
    std::wstring s = text;
    if (cut && s.size() > width) s.resize(width);
    if (s.size() < width) s.append(width - s.size(), L' ');
    return s;
}

std::vector<std::wstring> Cells(const Row& r) { return {r.name, r.folder, r.size}; }
const std::vector<std::wstring> kCaptions = {L"Filename", L"Folder", L"Size"};

std::string TextReport(const std::vector<Row>& rows) {
    std::wstring out, rule(50, L'=');
    for (const Row& r : rows) {
        out += rule + L"\r\n";
        auto cells = Cells(r);
        for (size_t i = 0; i < cells.size(); ++i) out += Pad(kCaptions[i], 18, false) + L": " + cells[i] + L"\r\n";
        out += rule + L"\r\n\r\n";
    }
    return Utf16Bytes(out, true);
}

std::wstring TabLine(const std::vector<std::wstring>& cells) {
    std::wstring line;
    for (const auto& c : cells) line += c + L"\t";
    return line + L"\r\n";
}

std::string TabReport(const std::vector<Row>& rows, bool header = false) {
    std::wstring out = header ? TabLine(kCaptions) : L"";
    for (const Row& r : rows) out += TabLine(Cells(r));
    return Utf16Bytes(out, true);
}

std::string TabularReport(const std::vector<Row>& rows) {
    std::wstring out;
    for (const Row& r : rows) {
        for (const auto& c : Cells(r)) out += Pad(c, 20, true) + L" ";
        out += L"\r\n";
    }
    return Utf16Bytes(out, true);
}

std::string Ansi(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string CsvReport(const std::vector<Row>& rows) {
    std::wstring out;
    for (const Row& r : rows) {
        auto cells = Cells(r);
        for (size_t i = 0; i < cells.size(); ++i) {
            std::wstring c = cells[i];
            if (c.find_first_of(L",\"") != std::wstring::npos) {
                std::wstring q = L"\"";
                for (wchar_t ch : c) q += ch == L'"' ? std::wstring(L"\"\"") : std::wstring(1, ch);
                c = q + L"\"";
            }
            out += c;
            if (i + 1 < cells.size()) out += L",";
        }
        out += L"\r\n";
    }
    return Ansi(out);
}

class Export : public ::testing::Test {
protected:
    TempTree tree{{
        {L"data dir\\b.txt", std::string(10, 'b')},
        {L"data dir\\A.txt", "aaa"},
        {L"data dir\\c,d.txt", std::string(1536, 'c')},
        {L"data dir\\sub\\e.txt", std::string(250, 'e')},
    }};
    std::wstring exe = CopyProgramTo(tree.Path(L"app"));
    std::wstring data = tree.Path(L"data dir");
    Row a{L"A.txt", data, L"3"}, b{L"b.txt", data, L"10"}, cd{L"c,d.txt", data, L"1,536"},
        e{L"e.txt", data + L"\\sub", L"250"};

    void Settings(const std::string& extra = "") {
        tree.Write(L"app\\burrowlantern.cfg", std::string("[General]\r\n") + kThreeColumns + extra);
    }
    RunResult Run(const std::wstring& arguments) {
        RunResult r = RunProgram(exe, arguments, tree.Root());
        EXPECT_FALSE(r.TimedOut) << Narrow(arguments);
        EXPECT_EQ(r.ExitCode, 0u) << Narrow(arguments) << " " << r.StartFailure;
        EXPECT_EQ(r.Stderr, "") << Narrow(arguments);
        return r;
    }
    std::wstring Base() { return L" /BaseFolder \"" + data + L"\""; }
    std::string Output(const wchar_t* name) { return tree.Read(name); }
    bool Exists(const wchar_t* name) { return GetFileAttributesW(tree.Path(name).c_str()) != INVALID_FILE_ATTRIBUTES; }
};

#define EXPECT_BYTES(actual, expected) EXPECT_EQ(Printable(actual), Printable(expected))

}  // namespace

TEST_F(Export, EachPlainFormatToAFileAndToStandardOutput) {
    Settings();
    std::vector<Row> sorted = {a, b, cd, e};  // the stored sort key 0: Filename ascending
    struct Case {
        const wchar_t* option;
        std::string expected;
    } cases[] = {
        {L"/stext", TextReport(sorted)},
        {L"/stab", TabReport(sorted)},
        {L"/stabular", TabularReport(sorted)},
        {L"/scomma", CsvReport(sorted)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.option));
        RunResult toFile = Run(std::wstring(c.option) + L" out.txt" + Base());
        EXPECT_BYTES(Output(L"out.txt"), c.expected);
        EXPECT_EQ(toFile.Stdout, "");
        EXPECT_TRUE(toFile.Boxes.empty());
        RunResult toStdout = Run(std::wstring(c.option) + L" \"\"" + Base());
        EXPECT_BYTES(toStdout.Stdout, c.expected);
    }
}

TEST_F(Export, OptionNamesInAnyCaseAndTheHeaderLine) {
    Settings("AddExportHeaderLine=1\r\n");
    RunResult r = Run(L"/STAB out.txt /basefolder '" + data + L"' /BOGUS 1 /unknown");
    EXPECT_BYTES(Output(L"out.txt"), TabReport({a, b, cd, e}, true));
    EXPECT_TRUE(r.Boxes.empty());
}

TEST_F(Export, SortForms) {
    struct Case {
        std::string settings;
        const wchar_t* sort;
        std::vector<Row> rows;
    } cases[] = {
        {"", L" /sort Size", {a, b, e, cd}},
        {"", L" /SORT size", {a, b, e, cd}},
        {"", L" /sort ~2", {cd, e, b, a}},                 // the third visible column, descending
        {"", L" /sort ~filename", {e, cd, b, a}},
        {"", L" /sort 1 /sort \"~Size\"", {cd, b, a, e}},  // Folder, then Size descending
        {"", L" /sort Fold /sort Size", {a, b, cd, e}},   // contained in a caption
        {"Sort=4098\r\n", L"", {cd, e, b, a}},           // the stored key: Size descending
        {"Sort=2\r\n", L" /nosort", {a, b, cd, e}},       // the order found: files, then subfolders
        {"Sort=2\r\n", L" /sort ~Size /nosort", {a, b, cd, e}},
        {"Sort=2\r\n", L" /SaveDirect /sort ~Size", {a, b, cd, e}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.sort) + " " + c.settings);
        Settings(c.settings);
        DeleteFileW(tree.Path(L"out.txt").c_str());
        Run(L"/stab out.txt" + Base() + c.sort);
        EXPECT_BYTES(Output(L"out.txt"), TabReport(c.rows));
    }
}

TEST_F(Export, SaveDirectWritesAsFound) {
    Settings("Sort=4098\r\nAddExportHeaderLine=1\r\n");
    Run(L"/scomma out.csv /SAVEDIRECT" + Base());
    EXPECT_BYTES(Output(L"out.csv"), Ansi(L"Filename,Folder,Size\r\n") + CsvReport({a, b, cd, e}));
    RunResult r = Run(L"/savedirect /stext \"\"" + Base());
    EXPECT_BYTES(r.Stdout, TextReport({a, b, cd, e}));
}

TEST_F(Export, ConfigFileHidesColumnsAndSetsTheSearch) {
    Settings("BaseFolder=Z:\\nowhere\r\n");
    // Size first, then Filename; every other column hidden.
    std::string config =
        "[General]\r\nBaseFolder=\"\"" + Narrow(data) + "\"\"\r\nSort=4098\r\n"
        "Columns=64 00 01 00 00 00 01 00 64 00 00 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00 07 00 "
        "00 00 08 00 00 00 09 00 00 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 0E 00 00 00 0F 00\r\n";
    tree.Write(L"my config.cfg", config);
    std::string settingsBefore = tree.Read(L"app\\burrowlantern.cfg");
    Run(L"/stab out.txt /config \"" + tree.Path(L"my config.cfg") + L"\"");
    std::wstring expected;
    for (const Row& r : {cd, e, b, a}) expected += r.size + L"\t" + r.name + L"\t\r\n";
    EXPECT_BYTES(Output(L"out.txt"), Utf16Bytes(expected, true));
    // An unattended run never writes the settings file (nor the recent-files list).
    EXPECT_EQ(tree.Read(L"app\\burrowlantern.cfg"), settingsBefore);
    // Key options beat the configuration file.
    Run(L"/config \"my config.cfg\" /stab out.txt /BaseFolder \"" + data + L"\\sub\"");
    EXPECT_BYTES(Output(L"out.txt"), Utf16Bytes(L"250\te.txt\t\r\n", true));
}

TEST_F(Export, SettingsFileBesideTheProgramIsRead) {
    Settings("BaseFolder=" + Narrow(data) + "\\sub\r\n");
    Run(L"/scomma out.csv");
    EXPECT_BYTES(Output(L"out.csv"), CsvReport({e}));
    // "/SingleBaseFolder" beats the file and "/BaseFolder".
    Run(L"/scomma out.csv /BaseFolder Z:\\nowhere /SingleBaseFolder \"" + data + L"\" /sort ~Size");
    EXPECT_BYTES(Output(L"out.csv"), CsvReport({cd, e, b, a}));
}

TEST_F(Export, TheLastExportSwitchWinsAndOtherFormatsAreRouted) {
    Settings();
    Run(L"/stext first.txt /stab second.txt" + Base());
    EXPECT_FALSE(Exists(L"first.txt"));
    EXPECT_BYTES(Output(L"second.txt"), TabReport({a, b, cd, e}));
    for (const wchar_t* option : {L"/shtml", L"/sverhtml", L"/sxml"}) {
        DeleteFileW(tree.Path(L"report").c_str());
        Run(std::wstring(option) + L" report" + Base());
        EXPECT_EQ(Output(L"report").substr(0, 2), "\xFF\xFE") << Narrow(option);
    }
}

TEST_F(Export, WithoutAnExportNothingIsWritten) {
    Settings();
    std::string settingsBefore = tree.Read(L"app\\burrowlantern.cfg");
    // "/deleteregkey" and "/savelangfile" end the program before any export;
    // "/explorercopy" searches and puts the files on the clipboard instead of a report.
    for (const wchar_t* args : {L"/deleteregkey /stab out.txt", L"/SaveLangFile /stab out.txt",
                                L"/explorercopy /BaseFolder x"}) {
        RunResult r = Run(args);
        EXPECT_EQ(r.Stdout, "") << Narrow(args);
        EXPECT_FALSE(Exists(L"out.txt")) << Narrow(args);
    }
    // An export switch as the very last argument has no output file and does not count,
    // and "/nosort" alone is no export: the program opens its window instead, which stays
    // until someone closes it (it is ended here, so it saves nothing either).
    for (const wchar_t* args : {L"/BaseFolder x /stab", L"/nosort"}) {
        RunResult r = RunProgram(exe, args, tree.Root(), 3000);
        if (BoxesCanAppear())
            EXPECT_TRUE(r.TimedOut) << Narrow(args);
        else
            EXPECT_EQ(r.ExitCode, 0u) << Narrow(args);  // no display: no window either
        EXPECT_EQ(r.Stdout, "") << Narrow(args);
        EXPECT_FALSE(Exists(L"out.txt")) << Narrow(args);
    }
    EXPECT_EQ(tree.Read(L"app\\burrowlantern.cfg"), settingsBefore);
}

// A base folder typed with forward slashes (as a Unix user would) is shown with the
// backslashes the walk uses below it; the rows are the same. An excluded folder typed
// that way is excluded.
TEST_F(Export, ForwardSlashesInFoldersReadAsBackslashes) {
    Settings();
    std::wstring slashed = data;
    for (wchar_t& c : slashed)
        if (c == L'\\') c = L'/';
    RunResult r = Run(L"/scomma \"\" /BaseFolder \"" + slashed + L"\"");
    EXPECT_BYTES(r.Stdout, CsvReport({a, b, cd, e}));
    r = Run(L"/scomma \"\" /BaseFolder \"" + slashed + L"\" /ExcludedFolder \"" + slashed + L"/sub\"");
    EXPECT_BYTES(r.Stdout, CsvReport({a, b, cd}));
}
