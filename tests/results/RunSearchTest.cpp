/*
 * Runs FileResultsList::RunSearch over a temporary tree of four files in two folders. It checks
 * stored rows, the folder and owner tables, content matches, sorted export, streamed output,
 * status texts, and a list shown in FakeView. Each test starts with options.BaseFolder set to the
 * tree root and a list built without a view.
 */
#include <gtest/gtest.h>

#include "ResultsFixtures.h"
#include "TempTree.h"
#include "results/ErrorBox.h"

using namespace resultstest;
using testsupport::ReadFileBytes;
using testsupport::TempTree;
using testsupport::Utf16Bytes;

namespace {

// Keeps each status text in the order it arrived.
struct StatusLog : StatusSink {
    std::vector<std::wstring> texts;
    void ShowStatus(const wchar_t* text) override { texts.push_back(text); }
};

class RunSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        wcscpy(options.BaseFolder, tree.Root().c_str());
        list.Construct(nullptr, 0);
        // Only Filename (0) and Extension (8) get a width, 100 each, and every other column gets
        // 0. The exported lines below carry those two texts.
        for (int id = 0; id < kFileColumnCount; ++id) list.ColumnWidths()[id] = id == 0 || id == 8 ? 100 : 0;
    }
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (int i = 0; i < list.StoredCount(); ++i) names.push_back(list.FileRow(i)->Name);
        return names;
    }

    // Two files sit in the root and two in sub. Only c.txt contains "needle".
    TempTree tree{{{L"b.txt", "bb"}, {L"a.log", "a"}, {L"sub\\c.txt", "needle here"}, {L"sub\\d.bin", ""}}};
    SearchOptions options;
    FileResultsList list;
};

TEST_F(RunSearchTest, RowsCarryFolderOwnerAndEntryTime) {
    list.RunSearch();
    std::vector<std::wstring> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.log", L"b.txt", L"c.txt", L"d.bin"}));
    EXPECT_EQ(list.Folders.Count(), 2);
    for (int i = 0; i < list.StoredCount(); ++i) {
        const FileRecord* row = list.FileRow(i);
        wchar_t path[kPathCapacity];
        ASSERT_TRUE(list.FullPath(*row, path));
        EXPECT_NE(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES) << testsupport::Narrow(path);
        EXPECT_GE(row->OwnerIndex, 0);  // owner lookup is on by default and works here
        EXPECT_NE(row->EntryModifiedTime, 0u);
    }
    EXPECT_LE(list.Owners.Count(), 1);  // one owner text, shared by every row

    // A second run starts the folder list afresh; owner texts are kept.
    options.RetrieveFileOwner = 0;
    options.RetrieveEntryModified = 0;
    // ResetRows comes before the second run so that the four rows are not added a second time.
    list.ResetRows();
    list.RunSearch();
    EXPECT_EQ(list.StoredCount(), 4);
    EXPECT_EQ(list.Folders.Count(), 2);
    EXPECT_EQ(list.FileRow(0)->OwnerIndex, -1);
    EXPECT_EQ(list.FileRow(0)->EntryModifiedTime, 0u);
    EXPECT_EQ(list.Owners.Count(), 1);
}

TEST_F(RunSearchTest, ContentMatchesAreKeptPerRow) {
    options.FileContains = 1;
    wcscpy(options.FileContainsText, L"needle");
    list.RunSearch();
    ASSERT_EQ(list.StoredCount(), 1);
    EXPECT_STREQ(list.FileRow(0)->Name, L"c.txt");
    ASSERT_EQ(list.ContentMatches.size(), 1u);
    wchar_t scratch[kScratchUnits];
    EXPECT_EQ(std::wstring(list.ColumnText(*list.FileRow(0), 11, scratch)), L"0");
    EXPECT_EQ(std::wstring(list.ColumnText(*list.FileRow(0), 12, scratch)).substr(0, 11), L"needle here");
}

TEST_F(RunSearchTest, UnattendedExportSortedAndStreamed) {
    TempTree outputs;  // outside the searched tree
    std::wstring out = outputs.Path(L"out.txt");
    wcscpy(options.FilesWildcard, L"*.txt;*.log");
    // Extension descending first, then "0", the first visible column in display order, here
    // Filename. That gives txt before log, and within txt b before c: b.txt, c.txt, a.log.
    list.AddCommandLineKey(L"~Extension");
    list.AddCommandLineKey(L"0");
    list.RunSearch();
    list.SortStoredRows();
    ASSERT_TRUE(list.SaveAllRows(out.c_str(), kFormatTabDelimited));
    EXPECT_EQ(ReadFileBytes(out), Utf16Bytes(L"b.txt\ttxt\t\r\nc.txt\ttxt\t\r\na.log\tlog\t\r\n", true));

    // Row by row: written in discovery order as the engine reports them, nothing kept.
    std::wstring streamed = outputs.Path(L"streamed.csv");
    list.ResetRows();
    // The stream must be open before RunSearch and closed after it. Rows go straight to the file
    // as they are found and none are stored.
    ASSERT_TRUE(list.BeginStream(streamed.c_str(), kFormatComma));
    list.RunSearch();
    list.EndStream();
    EXPECT_EQ(list.StoredCount(), 0);
    std::string bytes = ReadFileBytes(streamed);
    // Three line ends for the three files that match the wildcard still set from above.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3);
    EXPECT_NE(bytes.find("a.log,log\r\n"), std::string::npos);
}

TEST_F(RunSearchTest, StatusShowsEachFolderWithTheRowCount) {
    StatusLog status;
    list.SetStatusSink(&status);
    list.RunSearch();
    ASSERT_EQ(status.texts.size(), 2u);
    // The first status shows the row count before any row is added, and the second shows the
    // root's two files.
    EXPECT_EQ(status.texts[0], L"(0)  " + tree.Root());
    EXPECT_EQ(status.texts[1].substr(0, 5), L"(2)  ");
}

TEST_F(RunSearchTest, ViewShowsRowsAndRefreshSorts) {
    FakeView view(kFileColumnCount);
    FileResultsList shown;
    shown.Construct(&view, 1);
    shown.CreateColumns();
    // The sort is chosen before the search, and Refresh then orders the shown items by it. d.bin
    // (0 bytes) comes first and c.txt (11 bytes) last.
    shown.SortByColumn(2, false);  // Size ascending
    shown.RunSearch();
    EXPECT_EQ(view.items.size(), 4u);  // shown while the search ran
    shown.Refresh(true);
    std::vector<std::wstring> names;
    for (const auto& item : view.items) names.push_back(shown.FileRow(item.row)->Name);
    EXPECT_EQ(names.front(), L"d.bin");
    EXPECT_EQ(names.back(), L"c.txt");
    // After Refresh the first item is both selected and focused.
    EXPECT_EQ(view.items[0].state, kItemSelected | kItemFocused);
}

}  // namespace
