/*
 * Checks how FileResultsList orders rows. It covers CompareRows column by column, SortStoredRows
 * with a primary key and with command-line keys, AddCommandLineKey parsing, header clicks through
 * SortByColumn against FakeView, and SortIndices against chained CompareRows on 3000 random rows.
 * Rows are added directly with AddFile and no search is run.
 */
#include <gtest/gtest.h>

#include <random>

#include "ResultsFixtures.h"
#include "TempTree.h"

using namespace resultstest;

namespace {

class SortTest : public ::testing::Test {
protected:
    void SetUp() override { list.Construct(nullptr, 0); }
    std::vector<std::wstring> StoredNames() {
        std::vector<std::wstring> names;
        for (int i = 0; i < list.StoredCount(); ++i) names.push_back(list.FileRow(i)->Name);
        return names;
    }
    // key is a column id, optionally ORed with kSortDescending. The result is negative, zero or
    // positive like a three-way compare.
    int Compare(int key, int a, int b) { return list.CompareRows(key, *list.FileRow(a), *list.FileRow(b)); }

    SearchOptions options;
    FileResultsList list;
};

TEST_F(SortTest, TextColumnsFoldOnlyAsciiLetters) {
    // The rows take indices 0 to 6 in this order.
    for (const wchar_t* name : {L"apple", L"Apple", L"\u00E9", L"\u00C9", L"Z", L"ab", L"abc"}) AddFile(list, {name});
    EXPECT_EQ(Compare(0, 0, 1), 0);       // apple = Apple
    EXPECT_NE(Compare(0, 2, 3), 0);       // é ≠ É
    EXPECT_LT(Compare(0, 4, 2), 0);       // Z before é
    EXPECT_LT(Compare(0, 5, 6), 0);       // a prefix sorts first
    EXPECT_GT(Compare(kSortDescending, 5, 6), 0);
    EXPECT_LT(Compare(0, 5, 0), 0);       // "ab" before "apple"
}

TEST_F(SortTest, NumbersCompareStoredValuesTextsCompareShownTexts) {
    AddFile(list, {L"big.zip", L"C:\\", 2048, FileTimeOf(2020, 1, 1, 0, 0, 0)});
    AddFile(list, {L"small.AAA", L"C:\\", 900, FileTimeOf(2021, 1, 1, 0, 0, 0)});
    // Column 2 is Size.
    EXPECT_LT(Compare(2, 1, 0), 0);   // 900 before 2,048 although "2,048" < "900" as text
    EXPECT_LT(Compare(8, 1, 0), 0);   // Extension: "AAA" before "zip"
    EXPECT_LT(Compare(3, 0, 1), 0);   // times by the stored UTC values
    options.ShowTimeInGMT = 1;
    EXPECT_LT(Compare(3, 0, 1), 0);
    EXPECT_GT(Compare(3 | kSortDescending, 0, 1), 0);

    // The duplicate columns order by their numbers even when their texts are empty.
    list.FileRow(0)->DuplicateSet = 2, list.FileRow(0)->DuplicateIndex = 1;
    list.FileRow(1)->DuplicateSet = 1, list.FileRow(1)->DuplicateIndex = 1;
    // Column 9 compares DuplicateSet: 2 against 1.
    EXPECT_GT(Compare(9, 0, 1), 0);
    EXPECT_GT(Compare(10, 0, 1), 0);  // equal index: ties broken by the number
    list.FileRow(1)->DuplicateIndex = 2;
    EXPECT_LT(Compare(10, 0, 1), 0);
}

TEST_F(SortTest, SortStoredRowsByKeysAndByThePrimaryKey) {
    AddFile(list, {L"b", L"C:\\", 10});
    AddFile(list, {L"a", L"C:\\", 30});
    AddFile(list, {L"C", L"C:\\", 10});
    AddFile(list, {L"d", L"C:\\", 20});
    // Size descending puts a (30) first and d (20) second. b and C tie at 10, so their order is
    // not checked.
    list.SetPrimaryKey(2 | kSortDescending);
    list.SortStoredRows();
    EXPECT_EQ(StoredNames()[0], L"a");
    EXPECT_EQ(StoredNames()[1], L"d");

    // Size ascending, then Filename descending. b and C tie at 10, and with ASCII folding "c"
    // sorts after "b", so descending puts C first. The result follows these keys, not the
    // descending primary key set above.
    list.AddCommandLineKey(L"Size");
    list.AddCommandLineKey(L"~Filename");
    list.SortStoredRows();
    EXPECT_EQ(StoredNames(), (std::vector<std::wstring>{L"C", L"b", L"d", L"a"}));
}

TEST_F(SortTest, CommandLineKeyForms) {
    // Display order: Size, Filename, then the rest by Id; Folder hidden.
    auto& widths = list.ColumnWidths();
    auto& positions = list.ColumnPositions();
    positions[2] = 0, positions[0] = 1;
    widths[1] = 0;
    // Each expected key is a column id, with kSortDescending added for a leading ~. An argument
    // that is not recognised gives 0, the same as Filename.
    const std::vector<std::pair<std::wstring, int>> cases = {
        {L"0", 2},
        {L"1", 0},
        {L"2", 3},                       // the third visible column: Folder is hidden
        {L"~2", 3 | kSortDescending},
        {L"99", 0},                      // two digits, out of range
        {L"123", 0},                     // three characters: no number, no caption
        {L"Size", 2},
        {L"size", 2},
        {L"~Modified Time", 3 | kSortDescending},
        {L"~Modified", 6 | kSortDescending},
        {L"Time", 6},
        {L"size on", 15},
        {L"SIZE ON DISK", 15},
        {L"Duplicate", 10},
        {L"nothing like it", 0},
        {L"", 15},                       // contained in every caption: the highest Id
    };
    for (const auto& [argument, key] : cases) {
        // A fresh list per case, so keys from earlier cases don't pile up.
        FileResultsList fresh;
        fresh.Construct(nullptr, 0);
        // The same widths and positions give the same display order for the numeric forms.
        fresh.ColumnWidths() = widths;
        fresh.ColumnPositions() = positions;
        fresh.AddCommandLineKey(argument.c_str());
        // Every argument, recognised or not, adds exactly one key.
        ASSERT_EQ(fresh.CommandLineKeys().size(), 1u);
        EXPECT_EQ(fresh.CommandLineKeys()[0], key) << testsupport::Narrow(argument);
    }
    // Forty additions are capped at 32 keys.
    for (int i = 0; i < 40; ++i) list.AddCommandLineKey(L"1");
    EXPECT_EQ(list.CommandLineKeys().size(), 32u);
}

TEST_F(SortTest, HeaderClicksAndSecondaryKeys) {
    FakeView view(kFileColumnCount);
    FileResultsList shown;
    shown.Construct(&view, 1);
    shown.CreateColumns();
    // Three files share size 5 (b, c, A2), so the secondary key decides their order.
    const std::vector<std::pair<std::wstring, uint64_t>> files = {
        {L"b", 5}, {L"a", 7}, {L"c", 5}, {L"A2", 5}, {L"e", 1}};
    for (const auto& [name, size] : files) AddFile(shown, {name, L"C:\\", size});
    auto names = [&] {
        std::vector<std::wstring> out;
        for (const auto& item : view.items) out.push_back(shown.FileRow(item.row)->Name);
        return out;
    };
    ASSERT_EQ(view.items.size(), 5u);

    // A plain click on a new column makes it the ascending primary key with header image 0. Image
    // 1 marks descending, as checked further down.
    shown.SortByColumn(2, false);
    EXPECT_EQ(shown.PrimaryKey(), 2);
    EXPECT_EQ(view.images[2], 0);
    EXPECT_EQ(names()[0], L"e");
    EXPECT_EQ(names()[4], L"a");

    // With the second argument true, the column becomes a secondary key. A2, b and c tie on size
    // and go by folded name.
    shown.SortByColumn(0, true);  // ties by name, ascending
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"e", L"A2", L"b", L"c", L"a"}));
    // Clicking the same secondary column again flips it to descending.
    shown.SortByColumn(0, true);  // the same column again: descending
    EXPECT_EQ(shown.SecondaryKeys(), std::vector<int>{kSortDescending});
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"e", L"c", L"b", L"A2", L"a"}));
    EXPECT_EQ(view.images[0], -1);  // secondary keys show no arrow
    EXPECT_EQ(view.images[2], 0);

    shown.SortByColumn(2, false);  // plain click on the primary: reversed, secondaries gone
    EXPECT_EQ(shown.PrimaryKey(), 2 | kSortDescending);
    EXPECT_TRUE(shown.SecondaryKeys().empty());
    EXPECT_EQ(view.images[2], 1);
    EXPECT_EQ(names()[0], L"a");

    shown.SortByColumn(0, false);  // another column: ascending whatever came before
    EXPECT_EQ(shown.PrimaryKey(), 0);
    EXPECT_EQ(view.images[2], -1);
    EXPECT_EQ(view.images[0], 0);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"a", L"A2", L"b", L"c", L"e"}));

    // i % 16 == 0 maps to column 1, so twenty clicks cover columns 1 to 15, with some repeated.
    for (int i = 0; i < 20; ++i) shown.SortByColumn(i % 16 == 0 ? 1 : i % 16, true);
    EXPECT_EQ(shown.SecondaryKeys().size(), 16u);
}

// The precomputed sort must give exactly the order of CompareRows chained key by key.
TEST_F(SortTest, FastSortAgreesWithCompareRows) {
    // A fixed seed gives the same rows on every run.
    std::mt19937 random(7);
    const wchar_t* stems[] = {L"Report", L"report", L"Rep", L"\u00E9t\u00E9", L"zz", L"Report_2", L"a"};
    for (int i = 0; i < 3000; ++i) {
        std::wstring name = stems[random() % 7];
        if (random() % 2) name += std::to_wstring(random() % 20);
        // Repeated stems, two folders, sizes 0 to 4, three days and two attribute values produce
        // many ties, so later keys in each chain decide the order.
        AddFile(list, {name, i % 3 ? L"C:\\A" : L"C:\\b", random() % 5, FileTimeOf(2020, 1, 1 + random() % 3, 0, 0, 0),
                       random() % 2 ? 0x20u : 0x21u});
    }
    const std::vector<std::vector<int>> keySets = {
        {0}, {0 | kSortDescending, 2}, {2, 0}, {7, 3 | kSortDescending, 0}, {8 | kSortDescending}, {1, 2, 0}};
    for (const auto& keys : keySets) {
        std::vector<uint32_t> fast(list.StoredCount());
        for (size_t i = 0; i < fast.size(); ++i) fast[i] = static_cast<uint32_t>(i);
        std::vector<uint32_t> slow = fast;
        list.SortIndices(fast, keys);
        auto chained = [&](uint32_t a, uint32_t b) {
            for (int key : keys) {
                int r = list.CompareRows(key, *list.FileRow(a), *list.FileRow(b));
                if (r) return r;
            }
            return 0;
        };
        // std::sort is not stable, so positions are compared by chained equality rather than by
        // row index, and the fast order is also checked to never decrease.
        std::sort(slow.begin(), slow.end(), [&](uint32_t a, uint32_t b) { return chained(a, b) < 0; });
        for (size_t i = 0; i < fast.size(); ++i) {
            ASSERT_EQ(chained(fast[i], slow[i]), 0) << "position " << i;
            if (i) {
                ASSERT_LE(chained(fast[i - 1], fast[i]), 0) << "position " << i;
            }
        }
    }
}

}  // namespace
