#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <random>

#include "ResultsFixtures.h"
#include "TempTree.h"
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
        for (int id = 0; id < kFileColumnCount; ++id) list.ColumnWidths()[id] = 0;
        for (size_t p = 0; p < ids.size(); ++p) {
            list.ColumnWidths()[ids[p]] = 100;
            list.ColumnPositions()[ids[p]] = static_cast<int16_t>(p);
        }
    }
    std::string Save(int format) {
        std::wstring path = tree.Path(L"out.txt");
        EXPECT_TRUE(list.SaveAllRows(path.c_str(), format));
        return ReadFileBytes(path);
    }

    SearchOptions options;
    FileResultsList list;
    TempTree tree;
};

const wchar_t kRule[] = L"==================================================\r\n";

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
    EXPECT_NE(bytes.find(Utf16Bytes(L"\r\nLast Accessed Time: \r\n")), std::string::npos);
}

TEST_F(ReportTest, TabDelimitedWithAndWithoutCaptions) {
    const std::wstring rows =
        L"a,b.txt\t1,536\ttxt\t\r\n"
        L"say \"hi\".txt\t0\ttxt\t\r\n"
        L"\u4E2D\u03A9\r\nx\t5\t\t\r\n";
    EXPECT_EQ(Save(kFormatTabDelimited), Utf16Bytes(rows, true));
    options.AddExportHeaderLine = 1;
    EXPECT_EQ(Save(kFormatTabDelimited), Utf16Bytes(L"Filename\tSize\tExtension\t\r\n" + rows, true));
}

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
    EXPECT_EQ(Save(kFormatComma).substr(0, first.size()), first);
    options.FileSizeUnit = 2;  // sizes with a unit word
    const std::string inKB = "3/1/2026 12:34:56 PM,,,3/1/2026 12:34:56 PM,4 KB,AR,1/2/2025 3:04:05 AM,2 KB,\r\n";
    EXPECT_EQ(Save(kFormatComma).substr(0, inKB.size()), inKB);
}

TEST_F(ReportTest, NoVisibleColumn) {
    ShowOnly({});
    options.AddExportHeaderLine = 1;
    EXPECT_EQ(Save(kFormatTabDelimited), Utf16Bytes(L"\r\n\r\n\r\n\r\n", true));
    EXPECT_EQ(Save(kFormatComma), "\r\n\r\n\r\n\r\n");
    std::wstring one = std::wstring(kRule) + kRule + L"\r\n";
    EXPECT_EQ(Save(kFormatText), Utf16Bytes(one + one + one, true));
}

TEST_F(ReportTest, AllRowsInStoredOrderHiddenOnesIncluded) {
    list.FileRow(1)->Removed = 1;  // hidden from a view, still exported
    list.AddCommandLineKey(L"~Size");
    list.SortStoredRows();
    EXPECT_EQ(Save(kFormatTabDelimited), Utf16Bytes(L"a,b.txt\t1,536\ttxt\t\r\n"
                                                    L"\u4E2D\u03A9\r\nx\t5\t\t\r\n"
                                                    L"say \"hi\".txt\t0\ttxt\t\r\n",
                                                    true));
}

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

TEST_F(ReportTest, StandardOutputThroughAPipeAndAFile) {
    HANDLE read, write;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 1 << 20));
    HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, write);
    bool ok = list.SaveAllRows(L"", kFormatComma);
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    CloseHandle(write);  // the writer leaves standard output open: close it here
    std::string got;
    char buffer[4096];
    DWORD n;
    while (ReadFile(read, buffer, sizeof(buffer), &n, nullptr) && n) got.append(buffer, n);
    CloseHandle(read);
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, "\"a,b.txt\",\"1,536\",txt\r\n\"say \"\"hi\"\".txt\",0,txt\r\n?O\r\nx,5,\r\n");

    std::wstring path = tree.Path(L"stdout.txt");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    SetStdHandle(STD_OUTPUT_HANDLE, file);
    ok = list.BeginStream(nullptr, kFormatTabDelimited);
    AddFile(list, {L"streamed", L"C:\\"});
    list.EndStream();
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    CloseHandle(file);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFileBytes(path), Utf16Bytes(L"streamed\t0\t\t\r\n", true));
    EXPECT_TRUE(ErrorLog::Codes().empty());
}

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
    AddFile(list, {L"three", L"C:\\"});  // stored again once the stream ended
    EXPECT_EQ(list.StoredCount(), stored + 1);

    // Columns shown after the stream began: later rows carry them all.
    options.AddExportHeaderLine = 0;
    ASSERT_TRUE(list.BeginStream(path.c_str(), kFormatComma));
    AddFile(list, {L"four", L"C:\\"});
    ShowOnly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    list.VisibleColumns();
    AddFile(list, {L"five", L"C:\\", 7});
    list.EndStream();
    EXPECT_EQ(ReadFileBytes(path), "four,\r\nfive,C:\\,7,,,,,A,,,,,,,,7\r\n");
}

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

TEST_F(ReportTest, WriteFailureIsReportedOnce) {
    // On the calling thread, then with the rows made and written on worker threads.
    for (int threads : {1, 2}) {
        if (threads > 1) {
            for (int i = 0; i < 3000; ++i) AddFile(list, {L"row " + std::to_wstring(i), L"C:\\X", 1});
        }
        list.SetWriterThreads(threads);
        ErrorLog::Codes().clear();
        HANDLE read, write;
        ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
        CloseHandle(read);  // nobody reads: every write fails
        HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, write);
        bool ok = list.SaveAllRows(L"", threads > 1 ? kFormatComma : kFormatTabDelimited);
        SetStdHandle(STD_OUTPUT_HANDLE, saved);
        CloseHandle(write);
        EXPECT_FALSE(ok);
        ASSERT_EQ(ErrorLog::Codes().size(), 1u) << threads << " threads";
        EXPECT_TRUE(ErrorLog::Codes()[0] == ERROR_NO_DATA || ErrorLog::Codes()[0] == ERROR_BROKEN_PIPE)
            << ErrorLog::Codes()[0];
    }
}

// The file list writes its comma-delimited rows itself; they must be the bytes of the
// shared row writer (each column's text as a field) for any rows, columns and preferences.
TEST_F(ReportTest, FileCommaRowsAreTheSharedWritersBytes) {
    std::mt19937_64 random(57);
    const uint64_t y1986 = FileTimeOf(1986, 1, 1, 0, 0, 0), y2040 = FileTimeOf(2040, 1, 1, 0, 0, 0);
    auto time = [&]() -> uint64_t {
        switch (random() % 6) {
            case 0: return 0;
            case 1: return random();                                   // mostly beyond the calendar
            case 2: return FileTimeOf(1985, 12, 31, 0, 0, 0) + random() % (2 * 864000000000ull);  // around 1986
            default: return y1986 + random() % (y2040 - y1986);
        }
    };
    const wchar_t* names[] = {L"plain.txt", L"a,b.txt", L"say \"hi\".txt", L"caf\u00E9, menu.pdf", L"\u4E2D\u03A9.dat",
                              L"line\r\nbreak", L"", L"del\x7F.bin"};
    ContentMatch match{};
    std::memcpy(match.Context, "found, here", 11);
    // Enough rows for the buffer to be written out in the middle of a row in every round.
    for (int i = 0; i < 9000; ++i) {
        std::wstring name = names[random() % 8];
        if (random() % 4 == 0) name += std::wstring(random() % 300, static_cast<wchar_t>(L"a,\"\u00E9 "[random() % 5]));
        name = name.substr(0, kPathCapacity - 1);
        static const uint64_t kEdges[] = {0, 9, 10, 99, 100, 999, 1000, 9999, 10000, 999999, 1000000,
                                          999999999999999999ull, 1000000000000000000ull, 9999999999999999999ull,
                                          10000000000000000000ull, UINT64_MAX};
        uint64_t size = random() % 3 == 0 ? kEdges[random() % 16] : random() >> (random() % 64);
        match.Position = static_cast<int64_t>(random() % 100000000);
        FileRecord* row = AddFile(list,
                                  {name, L"C:\\Folder" + std::wstring(random() % 2 ? L", " : L" ") + std::to_wstring(random() % 50),
                                   size, time(), static_cast<uint32_t>(random()), static_cast<int32_t>(random() % 20),
                                   static_cast<int32_t>(random() % 5)},
                                  random() % 4 == 0 ? &match : nullptr);
        // The times of a file are often the same value.
        row->CreationTime = random() % 2 ? row->LastWriteTime : time();
        row->LastAccessTime = random() % 2 ? row->LastWriteTime : time();
        row->EntryModifiedTime = random() % 2 ? row->CreationTime : time();
        row->SizeOnDisk = random() % 2 ? UINT64_MAX - random() % 3 : random() % 1000000;
        if (random() % 5 == 0) row->OwnerIndex = list.Owners.Append(random() % 2 ? L"HOST\\alice" : L"a, \"b\"");
    }
    auto write = [&](bool own, const wchar_t* file) {
        const std::wstring path = tree.Path(file);
        ReportTarget target;
        EXPECT_TRUE(target.Open(path.c_str()));
        const std::vector<int>& visible = list.VisibleColumns();
        target.PrepareScratch(kScratchUnits, visible.size());
        for (int i = 0; i < list.StoredCount(); ++i) {
            const RowHeader& row = *list.StoredRow(i);
            EXPECT_TRUE(own ? list.WriteRow(target, row, kFormatComma) : list.ResultsList::WriteRow(target, row, kFormatComma));
        }
        EXPECT_TRUE(target.Close());
        return ReadFileBytes(path);
    };
    std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int round = 0; round < 16; ++round) {
        // Every column in order first, then shuffled subsets.
        std::vector<int> ids = all;
        if (round > 0) {
            std::shuffle(ids.begin(), ids.end(), random);
            ids.resize(1 + random() % ids.size());
        }
        ShowOnly(ids);
        options.SearchMode = round % 3 == 0 ? kModeDuplicates : kModeStandard;
        const int units[] = {1, 1, 2, 3, 4, 5, 0, 9};
        options.FileSizeUnit = units[round % 8];
        options.ShowTimeInGMT = round % 5 == 0;
        const std::string own = write(true, L"own.csv");
        const std::string shared = write(false, L"shared.csv");
        ASSERT_GT(shared.size(), round == 0 ? 2 * ReportTarget::kBufferBytes : 6000u);
        size_t at = 0;
        while (at < own.size() && at < shared.size() && own[at] == shared[at]) ++at;
        ASSERT_TRUE(own == shared) << "round " << round << ": first difference at byte " << at << " of " << shared.size()
                                   << ": " << shared.substr(at > 40 ? at - 40 : 0, 80);
    }
}

// Rows made on worker threads and written chunk by chunk must give the very bytes of
// the single-threaded writer, in every plain format, with or without the caption line.
TEST_F(ReportTest, RowsMadeOnSeveralThreadsAreTheSameBytes) {
    ShowOnly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    options.FileSizeUnit = 0;  // Automatic: sizes in several units
    ContentMatch match{};
    const char context[] = "found \xE9 here";
    std::memcpy(match.Context, context, sizeof(context) - 1);
    const wchar_t* names[] = {L"plain.txt", L"a,b.csv", L"say \"hi\"", L"\u4E2D\u03A9.dat", L"line\r\nbreak", L""};
    // 5 chunks and a part: several turns per worker and a short last chunk.
    for (int i = 0; i < 5 * 1024 + 300; ++i) {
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
            list.SetWriterThreads(1);
            const std::string one = Save(format);
            ASSERT_GT(one.size(), 400000u);
            if (format == kFormatTabDelimited || format == kFormatComma) {
                // A stream makes every text of every row afresh: a report that writes a
                // text again by its key must give the same bytes.
                const std::wstring path = tree.Path(L"stream.txt");
                ASSERT_TRUE(list.BeginStream(path.c_str(), format));
                for (int i = 0; i < list.StoredCount(); ++i) list.StreamRow(*list.StoredRow(i));
                list.EndStream();
                EXPECT_TRUE(ReadFileBytes(path) == one) << "format " << format << " as a stream";
            }
            for (int threads : {2, 4}) {
                list.SetWriterThreads(threads);
                EXPECT_TRUE(Save(format) == one) << "format " << format << ", " << threads << " threads";
            }
        }
    }
    // Fewer rows than a chunk: the other workers find nothing to do.
    list.ResetRows();
    AddFile(list, {L"only, one", L"C:\\X", 5});
    list.SetWriterThreads(3);
    options.AddExportHeaderLine = 0;
    EXPECT_EQ(Save(kFormatComma), "\"only, one\",C:\\X,5,,,,,A,,,,,,,,5\r\n");
    EXPECT_TRUE(ErrorLog::Codes().empty());
}

// A list whose export filter leaves out the rows named "skip…".
class FilteredList : public FileResultsList {
public:
    bool ExportFilter(const RowHeader& row) override {
        return std::wcsncmp(static_cast<const FileRecord&>(row).Name, L"skip", 4) != 0;
    }
};

TEST_F(ReportTest, ReportsOfTwoThreadsAtOnce) {
    // The worker threads serve one report at a time; a report that finds them busy is
    // made on its own thread. Each report keeps its own bytes, again and again.
    struct Job {
        FileResultsList list;
        std::wstring path;
        std::string expected;
        bool same = true;
        static DWORD WINAPI Run(void* self) {
            Job& job = *static_cast<Job*>(self);
            ThreadTimeTexts times;  // this thread formats alongside another
            for (int round = 0; round < 6; ++round) {
                job.same = job.list.SaveAllRows(job.path.c_str(), kFormatComma) &&
                           ReadFileBytes(job.path) == job.expected && job.same;
            }
            return 0;
        }
    };
    Job jobs[2];
    for (int j = 0; j < 2; ++j) {
        Job& job = jobs[j];
        job.list.Construct(nullptr, 0);
        for (int i = 0; i < 5 * 1024 + 7; ++i)
            AddFile(job.list, {L"list " + std::to_wstring(j) + L" row " + std::to_wstring(i), L"C:\\X, Y", 1000u * i,
                               FileTimeOf(2020 + j, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60)});
        job.path = tree.Path(j == 0 ? L"first.csv" : L"second.csv");
        job.list.SetWriterThreads(1);
        ASSERT_TRUE(job.list.SaveAllRows(job.path.c_str(), kFormatComma));
        job.expected = ReadFileBytes(job.path);
        job.list.SetWriterThreads(2);
    }
    HANDLE threads[2];
    for (int j = 0; j < 2; ++j) threads[j] = CreateThread(nullptr, 0, &Job::Run, &jobs[j], 0, nullptr);
    WaitForMultipleObjects(2, threads, TRUE, INFINITE);
    for (int j = 0; j < 2; ++j) {
        CloseHandle(threads[j]);
        EXPECT_TRUE(jobs[j].same) << "report " << j;
    }
    EXPECT_TRUE(ErrorLog::Codes().empty());
}

TEST_F(ReportTest, ChunksWithoutRowsKeepTheirTurn) {
    // Whole chunks of rows left out (nothing to write, yet a turn to pass) between
    // chunks of rows and a short last chunk, on several threads: the rows kept, in order.
    FilteredList filtered;
    filtered.Construct(nullptr, 0);
    for (int id = 0; id < kFileColumnCount; ++id) filtered.ColumnWidths()[id] = id == 0 ? 100 : 0;
    std::string expected;
    for (int i = 0; i < 9 * 1024 + 17; ++i) {
        const bool kept = (i / 1024) % 3 == 1 || i >= 9 * 1024;
        const std::wstring name = (kept ? L"row " : L"skip ") + std::to_wstring(i);
        AddFile(filtered, {name});
        if (kept) expected += "row " + std::to_string(i) + "\r\n";
    }
    const std::wstring path = tree.Path(L"filtered.csv");
    for (int threads : {1, 2, 3, 4}) {
        filtered.SetWriterThreads(threads);
        ASSERT_TRUE(filtered.SaveAllRows(path.c_str(), kFormatComma)) << threads << " threads";
        EXPECT_TRUE(ReadFileBytes(path) == expected) << threads << " threads";
    }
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
    shown.SortByColumn(0, false);  // the primary key was Filename ascending: now descending
    std::wstring path = tree.Path(L"view.txt");

    EXPECT_TRUE(shown.SaveRows(path.c_str(), kFormatTabDelimited, false, false));
    EXPECT_EQ(ReadFileBytes(path), Utf16Bytes(L"third\t\r\nsecond\t\r\nfirst\t\r\n", true));

    EXPECT_TRUE(shown.SaveRows(path.c_str(), kFormatTabDelimited, true, true));  // nothing selected
    EXPECT_EQ(ReadFileBytes(path), "");
    view.items[2].state = kItemSelected;
    view.items[0].state = kItemSelected;
    EXPECT_TRUE(shown.SaveRows(path.c_str(), kFormatTabDelimited, true, true));
    EXPECT_EQ(ReadFileBytes(path), Utf16Bytes(L"third\t\r\nfirst\t\r\n", false));
}

TEST(ErrorText, SystemAndNetworkTexts) {
    EXPECT_EQ(GetErrorText(ERROR_FILE_NOT_FOUND).substr(0, 14), L"File not found");
    EXPECT_EQ(GetErrorText(0x7FFF1234), L"Unknown Error");
}

}  // namespace
