// The pieces of the row operations that need no window: the names a rename accepts, the
// Explorer file list's bytes, the duplicate guard, which rows Open picks, and the lines of
// Copy Full Filenames Path.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "results/FileTransfer.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

void AppendText(std::vector<uint8_t>& bytes, const std::wstring& text) {
    for (wchar_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
}

}  // namespace

TEST(FileTransfer, RenameAcceptsOnlyNamesTheFileSystemKeepsAsWritten) {
    struct Case {
        const wchar_t* name;
        bool accepted;
    };
    const Case cases[] = {
        {L"new.txt", true},     {L"no extension", true}, {L".hidden", true},  {L"a..b", true},
        {L"COM10.txt", true},   {L"console.txt", true},  {L"nul1", true},     {L"Ünïcødé €.txt", true},
        {L"", false},           {L".", false},           {L"..", false},      {L"x.", false},
        {L"x ", false},         {L"sub\\x.txt", false},  {L"..\\x", false},   {L"a/b", false},
        {L"x:stream", false},   {L"a*b", false},         {L"a?b", false},     {L"a\"b", false},
        {L"a<b", false},        {L"a>b", false},         {L"a|b", false},     {L"tab\there", false},
        {L"CON", false},        {L"con.txt", false},     {L"Prn.log", false}, {L"aux", false},
        {L"NUL.tar.gz", false}, {L"com1", false},        {L"LPT9.txt", false}, {L"con .txt", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAcceptableFileName(c.name), c.accepted) << testing::PrintToString(std::wstring(c.name));
    EXPECT_FALSE(IsAcceptableFileName(nullptr));
}

TEST(FileTransfer, FileDropBlockByteForByte) {
    std::vector<uint8_t> expected = Bytes({20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    AppendText(expected, L"C:\\a b,c.txt");
    AppendText(expected, std::wstring(1, L'\0'));
    AppendText(expected, L"Z:\\€");
    AppendText(expected, std::wstring(2, L'\0'));
    // An empty path (a row whose path cannot be built) is left out, not a list end.
    EXPECT_EQ(BuildFileDropBlock({L"C:\\a b,c.txt", L"", L"Z:\\€"}), expected);
}

TEST(FileTransfer, FileDropBlockEdges) {
    // No paths: the header and the list's one terminating zero.
    EXPECT_EQ(BuildFileDropBlock({}).size(), 22u);
    EXPECT_EQ(BuildFileDropBlock({L"", L""}).size(), 22u);

    // A path of 259 characters (the longest a row has) and thousands of rows.
    std::wstring longest = L"C:\\" + std::wstring(256, L'x');
    std::vector<std::wstring> many(5000, longest);
    many[2500] = L"";
    std::vector<uint8_t> block = BuildFileDropBlock(many);
    ASSERT_EQ(block.size(), 20u + (4999u * 260u + 1u) * 2u);
    size_t at = 20, count = 0;
    while (true) {
        std::wstring path;
        for (; block[at] | block[at + 1]; at += 2) path += static_cast<wchar_t>(block[at] | (block[at + 1] << 8));
        at += 2;
        if (path.empty()) break;
        ASSERT_EQ(path, longest);
        ++count;
    }
    EXPECT_EQ(count, 4999u);
    EXPECT_EQ(at, block.size());
}

TEST(FileTransfer, DuplicateGuardFindsTheFirstGroupWithEveryCopySelected) {
    struct Case {
        const char* name;
        std::vector<GuardRow> rows;
        int expected;
    };
    const Case cases[] = {
        {"nothing selected", {{1, false}, {1, false}}, -1},
        {"one copy left", {{1, true}, {1, false}, {2, false}, {2, true}}, -1},
        {"every copy of group 2", {{1, true}, {1, false}, {2, true}, {2, true}}, 2},
        {"a lone selected file", {{3, true}}, 0},
        {"empty list", {}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstRowWithoutSurvivingCopy(c.rows), c.expected) << c.name;
}

TEST(FileTransfer, OpenPicksTheTwentySelectedRowsNearestTheEnd) {
    std::vector<int> selected;
    for (int i = 0; i < 25; ++i) selected.push_back(i * 2);
    std::vector<int> picked = ItemsToOpen(selected);
    ASSERT_EQ(picked.size(), 20u);
    EXPECT_EQ(picked.front(), 48);
    EXPECT_EQ(picked.back(), 10);
    EXPECT_EQ(ItemsToOpen({3, 7}), (std::vector<int>{7, 3}));
    EXPECT_TRUE(ItemsToOpen({}).empty());
}

TEST(FileTransfer, FullPathLinesAreJoinedWithoutATrailingBreak) {
    EXPECT_EQ(JoinLines({L"c", L"b", L"a"}), L"c\r\nb\r\na");
    EXPECT_EQ(JoinLines({L"only"}), L"only");
    EXPECT_EQ(JoinLines({}), L"");
    // An empty first line (a path of 1,023 characters or more) adds no break of its own.
    EXPECT_EQ(JoinLines({L"", L"b"}), L"b");
}
