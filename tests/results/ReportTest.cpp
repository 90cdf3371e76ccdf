/*
 * Tests FileResultsList's report output through SaveAllRows, streaming and SaveRows. SaveAllRows
 * writes every stored row in the visible columns' order in four formats: text blocks,
 * tab-delimited, tabular and comma-delimited. BeginStream, StreamRow and EndStream write rows as
 * they arrive instead of storing them, and SaveRows writes what a view shows or has selected.
 * Reported errors go through gErrorBoxHook into ErrorLog, which SetUp clears and hooks and
 * TearDown unhooks, so each test can count them. Other tests check that a report takes its name
 * only when complete, that failures are reported once, and that a stream's bytes equal a save's.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "ResultsFixtures.h"
#include "TempTree.h"
#include "base/Handles.h"
#include "results/ErrorBox.h"
#include "results/Format.h"
#include "results/ReportWriter.h"

using namespace resultstest;
using testsupport::ReadFileBytes;
using testsupport::TempTree;
using testsupport::Utf16Bytes;

namespace {

class ReportTest : public ::testing::Test {
protected:
    // The list has no view. Columns 0, 2 and 8 (Filename, Size and Extension, going by the
    // captions below) are shown in that order. The three rows hold a comma, double quotes, and
    // characters outside the ANSI code page together with a line break.
    void SetUp() override {
        list.Construct(nullptr, 0);
        ShowOnly({0, 2, 8});
        AddFile(list, {L"a,b.txt", L"C:\\X", 1536});
        AddFile(list, {L"say \"hi\".txt", L"C:\\X", 0});
        AddFile(list, {L"\u4E2D\u03A9\r\nx", L"C:\\X", 5});
        ErrorLog::Codes().clear();
        ErrorLog::Messages().clear();
        gErrorBoxHook = &ErrorLog::Record;
    }
    void TearDown() override { gErrorBoxHook = nullptr; }

    // Shows the given Ids in that order and hides the rest.
    void ShowOnly(const std::vector<int>& ids) {
        // A width of 0 hides a column. Each shown id gets its index in ids as its position, which
        // sets the output order.
        for (int id = 0; id < kFileColumnCount; ++id) list.ColumnWidths()[id] = 0;
        for (size_t p = 0; p < ids.size(); ++p) {
            list.ColumnWidths()[ids[p]] = 100;
            list.ColumnPositions()[ids[p]] = static_cast<int16_t>(p);
        }
    }
    // Every call writes the same out.txt, replacing the previous report, and returns its bytes.
    // EXPECT_TRUE lets the byte comparison still run after a failed save.
    std::string Save(int format) {
        std::wstring path = tree.Path(L"out.txt");
        EXPECT_TRUE(list.SaveAllRows(path.c_str(), format));
        return ReadFileBytes(path);
    }

    SearchOptions options;
    FileResultsList list;
    TempTree tree;
};

// Fifty equals signs and a line break, opening and closing each row's block in the text format.
const wchar_t kRule[] = L"==================================================\r\n";

// Each caption is padded to 18 characters before ": ". The third name has no dot, so its Extension
// line is empty.
TEST_F(ReportTest, TextFormat) {
    std::wstring expected;
    const wchar_t* rows[][3] = {{L"a,b.txt", L"1,536", L"txt"},
                                {L"say \"hi\".txt", L"0", L"txt"},
                                {L"\u4E2D\u03A9\r\nx", L"5", L""}};
    for (auto& row : rows) {
        expected += kRule;
        expected += std::wstring(L"Filename          : ") + row[0] + L"\r\n";
        expected += std::wstring(L"Size              : ") + row[1] + L"\r\n";
        expected += std::wstring(L"Extension         : ") + row[2] + L"\r\n";
        expected += kRule;
        expected += L"\r\n";
    }
    EXPECT_EQ(Save(kFormatText), Utf16Bytes(expected, true));

    // A caption of 18 characters or more is not cut.
    ShowOnly({5});
    list.Engine.StopFlag = 0;
    std::string bytes = Save(kFormatText);
    // "Last Accessed Time" is exactly 18 characters, so ": " follows it with no padding. The
    // column is empty, so the line break comes straight after.
    EXPECT_NE(bytes.find(Utf16Bytes(L"\r\nLast Accessed Time: \r\n")), std::string::npos);
}

// Every field, the last one included, is followed by a tab before the CRLF. The line break inside
// the third name is written unchanged.
TEST_F(ReportTest, TabDelimitedWithAndWithoutCaptions) {
    const std::wstring rows =
        L"a,b.txt\t1,536\ttxt\t\r\n"
        L"say \"hi\".txt\t0\ttxt\t\r\n"
        L"\u4E2D\u03A9\r\nx\t5\t\t\r\n";
    EXPECT_EQ(Save(kFormatTabDelimited), Utf16Bytes(rows, true));
    options.AddExportHeaderLine = 1;
    EXPECT_EQ(Save(kFormatTabDelimited), Utf16Bytes(L"Filename\tSize\tExtension\t\r\n" + rows, true));
}

// Each column is cut or padded to a fixed width (20, 20 and 50 here) and followed by one space.
// The 33-character name keeps only its first 20 characters, "a-name-of-exactly-tw".
TEST_F(ReportTest, TabularCutsAndPads) {
    ShowOnly({0, 8, 12});
    list.FileRow(0)->Name[0] = L'A';
    wcscpy(list.FileRow(1)->Name, L"a-name-of-exactly-twenty-five.txt");
    options.AddExportHeaderLine = 1;  // never a caption line in this format
    std::wstring pad20(20, L' '), pad50(50, L' ');
    std::wstring expected = L"A,b.txt" + std::wstring(13, L' ') + L" txt" + std::wstring(17, L' ') + L" " + pad50 + L" \r\n";
    expected += L"a-name-of-exactly-tw txt" + std::wstring(17, L' ') + L" " + pad50 + L" \r\n";
    expected += L"\u4E2D\u03A9\r\nx" + std::wstring(15, L' ') + L" " + pad20 + L" " + pad50 + L" \r\n";
    EXPECT_EQ(Save(kFormatTabular), Utf16Bytes(expected, true));
}

TEST_F(ReportTest, CommaDelimitedQuotesAndConvertsEachPiece) {
    // Quoted only for a comma or a quote; a line break alone is written bare; what
    // code page 1252 cannot hold becomes its default character (Wine maps Ω best-fit).
    const std::string rows =
        "\"a,b.txt\",\"1,536\",txt\r\n"
        "\"say \"\"hi\"\".txt\",0,txt\r\n"
        "?O\r\nx,5,\r\n";
    EXPECT_EQ(Save(kFormatComma), rows);  // never a byte order mark
    options.AddExportHeaderLine = 1;
    EXPECT_EQ(Save(kFormatComma), "Filename,Size,Extension\r\n" + rows);

    wcscpy(list.FileRow(0)->Name, L"caf\u00E9");
    // The caption line "Filename,Size,Extension\r\n" takes 25 bytes, so the first row starts at
    // byte 25. é is one byte, 0xE9, and is written unquoted.
    EXPECT_EQ(Save(kFormatComma).substr(25, 12), "caf\xE9,\"1,536\"");
}

TEST_F(ReportTest, CommaDelimitedTimesSizesAndAttributesInAnyOrder) {
    // A file's times of one value share one text, also across empty columns between
    // them; sizes, times and attributes in any order, with and without a comma.
    const uint64_t when = FileTimeOf(2026, 3, 1, 12, 34, 56);
    FileRecord* row = list.FileRow(0);
    row->LastWriteTime = row->CreationTime = when;
    row->LastAccessTime = FileTimeOf(2025, 1, 2, 3, 4, 5);
    row->EntryModifiedTime = 0;
    row->Attributes = 0x21;
    row->SizeOnDisk = 4096;
    ShowOnly({3, 9, 6, 4, 15, 7, 5, 2, 14});
    const std::string first = "3/1/2026 12:34:56 PM,,,3/1/2026 12:34:56 PM,\"4,096\",AR,1/2/2025 3:04:05 AM,\"1,536\",\r\n";
    // 1,536 is quoted because of its grouping comma. With FileSizeUnit at 2, 4096 bytes show as "4
    // KB" and 1536 as "2 KB", with no comma, so neither is quoted.
    EXPECT_EQ(Save(kFormatComma).substr(0, first.size()), first);
    options.FileSizeUnit = 2;  // sizes with a unit word
    const std::string inKB = "3/1/2026 12:34:56 PM,,,3/1/2026 12:34:56 PM,4 KB,AR,1/2/2025 3:04:05 AM,2 KB,\r\n";
    EXPECT_EQ(Save(kFormatComma).substr(0, inKB.size()), inKB);
}

// With no visible column, each row and the caption line are a bare CRLF: one caption line plus
// three rows gives four. The text format writes no caption line, only three empty blocks.
TEST_F(ReportTest, NoVisibleColumn) {
    ShowOnly({});
    options.AddExportHeaderLine = 1;
    EXPECT_EQ(Save(kFormatTabDelimited), Utf16Bytes(L"\r\n\r\n\r\n\r\n", true));
    EXPECT_EQ(Save(kFormatComma), "\r\n\r\n\r\n\r\n");
    std::wstring one = std::wstring(kRule) + kRule + L"\r\n";
    EXPECT_EQ(Save(kFormatText), Utf16Bytes(one + one + one, true));
}

// The expected order is 1536, then 5, then 0 bytes, so "~Size" sorts the stored rows by size
// descending. The Removed row is still written.
TEST_F(ReportTest, AllRowsInStoredOrderHiddenOnesIncluded) {
    list.FileRow(1)->Removed = 1;  // hidden from a view, still exported
    list.AddCommandLineKey(L"~Size");
    list.SortStoredRows();
    EXPECT_EQ(Save(kFormatTabDelimited), Utf16Bytes(L"a,b.txt\t1,536\ttxt\t\r\n"
                                                    L"\u4E2D\u03A9\r\nx\t5\t\t\r\n"
                                                    L"say \"hi\".txt\t0\ttxt\t\r\n",
                                                    true));
}

// 30,000 rows give more than 2 MiB (2 << 20 bytes) of output. The expected text is built in stored
// order.
TEST_F(ReportTest, LargeOutputPassesThroughTheBuffer) {
    ShowOnly({0, 1});
    std::wstring expected;
    for (int i = 0; i < 30000; ++i) {
        std::wstring name = L"file-number-" + std::to_wstring(i) + L".dat";
        AddFile(list, {name, L"D:\\A rather long folder name\\that repeats"});
    }
    for (int i = 0; i < list.StoredCount(); ++i)
        expected += std::wstring(list.FileRow(i)->Name) + L"\t" + list.Folders.Text(list.FileRow(i)->FolderIndex) + L"\t\r\n";
    std::string bytes = Save(kFormatTabDelimited);
    ASSERT_GT(bytes.size(), 2u << 20);
    EXPECT_TRUE(bytes == Utf16Bytes(expected, true));
}

// An empty path writes to standard output. The pipe is read only after SaveAllRows returns, so its
// 1 MiB buffer must hold the whole report or the write would block.
TEST_F(ReportTest, StandardOutputThroughAPipeAndAFile) {
    KernelHandle read, write;
    ASSERT_TRUE(CreatePipe(read.Put(), write.Put(), nullptr, 1 << 20));
    HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, write.get());
    bool ok = list.SaveAllRows(L"", kFormatComma);
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    write.reset();  // the writer leaves standard output open: close it here
    std::string got;
    char buffer[4096];
    DWORD n;
    while (ReadFile(read.get(), buffer, sizeof(buffer), &n, nullptr) && n) got.append(buffer, n);
    read.reset();
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, "\"a,b.txt\",\"1,536\",txt\r\n\"say \"\"hi\"\".txt\",0,txt\r\n?O\r\nx,5,\r\n");

    std::wstring path = tree.Path(L"stdout.txt");
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr));
    SetStdHandle(STD_OUTPUT_HANDLE, file.get());
    // A null path also streams to standard output. The row added during the stream is written
    // there.
    ok = list.BeginStream(nullptr, kFormatTabDelimited);
    AddFile(list, {L"streamed", L"C:\\"});
    list.EndStream();
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    file.reset();
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFileBytes(path), Utf16Bytes(L"streamed\t0\t\t\r\n", true));
    EXPECT_TRUE(ErrorLog::Codes().empty());
}

// While streaming, added rows are written but neither stored nor kept as content matches. Column
// 11 shows the match's Position, 9, and stays empty for a row without a match.
TEST_F(ReportTest, StreamWritesRowsAsTheyComeAndKeepsNone) {
    std::wstring path = tree.Path(L"stream.csv");
    options.AddExportHeaderLine = 1;
    ContentMatch match{};
    match.Position = 9;
    ShowOnly({0, 11});
    ASSERT_TRUE(list.BeginStream(path.c_str(), kFormatComma));
    int stored = list.StoredCount();
    AddFile(list, {L"one", L"C:\\"}, &match);
    AddFile(list, {L"two", L"C:\\"});
    EXPECT_EQ(list.StoredCount(), stored);
    EXPECT_TRUE(list.ContentMatches.empty());
    list.EndStream();
    EXPECT_FALSE(list.Streaming());
    EXPECT_EQ(ReadFileBytes(path), "Filename,File Position\r\none,9\r\ntwo,\r\n");
    // After EndStream, AddFile stores rows again.
    AddFile(list, {L"three", L"C:\\"});  // stored again once the stream ended
    EXPECT_EQ(list.StoredCount(), stored + 1);

    // Columns shown after the stream began: later rows carry them all.
    options.AddExportHeaderLine = 0;
    ASSERT_TRUE(list.BeginStream(path.c_str(), kFormatComma));
    AddFile(list, {L"four", L"C:\\"});
    ShowOnly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    // Called after the widths change and before the next row. The expected line for "five" has
    // sixteen fields, while "four" kept the two columns the stream began with.
    list.VisibleColumns();
    AddFile(list, {L"five", L"C:\\", 7});
    list.EndStream();
    EXPECT_EQ(ReadFileBytes(path), "four,\r\nfive,C:\\,7,,,,,A,,,,,,,,7\r\n");
}

// The missing folder gives ERROR_PATH_NOT_FOUND, which is 3, so the message starts "Error 3: ". A
// failed BeginStream reports once more and leaves the list not streaming.
TEST_F(ReportTest, TargetThatCannotBeCreated) {
    std::wstring path = tree.Path(L"missing\\folder\\out.txt");
    EXPECT_FALSE(list.SaveAllRows(path.c_str(), kFormatText));
    ASSERT_EQ(ErrorLog::Codes().size(), 1u);
    EXPECT_EQ(ErrorLog::Codes()[0], static_cast<unsigned long>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(ErrorLog::Messages()[0].substr(0, 9), L"Error 3: ");
    EXPECT_FALSE(list.BeginStream(path.c_str(), kFormatText));
    EXPECT_EQ(ErrorLog::Codes().size(), 2u);
    EXPECT_FALSE(list.Streaming());

    // The list-view save leaves the report to its caller and keeps the error.
    SetLastError(0);
    EXPECT_FALSE(list.SaveRows(path.c_str(), kFormatText, false, false));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(ErrorLog::Codes().size(), 2u);
}

// The names in the report's folder other than the earlier report's.
std::vector<std::wstring> Beside(const TempTree& tree) {
    // Returns nothing if the folder cannot be listed. The find order is not sorted, which is why
    // the callers accept either position.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    FindHandle find(FindFirstFileW(tree.Path(L"*").c_str(), &found));
    if (!find) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L".." && name != L"out.txt") names.push_back(name);
    } while (FindNextFileW(find.get(), &found));
    return names;
}

// FILETIME counts 100 ns units, so 36,000,000,000 of them are 3,600 seconds. The old temporary
// file therefore looks an hour old.
TEST_F(ReportTest, AReportTakesItsNameOnlyWhenComplete) {
    const std::wstring path = tree.Path(L"out.txt");
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const int64_t hourAgo = ((static_cast<int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) - 36000000000ll;
    tree.Add({L"out.txt", "earlier report"});
    tree.Add({L"out.txt.0badc0de.tmp", "a killed report's", 0, hourAgo});
    tree.Add({L"out.txt.bak", "a user's"});

    // While a report is written, the earlier one stays whole and readable beside it; a
    // killed report's file is gone.
    ASSERT_TRUE(list.BeginStream(path.c_str(), kFormatTabDelimited));
    AddFile(list, {L"streamed", L"C:\\"});
    list.StreamRow(*list.StoredRow(0));
    EXPECT_EQ(ReadFileBytes(path), "earlier report");
    std::vector<std::wstring> beside = Beside(tree);
    // The two entries are the .bak file and the running report's own file. The hour-old temporary
    // file has been removed.
    ASSERT_EQ(beside.size(), 2u);
    EXPECT_TRUE(beside[0] == L"out.txt.bak" || beside[1] == L"out.txt.bak");
    EXPECT_TRUE(list.EndStream());
    const std::string complete = ReadFileBytes(path);
    // The finished tab-delimited report starts with the UTF-16 little-endian byte order mark, FF
    // FE.
    EXPECT_EQ(complete.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Beside(tree), std::vector<std::wstring>{L"out.txt.bak"});

    // A report that cannot take the name (the earlier one is open in a program that does
    // not let it be replaced) is dropped; the earlier one stays as it was.
    ASSERT_TRUE(list.BeginStream(path.c_str(), kFormatComma));
    list.StreamRow(*list.StoredRow(0));
    // This reader shares read access only. The assertions that follow show the report cannot
    // replace out.txt while it is open.
    FileHandle reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    EXPECT_FALSE(list.EndStream());
    reader.reset();
    // The failed EndStream sets OutputError but reports nothing through the error hook, as the
    // empty ErrorLog at the end shows. The next successful save clears OutputError back to 0.
    EXPECT_NE(list.OutputError(), 0u);
    EXPECT_TRUE(ReadFileBytes(path) == complete);
    EXPECT_EQ(Beside(tree), std::vector<std::wstring>{L"out.txt.bak"});
    ASSERT_TRUE(list.SaveAllRows(path.c_str(), kFormatComma));
    EXPECT_EQ(list.OutputError(), 0u);

    // A report abandoned half way leaves nothing either.
    {
        // The target is destroyed without Close. out.txt keeps the comma report saved just before,
        // and no partial file is left beside it.
        ReportTarget target;
        ASSERT_TRUE(target.Open(path.c_str()));
        ASSERT_TRUE(target.Write("half", 4));
        ASSERT_TRUE(target.Flush());
    }
    EXPECT_EQ(ReadFileBytes(path).substr(0, 8), "\"a,b.txt");
    EXPECT_EQ(Beside(tree), std::vector<std::wstring>{L"out.txt.bak"});
    EXPECT_TRUE(ErrorLog::Codes().empty());
}

TEST_F(ReportTest, AReportOverAFileThatCannotBeReplacedFailsAtOnce) {
    const std::wstring path = tree.Path(L"out.txt");
    tree.Add({L"out.txt", "earlier report"});
    // Opening with write access and read-only sharing makes the save fail with
    // ERROR_SHARING_VIOLATION. It is reported once, the file is unchanged and no temporary file is
    // left.
    FileHandle writer(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_FALSE(list.SaveAllRows(path.c_str(), kFormatComma));
    writer.reset();
    ASSERT_EQ(ErrorLog::Codes().size(), 1u);
    EXPECT_EQ(ErrorLog::Codes()[0], static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(list.OutputError(), static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadFileBytes(path), "earlier report");
    EXPECT_TRUE(Beside(tree).empty());
    // A folder of that name.
    EXPECT_FALSE(list.SaveAllRows(tree.Root().c_str(), kFormatComma));
    EXPECT_EQ(ErrorLog::Codes().size(), 2u);
}

// A pipe whose reader stops after the first bytes: every later write fails, and the
// failure is reported once, not once per row. Given by its name, it is an output like a
// file; as standard output, a reader that stopped early (a pipe into "head") is not
// reported at all, and the list says so.
TEST_F(ReportTest, WriteFailureIsReportedOnce) {
    // 3,000 rows are far more than the 16 bytes the reader takes, so later writes hit the closed
    // pipe.
    for (int i = 0; i < 3000; ++i) AddFile(list, {L"row " + std::to_wstring(i), L"C:\\X", 1});
    for (int format : {kFormatTabDelimited, kFormatComma}) {
        ErrorLog::Codes().clear();
        // The name includes the process id and the format, so each round creates a fresh pipe.
        const std::wstring name = L"\\\\.\\pipe\\burrowlantern-report-" + std::to_wstring(GetCurrentProcessId()) +
                                  L"-" + std::to_wstring(format);
        // An inbound pipe with one instance and a 4,096-byte input buffer. The reader thread
        // accepts the connection, reads at most 16 bytes, then closes its end.
        KernelHandle server(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 4096,
                                             0, nullptr));
        ASSERT_TRUE(server);
        std::thread reader([&] {
            ConnectNamedPipe(server.get(), nullptr);
            char first[16];
            DWORD got = 0;
            ReadFile(server.get(), first, sizeof first, &got, nullptr);
            server.reset();  // the reader goes
        });
        bool ok = list.SaveAllRows(name.c_str(), format);
        reader.join();
        EXPECT_FALSE(ok);
        ASSERT_EQ(ErrorLog::Codes().size(), 1u) << "format " << format;
        EXPECT_TRUE(IsClosedPipeError(ErrorLog::Codes()[0])) << ErrorLog::Codes()[0];
        EXPECT_EQ(list.OutputError(), ErrorLog::Codes()[0]);
        // A pipe opened by name counts as a named output, so OutputReaderGone stays false even
        // though the error is a closed pipe.
        EXPECT_FALSE(list.OutputReaderGone());
    }
    for (int format : {kFormatTabDelimited, kFormatComma}) {
        ErrorLog::Codes().clear();
        KernelHandle read, write;
        ASSERT_TRUE(CreatePipe(read.Put(), write.Put(), nullptr, 0));
        // The read end is closed before anything is written. As standard output, the failure goes
        // unreported, but OutputError and OutputReaderGone still record it.
        read.reset();  // nobody reads: every write fails
        HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, write.get());
        bool ok = list.SaveAllRows(L"", format);
        SetStdHandle(STD_OUTPUT_HANDLE, saved);
        write.reset();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(ErrorLog::Codes().empty()) << "format " << format;
        EXPECT_TRUE(IsClosedPipeError(list.OutputError())) << list.OutputError();
        EXPECT_TRUE(list.OutputReaderGone());
    }
}

// A stream writes every row as it comes, with every text made afresh: the very bytes of
// a report of the stored rows, in every plain format, with or without the caption line.
TEST_F(ReportTest, AStreamWritesWhatASaveWrites) {
    // All sixteen columns are shown. Sizes are multiplied by 100,000 on every fifth row, times are
    // 0 on every eleventh, and a context byte outside ASCII is included, so many ways of
    // formatting are covered.
    ShowOnly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    options.FileSizeUnit = 0;  // Automatic: sizes in several units
    ContentMatch match{};
    const char context[] = "found \xE9 here";
    // The context is copied without its terminator and relies on match being zero-initialized.
    std::memcpy(match.Context, context, sizeof(context) - 1);
    const wchar_t* names[] = {L"plain.txt", L"a,b.csv", L"say \"hi\"", L"\u4E2D\u03A9.dat", L"line\r\nbreak", L""};
    for (int i = 0; i < 1500; ++i) {
        match.Position = i * 7;
        RowInfo info{std::wstring(names[i % 6]) + std::to_wstring(i), L"C:\\Folder " + std::to_wstring(i % 37),
                     static_cast<uint64_t>(i) * 104729 * (i % 5 == 0 ? 100000 : 1),
                     i % 11 == 0 ? 0 : FileTimeOf(2000 + i % 27, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 59),
                     static_cast<uint32_t>(0x20 | (i % 8))};
        AddFile(list, info, i % 3 == 0 ? &match : nullptr);
    }
    for (bool captions : {false, true}) {
        options.AddExportHeaderLine = captions ? 1 : 0;
        for (int format : {kFormatText, kFormatTabDelimited, kFormatTabular, kFormatComma}) {
            const std::string saved = Save(format);
            // More than 100,000 bytes, so both the save and the stream write far past a single
            // small write.
            ASSERT_GT(saved.size(), 100000u);
            const std::wstring path = tree.Path(L"stream.txt");
            ASSERT_TRUE(list.BeginStream(path.c_str(), format));
            // The stored rows are streamed in stored order, the same order SaveAllRows uses, so
            // the bytes can be compared whole.
            for (int i = 0; i < list.StoredCount(); ++i) list.StreamRow(*list.StoredRow(i));
            EXPECT_TRUE(list.EndStream());
            EXPECT_TRUE(ReadFileBytes(path) == saved) << "format " << format;
        }
    }
    EXPECT_TRUE(ErrorLog::Codes().empty());
}

// A list whose export filter leaves out the rows named "skip…".
class FilteredList : public FileResultsList {
public:
    // A case-sensitive check of the first four characters: only names starting with exactly "skip"
    // are left out.
    bool ExportFilter(const RowHeader& row) override {
        return std::wcsncmp(static_cast<const FileRecord&>(row).Name, L"skip", 4) != 0;
    }
};

TEST_F(ReportTest, TheExportFilterLeavesRowsOut) {
    FilteredList filtered;
    filtered.Construct(nullptr, 0);
    for (int id = 0; id < kFileColumnCount; ++id) filtered.ColumnWidths()[id] = id == 0 ? 100 : 0;
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        // i % 7 < 3 keeps 3 of every 7 rows. The 98 rows of 14 full cycles give 42, and i = 98 and
        // 99 add two more, for 44 lines with only Filename shown.
        const bool kept = i % 7 < 3;
        AddFile(filtered, {(kept ? L"row " : L"skip ") + std::to_wstring(i)});
        if (kept) expected += "row " + std::to_string(i) + "\r\n";
    }
    const std::wstring path = tree.Path(L"filtered.csv");
    ASSERT_TRUE(filtered.SaveAllRows(path.c_str(), kFormatComma));
    EXPECT_TRUE(ReadFileBytes(path) == expected);
    EXPECT_TRUE(ErrorLog::Codes().empty());
}

TEST_F(ReportTest, SaveRowsFollowsTheView) {
    FakeView view(kFileColumnCount);
    FileResultsList shown;
    shown.Construct(&view, 1);
    shown.CreateColumns();
    for (int id = 0; id < kFileColumnCount; ++id) view.widths[id] = id == 0 ? 100 : 0;
    AddFile(shown, {L"first"});
    AddFile(shown, {L"second"});
    AddFile(shown, {L"third"});
    // Sorting Filename descending puts third, second, first in the view. SaveRows with false,
    // false writes them in that view order.
    shown.SortByColumn(0, false);  // the primary key was Filename ascending: now descending
    std::wstring path = tree.Path(L"view.txt");

    EXPECT_TRUE(shown.SaveRows(path.c_str(), kFormatTabDelimited, false, false));
    EXPECT_EQ(ReadFileBytes(path), Utf16Bytes(L"third\t\r\nsecond\t\r\nfirst\t\r\n", true));

    // With the selected-only arguments and no selection, the file is left with zero bytes.
    // Selecting items 2 and 0 then writes them in view order.
    EXPECT_TRUE(shown.SaveRows(path.c_str(), kFormatTabDelimited, true, true));  // nothing selected
    EXPECT_EQ(ReadFileBytes(path), "");
    view.items[2].state = kItemSelected;
    view.items[0].state = kItemSelected;
    EXPECT_TRUE(shown.SaveRows(path.c_str(), kFormatTabDelimited, true, true));
    EXPECT_EQ(ReadFileBytes(path), Utf16Bytes(L"third\t\r\nfirst\t\r\n", false));
}

// A code with no system text gives "Unknown Error".
TEST(ErrorText, SystemAndNetworkTexts) {
    EXPECT_EQ(GetErrorText(ERROR_FILE_NOT_FOUND).substr(0, 14), L"File not found");
    EXPECT_EQ(GetErrorText(0x7FFF1234), L"Unknown Error");
}

}  // namespace
