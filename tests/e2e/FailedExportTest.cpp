// Unattended exports whose output cannot be written: the error box as before, and for
// the script that ran the program an exit code other than 0 and the error on standard
// error; an earlier report of the same name stays as it was. Standard output whose
// reader has gone (a pipe into "head") ends the run quietly, with the exit code alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ProgramRunner.h"
#include "TempTree.h"
#include "base/Handles.h"

using namespace testsupport;
using namespace e2e;

namespace {

const char kEarlier[] = "an earlier report";

class FailedExport : public ::testing::Test {
protected:
    TempTree tree{{
        {L"data\\a.txt", "aaa"},
        {L"data\\b.txt", "bb"},
        {L"app\\burrowlantern.cfg", "[General]\r\n"},
        {L"out\\report.csv", kEarlier},
    }};
    std::wstring exe = CopyProgramTo(tree.Path(L"app"));

    std::wstring Base() { return L" /BaseFolder \"" + tree.Path(L"data") + L"\""; }
    // The names in the output folder.
    std::vector<std::wstring> OutputFolder() {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        FindHandle find(FindFirstFileW(tree.Path(L"out\\*").c_str(), &found));
        if (!find) return names;
        do {
            if (found.cFileName[0] != L'.') names.push_back(found.cFileName);
        } while (FindNextFileW(find.get(), &found));
        return names;
    }
};

}  // namespace

TEST_F(FailedExport, ExitsWithAnErrorAndLeavesTheEarlierReport) {
    const struct Case {
        const char* what;
        std::wstring arguments;
        DWORD error;
        bool box;  // a stream does not report a failed write with a box
        bool closedStdout = false;
    } cases[] = {
        {"missing folder", L"/scomma \"" + tree.Path(L"no such folder\\report.csv") + L"\"", ERROR_PATH_NOT_FOUND,
         true},
        {"missing folder, streamed", L"/SaveDirect /stab \"" + tree.Path(L"no such folder\\r.txt") + L"\"",
         ERROR_PATH_NOT_FOUND, true},
        {"invalid name", L"/shtml \"" + tree.Path(L"out\\a<b>.htm") + L"\"", ERROR_INVALID_NAME, true},
        {"closed standard output", L"/stext \"\"", 0, false, true},
        {"closed standard output, streamed", L"/SaveDirect /scomma \"\"", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = RunProgram(exe, c.arguments + Base(), tree.Root(), 60000, c.closedStdout);
        ASSERT_FALSE(r.TimedOut);
        ASSERT_EQ(r.StartFailure, "");
        EXPECT_EQ(r.ExitCode, 1u);
        if (c.closedStdout) {
            EXPECT_EQ(r.Stderr, "");
            EXPECT_TRUE(r.Boxes.empty());
            continue;
        }
        const std::string message = "Error " + std::to_string(c.error) + ": ";
        EXPECT_EQ(r.Stderr.substr(0, message.size()), message) << r.Stderr;
        EXPECT_TRUE(r.Stderr.size() > message.size() && r.Stderr.find("\r\n") == r.Stderr.size() - 2) << "one line";
        if (BoxesCanAppear()) {
            ASSERT_EQ(r.Boxes.size(), c.box ? 1u : 0u);
            if (c.box) {
                EXPECT_EQ(r.Boxes[0].Title, L"Error");
                EXPECT_EQ(Narrow(r.Boxes[0].Text).substr(0, message.size()), message);
            }
        }
        EXPECT_EQ(tree.Read(L"out\\report.csv"), kEarlier);
        EXPECT_EQ(OutputFolder(), std::vector<std::wstring>{L"report.csv"});
    }
}

TEST_F(FailedExport, AnEarlierReportInUseStaysAsItWas) {
    // A program that holds the earlier report open for reading alone: the new report
    // cannot take its place.
    FileHandle reader(CreateFileW(tree.Path(L"out\\report.csv").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    for (const wchar_t* direct : {L"", L" /SaveDirect"}) {
        const std::wstring arguments = L"/scomma \"" + tree.Path(L"out\\report.csv") + L"\"" + direct + Base();
        RunResult r = RunProgram(exe, arguments, tree.Root());
        EXPECT_EQ(r.ExitCode, 1u) << Narrow(direct);
        EXPECT_EQ(r.Stderr.substr(0, 9), "Error 32:") << r.Stderr;
        EXPECT_EQ(tree.Read(L"out\\report.csv"), kEarlier);
        EXPECT_EQ(OutputFolder(), std::vector<std::wstring>{L"report.csv"});
    }
    reader.reset();
    // Once it is free, the export replaces it, and says nothing.
    RunResult r = RunProgram(exe, L"/scomma \"" + tree.Path(L"out\\report.csv") + L"\"" + Base(), tree.Root());
    EXPECT_EQ(r.ExitCode, 0u);
    EXPECT_EQ(r.Stderr, "");
    EXPECT_TRUE(r.Boxes.empty());
    EXPECT_EQ(tree.Read(L"out\\report.csv").substr(0, 6), "a.txt,");
    EXPECT_EQ(OutputFolder(), std::vector<std::wstring>{L"report.csv"});
}
