/*
 * Exercises the per-row behaviour of FileResultsList on rows built by AddFile: the text each
 * column Id gives, how content matches show in each encoding, how full paths are joined and
 * limited, renaming and removal checks against real files, which duplicate rows are shown and
 * coloured, and the link written into the name cell. Each test uses a fresh list without a view,
 * and the fixture's options are changed between calls to switch search modes and units.
 */
#include <gtest/gtest.h>

#include "ResultsFixtures.h"
#include "TempTree.h"

using namespace resultstest;
using testsupport::Narrow;

namespace {

class FileColumnsTest : public ::testing::Test {
protected:
    void SetUp() override { list.Construct(nullptr, 0); }
    // The scratch buffer lives only for this call, so the text is turned into the returned string
    // before the buffer goes out of scope.
    std::wstring Text(const FileRecord* row, int id) {
        wchar_t scratch[kScratchUnits];
        return list.ColumnText(*row, id, scratch);
    }

    SearchOptions options;
    FileResultsList list;
};

// Copies at most the size of the context field, so a long context is cut and then has no
// terminating zero; the unused bytes stay zero from the value initialisation.
ContentMatch MatchWith(const std::string& context, int64_t position, int utf16, int utf8) {
    ContentMatch m{};
    m.Position = position;
    std::memcpy(m.Context, context.data(), std::min(context.size(), sizeof(m.Context)));
    m.Utf16Flag = utf16;
    m.Utf8Flag = utf8;
    return m;
}

// AddFile takes name, folder, size, modified time, attributes, Duplicate Number and Duplicate
// Group, as columns 9 and 10 show.
TEST_F(FileColumnsTest, EveryColumnOfAHandBuiltRow) {
    const uint64_t when = FileTimeOf(2026, 3, 1, 12, 34, 56);
    ContentMatch match = MatchWith("needle", 1234567, 0, 0);
    FileRecord* row = AddFile(list, {L"Report.final.txt", L"C:\\Data\\Sub", 1536, when, 0x23, 4, 2}, &match);
    row->CreationTime = FileTimeOf(2025, 1, 2, 3, 4, 5);
    row->LastAccessTime = FileTimeOf(2026, 12, 31, 23, 59, 59);
    row->EntryModifiedTime = FileTimeOf(2027, 7, 4, 0, 0, 1);
    wcscpy(row->ShortName, L"REPORT~1.TXT");
    row->OwnerIndex = list.Owners.Append(L"HOST\\alice");
    row->SizeOnDisk = 4096;
    options.SearchMode = kModeDuplicates;

    // Attributes 0x23 hold the archive, hidden and read-only bits and print as ARH; times print as
    // month/day/year with a 12-hour clock; Ids 16 and -1 lie outside the columns and give empty
    // text.
    const std::vector<std::pair<int, std::wstring>> expected = {
        {0, L"Report.final.txt"},
        {1, L"C:\\Data\\Sub"},
        {2, L"1,536"},
        {3, L"3/1/2026 12:34:56 PM"},
        {4, L"1/2/2025 3:04:05 AM"},
        {5, L"12/31/2026 11:59:59 PM"},
        {6, L"7/4/2027 12:00:01 AM"},
        {7, L"ARH"},
        {8, L"txt"},
        {9, L"4"},
        {10, L"2"},
        {11, L"1,234,567"},
        {13, L"REPORT~1.TXT"},
        {14, L"HOST\\alice"},
        {15, L"4,096"},
        {16, L""},
        {-1, L""},
    };
    for (const auto& [id, text] : expected) EXPECT_EQ(Text(row, id), text) << "column " << id;

    // In this unit 1536 bytes (1.5 KB) show as 2 KB, and 4096 as 4 KB.
    options.FileSizeUnit = 2;
    EXPECT_EQ(Text(row, 2), L"2 KB");
    EXPECT_EQ(Text(row, 15), L"4 KB");
    options.FileSizeUnit = 5;
    EXPECT_EQ(Text(row, 2), L"2 KB");
}

TEST_F(FileColumnsTest, ExtensionAndEmptyTexts) {
    // The extension is what follows the last dot: a leading dot still counts, a trailing dot gives
    // nothing, and a name with no dot gives nothing however long.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"README", L""}, {L".profile", L"profile"}, {L"archive.tar.gz", L"gz"}, {L"trailing.", L""},
        {L"a.b", L"b"}, {L"seven.x", L"x"}, {L"eight.xy", L"xy"}, {L"sixteen_chars.ab", L"ab"},
        {L"dot.in.first.block_then_a_long_tail_without_one", L"block_then_a_long_tail_without_one"},
        {L"no_dot_in_a_name_longer_than_sixteen", L""}, {std::wstring(250, L'n') + L".last", L"last"}};
    for (const auto& [name, extension] : cases) {
        FileRecord* row = AddFile(list, {name});
        EXPECT_EQ(Text(row, 8), extension) << Narrow(name);
    }
    // A name that was longer before a rename keeps its old tail after the terminator.
    FileRecord* renamed = AddFile(list, {L"report"});
    // Characters after the name's terminating zero are not searched, so the old ".txt" gives no
    // extension.
    wcscpy(renamed->Name + 7, L"old.txt");
    EXPECT_EQ(Text(renamed, 8), L"");
    // No match, no owner, zero times: empty texts.
    FileRecord* row = AddFile(list, {L"plain.bin"});
    // Ids 3 to 6 are the four times, 11 and 12 need a content match, and 14 needs an owner.
    for (int id : {3, 4, 5, 6, 11, 12, 14}) EXPECT_EQ(Text(row, id), L"") << "column " << id;
}

// Numbers 7 and 3 show only in modes 2 and 5; modes 1, 3 and 4 leave both columns empty.
TEST_F(FileColumnsTest, DuplicateColumnsOnlyInDuplicateModes) {
    FileRecord* row = AddFile(list, {L"a.txt", L"C:\\Data", 10, 0, 0x20, 7, 3});
    for (int mode : {1, 3, 4}) {
        options.SearchMode = mode;
        EXPECT_EQ(Text(row, 9), L"") << mode;
        EXPECT_EQ(Text(row, 10), L"") << mode;
    }
    for (int mode : {2, 5}) {
        options.SearchMode = mode;
        EXPECT_EQ(Text(row, 9), L"7") << mode;
        EXPECT_EQ(Text(row, 10), L"3") << mode;
    }
    row->DuplicateSet = -12;
    EXPECT_EQ(Text(row, 9), L"-12");  // plain decimal, signed, never grouped
    row->DuplicateSet = 123456;
    EXPECT_EQ(Text(row, 9), L"123456");
}

TEST_F(FileColumnsTest, FileContentInEveryEncoding) {
    // ANSI: bytes of 128 and more through code page 1252, controls and zeros as ".".
    std::string ansi = "Caf\xE9\x01\tend";
    ContentMatch a = MatchWith(ansi, 0, 0, 0);
    FileRecord* row = AddFile(list, {L"a.txt"}, &a);
    // The context is 128 bytes here: 9 are given and 119 zeros follow, each shown as a dot, like
    // the 01 and tab bytes.
    std::wstring expected = L"Caf\u00E9..end" + std::wstring(128 - 9, L'.');
    EXPECT_EQ(Text(row, 12), expected);

    // UTF-16: 64 units, below 32 as ".".
    std::string wide("H\0i\0\n\0\xA9\x03", 8);
    // 8 bytes give 4 units: H, i, a newline shown as a dot, and U+03A9; the remaining 60 of the 64
    // units are zero and shown as dots.
    ContentMatch u = MatchWith(wide, 0, 1, 0);
    row = AddFile(list, {L"u.txt"}, &u);
    EXPECT_EQ(Text(row, 12), L"Hi.\u03A9" + std::wstring(60, L'.'));

    // UTF-8 wins over UTF-16: decoded up to the first zero byte, controls kept.
    std::string utf8 = "z\xC3\xA9ro\nline";
    // é is the two bytes C3 A9 and decodes to one character, while the newline is kept as it is.
    ContentMatch e = MatchWith(utf8, 0, 1, 1);
    row = AddFile(list, {L"e.txt"}, &e);
    EXPECT_EQ(Text(row, 12), L"z\u00E9ro\nline");

    // Binary mode shows the 128 context bytes as hexadecimal pairs.
    options.FileContains = 2;
    std::wstring hex = Text(row, 12);
    // 128 bytes as two digits each, with single spaces between: 128 × 3 − 1 = 383 characters.
    EXPECT_EQ(hex.size(), 383u);
    EXPECT_EQ(hex.substr(0, 20), L"7A C3 A9 72 6F 0A 6C");
    EXPECT_EQ(hex.substr(hex.size() - 5), L"00 00");
}

// A full path must fit MAX_PATH (260) with its terminating zero, so 259 characters is the longest;
// a longer one leaves the buffer empty and returns false.
TEST_F(FileColumnsTest, FullPathJoinsAndGivesUpAt260) {
    wchar_t path[kPathCapacity];
    FileRecord* row = AddFile(list, {L"a.txt", L"C:\\"});
    EXPECT_TRUE(list.FullPath(*row, path));
    EXPECT_STREQ(path, L"C:\\a.txt");
    row = AddFile(list, {L"b.txt", L"C:\\Data"});
    EXPECT_TRUE(list.FullPath(*row, path));
    EXPECT_STREQ(path, L"C:\\Data\\b.txt");

    std::wstring folder = L"C:\\" + std::wstring(250, L'f');  // 253 characters
    row = AddFile(list, {L"12345", folder});                 // 253 + 1 + 5 = 259: fits
    EXPECT_TRUE(list.FullPath(*row, path));
    EXPECT_EQ(std::wcslen(path), 259u);
    row = AddFile(list, {L"123456", folder});                // 260: empty
    EXPECT_FALSE(list.FullPath(*row, path));
    EXPECT_STREQ(path, L"");
    // Rename meets the same limit, so an overlong path fails with ERROR_FILENAME_EXCED_RANGE and
    // the name stays.
    EXPECT_EQ(list.Rename(*row, L"x"), static_cast<unsigned long>(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_STREQ(row->Name, L"123456");
    // Whether that file still exists cannot be told: the row is not taken for removed.
    list.RefreshRemoved(*row);
    EXPECT_EQ(row->Removed, 0);

    // A folder that already ends in a backslash gets none added, so its limit is one
    // character of name further: 15 + 244 = 259 fits, 15 + 245 does not.
    const std::wstring share = L"\\\\server\\share\\";
    ASSERT_EQ(share.size(), 15u);
    row = AddFile(list, {std::wstring(244, L'n'), share});
    EXPECT_TRUE(list.FullPath(*row, path));
    EXPECT_EQ(std::wstring(path), share + std::wstring(244, L'n'));
    row = AddFile(list, {std::wstring(245, L'n'), share});
    EXPECT_FALSE(list.FullPath(*row, path));
    EXPECT_STREQ(path, L"");
    // The same name under the folder without its backslash takes one more character.
    row = AddFile(list, {std::wstring(244, L'n'), share.substr(0, 14)});
    EXPECT_TRUE(list.FullPath(*row, path));
    EXPECT_EQ(std::wstring(path), share + std::wstring(244, L'n'));
    row = AddFile(list, {std::wstring(245, L'n'), share.substr(0, 14)});
    EXPECT_FALSE(list.FullPath(*row, path));
}

TEST_F(FileColumnsTest, RenameAndRefreshRemoved) {
    // Works on real files in a temporary folder, so both the rename and the removal check act on
    // the file system.
    testsupport::TempTree tree({{L"old.txt", "x"}, {L"taken.txt", "y"}});
    FileRecord* row = AddFile(list, {L"old.txt", tree.Root()});
    EXPECT_EQ(list.Rename(*row, L"new.txt"), 0u);
    EXPECT_STREQ(row->Name, L"new.txt");
    EXPECT_EQ(tree.Read(L"new.txt"), "x");

    EXPECT_NE(list.Rename(*row, L"taken.txt"), 0u);  // the target exists: the row stays
    EXPECT_STREQ(row->Name, L"new.txt");
    EXPECT_EQ(tree.Read(L"taken.txt"), "y");
    // A name the file system would misread or put elsewhere is refused before any move.
    for (const wchar_t* name : {L"sub\\x.txt", L"x.", L"con.txt", L"x:y"}) {
        EXPECT_EQ(list.Rename(*row, name), static_cast<unsigned long>(ERROR_INVALID_NAME));
        EXPECT_STREQ(row->Name, L"new.txt");
    }
    EXPECT_EQ(tree.Read(L"new.txt"), "x");

    list.RefreshRemoved(*row);
    EXPECT_EQ(row->Removed, 0);
    EXPECT_TRUE(list.IsShown(*row, 0));
    // Once the file is gone, RefreshRemoved marks the row, and IsShown then hides it.
    DeleteFileW(tree.Path(L"new.txt").c_str());
    list.RefreshRemoved(*row);
    EXPECT_EQ(row->Removed, 1);
    EXPECT_FALSE(list.IsShown(*row, 0));
}

// All three rows share Duplicate Number 1 with groups 1, 2 and 3; with ShowDuplicateFiles at 2 in
// duplicates mode, the row with group 1 is hidden.
TEST_F(FileColumnsTest, OnlyDuplicatesViewHidesTheFirstOfEachGroup) {
    FileRecord* rows[3];
    for (int i = 0; i < 3; ++i) rows[i] = AddFile(list, {L"f" + std::to_wstring(i), L"C:\\D", 5, 0, 0x20, 1, i + 1});
    options.SearchMode = kModeDuplicates;
    options.ShowDuplicateFiles = 2;
    EXPECT_FALSE(list.IsShown(*rows[0], 0));
    EXPECT_TRUE(list.IsShown(*rows[1], 1));
    EXPECT_TRUE(list.IsShown(*rows[2], 2));
    options.ShowDuplicateFiles = 1;
    EXPECT_TRUE(list.IsShown(*rows[0], 0));
    options.ShowDuplicateFiles = 2;
    options.SearchMode = kModeDuplicateNames;  // the rule belongs to Duplicates Search only
    EXPECT_TRUE(list.IsShown(*rows[0], 0));
}

TEST_F(FileColumnsTest, DuplicateColours) {
    // Numbers 0 and 64 get the same grey, RGB(207, 207, 207).
    const std::vector<std::pair<int, COLORREF>> cases = {
        {1, RGB(255, 255, 243)}, {2, RGB(255, 243, 255)}, {4, RGB(243, 255, 255)}, {7, RGB(243, 243, 243)},
        {9, RGB(255, 255, 219)}, {56, RGB(231, 231, 231)}, {8, RGB(255, 255, 231)}, {0, RGB(207, 207, 207)}, {64, RGB(207, 207, 207)}};
    for (const auto& [group, colour] : cases) EXPECT_EQ(DuplicateColour(group), colour) << group;

    FileRecord* row = AddFile(list, {L"a", L"C:\\", 1, 0, 0x20, 9, 1});
    uint32_t colour = 0;
    options.SearchMode = kModeStandard;
    // Standard mode gives no row colour; a duplicate mode gives the colour for number 9.
    EXPECT_FALSE(list.RowColour(*row, colour));
    options.SearchMode = kModeDuplicateNames;
    EXPECT_TRUE(list.RowColour(*row, colour));
    EXPECT_EQ(colour, RGB(255, 255, 219));
    uint32_t text = 5, background = 5;
    list.RowDrawColours(*row, text, background);
    // Text drawn on a coloured row is black (0).
    EXPECT_EQ(text, 0u);
    EXPECT_EQ(background, RGB(255, 255, 219));
    CellStyle style;
    list.CellStyleOf(5, 0, *row, style);
    EXPECT_EQ(style.Background, RGB(255, 255, 219));
    // With marking off no row colour is given, and a cell falls back to white 0xFFFFFF.
    options.MarkDuplicateFiles = 0;
    EXPECT_FALSE(list.RowColour(*row, colour));
    list.CellStyleOf(5, 0, *row, style);
    EXPECT_EQ(style.Background, 0xFFFFFFu);
}

TEST_F(FileColumnsTest, LinkCellOnlyForTheNameColumn) {
    FileRecord* row = AddFile(list, {L"a&b.txt", L"C:\\My Files"});
    wchar_t cell[kScratchUnits];
    wcscpy(cell, L"a&amp;b.txt");
    list.LinkCell(cell, *row, 0);
    // The path is escaped for the attribute it stands in; the browser decodes it again.
    EXPECT_STREQ(cell, L"<a href=\"file:///C:\\My Files\\a&amp;b.txt\" target=\"link1\">a&amp;b.txt</a>");
    wcscpy(cell, L"a&amp;b.txt");
    list.LinkCell(cell, *row, 1);
    EXPECT_STREQ(cell, L"a&amp;b.txt");

    // A text of 3,996 units is left as it is, while one a unit shorter is wrapped in its link; the
    // limit for wrapping lies between these two lengths.
    std::wstring longText(3996, L'x');
    wcscpy(cell, longText.c_str());
    list.LinkCell(cell, *row, 0);
    EXPECT_EQ(std::wstring(cell), longText);
    longText.pop_back();
    wcscpy(cell, longText.c_str());
    list.LinkCell(cell, *row, 0);
    EXPECT_EQ(std::wcsncmp(cell, L"<a href=", 8), 0);
}

// Rows in the same folder share one folder entry: C:\One is index 0 for both a and c, so three
// rows store two folders. Only the row given a match gets ContentIndex 0; the others hold -1.
TEST_F(FileColumnsTest, AddEntrySharesFoldersAndKeepsMatches) {
    ContentMatch match = MatchWith("abc", 42, 0, 0);
    AddFile(list, {L"a", L"C:\\One"});
    AddFile(list, {L"b", L"C:\\Two"}, &match);
    FileRecord* c = AddFile(list, {L"c", L"C:\\One"});
    EXPECT_EQ(list.Folders.Count(), 2);
    EXPECT_EQ(c->FolderIndex, 0);
    EXPECT_EQ(list.FileRow(1)->ContentIndex, 0);
    EXPECT_EQ(list.FileRow(0)->ContentIndex, -1);
    EXPECT_EQ(list.ContentMatches.size(), 1u);
    EXPECT_EQ(list.FileRow(0)->Removed, 0);
    // A new row starts with IconIndex -1 and DuplicateIndex 0.
    EXPECT_EQ(list.FileRow(0)->IconIndex, -1);
    EXPECT_EQ(list.FileRow(0)->DuplicateIndex, 0);
}

}  // namespace
