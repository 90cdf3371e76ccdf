// Unattended searches of a tree holding names that a plain path misreads, a link to a
// Unix device, a FIFO and a file reached by two base folders: every search kind ends
// (the runner's time limit stops a run that hangs) and lists the rows it must; a file that
// a bound kept from being searched whole is named on standard error.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../office/ZipWriter.h"
#include "OddTree.h"
#include "ProgramRunner.h"
#include "TempTree.h"

using namespace testsupport;
using namespace e2e;

namespace {

class Reading : public ::testing::Test {
protected:
    OddEntries odd;
    TempTree app;
    std::wstring exe = CopyProgramTo(app.Path(L"app"));
    std::wstring data = odd.Data();

    void SetUp() override {
        if (!odd.Made) GTEST_SKIP() << "this file system cannot hold the names, or a hard link";
        // Filename, Folder and the duplicate group.
        app.Write(L"app\\burrowlantern.cfg", "[General]\r\nColumns=" + ColumnState(16, {0, 1, 9}) + "\r\n");
    }

    // Runs a comma-delimited export to standard output; the rows as "folder\name" below
    // root (data unless said), by group.
    std::map<int, std::set<std::wstring>> Run(const std::wstring& arguments, RunResult* seen = nullptr,
                                              std::wstring root = {}) {
        if (root.empty()) root = data;
        RunResult result = RunProgram(exe, L"/scomma \"\" /nosort " + arguments, app.Root(), 60000);
        EXPECT_FALSE(result.TimedOut) << Narrow(arguments);
        EXPECT_EQ(result.ExitCode, 0u) << Narrow(arguments) << result.StartFailure;
        std::map<int, std::set<std::wstring>> rows;
        size_t start = 0;
        while (start < result.Stdout.size()) {
            size_t end = result.Stdout.find("\r\n", start);
            if (end == std::string::npos) end = result.Stdout.size();
            std::vector<std::string> cells;
            std::string line = result.Stdout.substr(start, end - start), cell;
            for (char c : line + ",") {
                if (c != ',') {
                    cell += c;
                    continue;
                }
                if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
                    cell = cell.substr(1, cell.size() - 2);
                cells.push_back(cell);
                cell.clear();
            }
            if (cells.size() == 3) {
                std::wstring folder = Widen(cells[1]);
                std::wstring path = Widen(cells[0]);
                if (folder.size() > root.size()) path = folder.substr(root.size() + 1) + L"\\" + path;
                rows[atoi(cells[2].c_str())].insert(path);
            } else {
                ADD_FAILURE() << "row: " << line;
            }
            start = end + 2;
        }
        if (seen) *seen = result;
        return rows;
    }
};

using Rows = std::map<int, std::set<std::wstring>>;

}  // namespace

TEST_F(Reading, ContentSearchesEndWithEachFilesOwnRows) {
    const std::wstring base = L"/BaseFolder \"" + data + L"\" ";
    EXPECT_EQ(Run(base + L"/FileContains 1 /FileContainsText bravo"), (Rows{{0, {L"report.txt.", L"copy.txt"}}}));
    EXPECT_EQ(Run(base + L"/FileContains 3 /FileContainsText d?lt"), (Rows{{0, {L"aux.txt", L"nul.txt"}}}));
    std::set<std::wstring> lacking = {L"report.txt", L"report.txt ", L"aux.txt",        L"nul.txt",
                                      L"con.txt",    L"com1.txt",    L"lpt1.txt",       L"sub\\twice.txt",
                                      L"sub\\zero",  L"sub\\fifo",   L"sub\\copy.txt", L"hard.txt", L"sub\\hard.txt"};
    if (odd.UnixEntries) lacking.insert({L"zero", L"fifo"});
    EXPECT_EQ(Run(base + L"/FileContains 1 /FileContainsText bravo /FileContainsFlag 2"), (Rows{{0, lacking}}));
}

TEST_F(Reading, DuplicateSearchesListEachFileOnce) {
    // sub is reached a second time, by a base folder written with "\.\".
    const std::wstring bases = L"/BaseFolder \"" + data + L";" + data + L"\\.\\sub\" ";
    Rows groups = Run(bases + L"/SearchMode 2");
    std::set<std::set<std::wstring>> sets;
    for (const auto& [group, files] : groups) sets.insert(files);
    EXPECT_EQ(sets, (std::set<std::set<std::wstring>>{
                        {L"report.txt.", L"copy.txt"}, {L"aux.txt", L"nul.txt"}, {L"com1.txt", L"lpt1.txt"}}));
    EXPECT_EQ(Run(bases + L"/SearchMode 3"),
              (Rows{{0,
                     {L"report.txt", L"report.txt ", L"con.txt", L"hard.txt", L"sub\\twice.txt", L"sub\\copy.txt"}}}));
    Rows names = Run(bases + L"/SearchMode 5 /DuplicateNamesMode 4");
    std::set<std::set<std::wstring>> pairs;
    for (const auto& [group, files] : names) pairs.insert(files);
    std::set<std::set<std::wstring>> expected = {{L"copy.txt", L"sub\\copy.txt"}};
    if (odd.UnixEntries) expected.insert({{L"zero", L"sub\\zero"}, {L"fifo", L"sub\\fifo"}});
    EXPECT_EQ(pairs, expected);
}

TEST_F(Reading, FilesNotSearchedWholeAreNamedOnStandardError) {
    // A document part that says it inflates to 300 MiB is not read.
    const std::string chunk = "<w:t>" + std::string(1 << 20, 'a') + "</w:t>";
    ZipWriter zip;
    ZipWriter::Entry big;
    big.name = "word/document.xml";
    big.raw = true;
    big.data = ZipWriter::RepeatedDeflate(chunk, 300);
    big.declaredSize = static_cast<int64_t>(chunk.size()) * 300;
    zip.Add(big);
    app.Write(L"docs\\big.docx", zip.Build());
    app.Write(L"docs\\small.txt", "needle");
    RunResult result;
    Rows rows = Run(L"/BaseFolder \"" + app.Path(L"docs") + L"\" /FileContains 1 /FileContainsText needle", &result,
                    app.Path(L"docs"));
    EXPECT_EQ(rows, (Rows{{0, {L"small.txt"}}}));
    EXPECT_EQ(result.Stderr, Narrow(app.Path(L"docs\\big.docx")) +
                                 ": not searched whole: a document part larger than 64 MiB is not read\r\n");
}

// The unattended Explorer copy hands Explorer plain paths: a name Explorer would read as
// another file ("report.txt." as "report.txt") or as a device stays off the clipboard,
// and standard error says how many did.
TEST_F(Reading, ExplorerCopyLeavesOutNamesOtherProgramsMisreadAndSaysSo) {
    RunResult result = RunProgram(exe, L"/explorercopy /BaseFolder \"" + data + L"\" /FilesWildcard \"report*;aux*\"",
                                  app.Root(), 60000);
    EXPECT_EQ(result.ExitCode, 0u) << result.StartFailure;
    EXPECT_EQ(result.Stderr,
              "3 of the selected files were left out: other programs could reach another file by their names (a name "
              "ending in a dot or a blank, a device name such as AUX, or a path of 260 characters or more).\r\n");
}
