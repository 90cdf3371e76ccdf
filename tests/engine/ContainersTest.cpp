/*
 * Checks three containers through their public calls. ListTokenizer splits a delimited list, trims
 * blanks, honours quotes and cuts each token to the caller's buffer. StringList appends, finds the
 * newest equal string, removes by index and clears; its answers are compared step by step with a
 * plain vector searched from the back. RecordArray grows when a record is set past its end,
 * zero-fills the records in between, and answers nullptr outside its count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ListTokenizer.h"
#include "base/StringList.h"
#include "engine/RecordArray.h"

namespace {

// Fills one buffer of the given capacity per call to Next and keeps each token until Next returns
// false. The capacity is passed through unchanged, so CutsToCapacity can check how tokens are cut.
std::vector<std::wstring> Tokens(const wchar_t* text, const wchar_t* delimiters, int capacity = 260) {
    std::vector<std::wstring> out;
    ListTokenizer tok(text, delimiters);
    std::vector<wchar_t> buf(capacity);
    while (tok.Next(buf.data(), capacity)) out.push_back(buf.data());
    return out;
}

using Ws = std::vector<std::wstring>;

}  // namespace

TEST(ListTokenizer, SplitsTrimsAndQuotes) {
    struct Case {
        const wchar_t* text;
        const wchar_t* delimiters;
        Ws expected;
    } cases[] = {
        {L"", L";,", {}},
        {L"a", L";,", {L"a"}},
        {L"  a b  ; c,d ", L";,", {L"a b", L"c", L"d"}},
        {L"a;;b", L";,", {L"a", L"", L"b"}},
        {L"a;", L";,", {L"a"}},                      // a trailing delimiter yields nothing
        {L";", L";,", {L""}},
        {L";;", L";,", {L"", L""}},
        {L"\"C:\\My, Folder\";D:\\", L";,", {L"C:\\My, Folder", L"D:\\"}},
        {L" \" x \" ,y", L";,", {L" x ", L"y"}},     // quoted text keeps its spaces
        {L"pre\"in\"post;z", L";,", {L"in", L"z"}},  // text outside the quotes is ignored
        {L"\"a;b", L";,", {L"\"a;b"}},               // unbalanced quote swallows the rest
        {L"x \"a,b", L";,", {L"x \"a,b"}},
        {L"\"a\"\"b\";c", L";,", {L"a", L"c"}},      // first open and first close only
        {L".TXT, bak log", L";, ", {L".TXT", L"", L"bak", L"log"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.text, c.delimiters), c.expected) << testing::PrintToString(std::wstring(c.text));
}

TEST(ListTokenizer, CutsToCapacity) {
    // A capacity of 4 holds three characters and the terminator. The rest of "abcdef" is dropped
    // rather than becoming a token of its own, so the next token is still "gh".
    EXPECT_EQ(Tokens(L"abcdef;gh", L";", 4), (Ws{L"abc", L"gh"}));
    EXPECT_EQ(Tokens(L"\"abcdef\";gh", L";", 4), (Ws{L"abc", L"gh"}));
    std::wstring longToken(300, L'x');
    auto t = Tokens((longToken + L";y").c_str(), L";,");
    ASSERT_EQ(t.size(), 2u);
    // The default capacity of 260 leaves room for 259 characters.
    EXPECT_EQ(t[0], std::wstring(259, L'x'));
    EXPECT_EQ(t[1], L"y");
}

TEST(StringList, AppendFindAndGrow) {
    StringList list(4, 2);  // tiny steps so the buffers are replaced often
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_STREQ(list.Text(0), L"");
    EXPECT_EQ(list.Find(L"a"), -1);
    // Append returns the new index even when the text is already present, so each digit is stored
    // ten times.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(list.Append(std::to_wstring(i % 10).c_str()), i);
    EXPECT_EQ(list.Count(), 100);
    EXPECT_STREQ(list.At(57), L"7");
    EXPECT_EQ(list.At(100), nullptr);
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.Find(L"3"), 93);  // newest first
    EXPECT_EQ(list.Find(L"x"), -1);
    // "4" is last stored at 94 and is found without being appended; "x" is absent, so it is
    // appended at 100.
    EXPECT_EQ(list.FindOrAppend(L"4"), 94);
    EXPECT_EQ(list.FindOrAppend(L"x"), 100);
    EXPECT_EQ(list.Find(L"X"), -1);  // exact comparison
    list.Append(L"");
    EXPECT_EQ(list.Find(L""), 101);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Append(L"again"), 0);
    EXPECT_STREQ(list.At(0), L"again");
}

TEST(StringList, RemoveAtKeepsOthersInOrder) {
    StringList list;
    for (const wchar_t* s : {L"one", L"two", L"three", L"four"}) list.Append(s);
    list.RemoveAt(1);
    // Index 7 is past the end: the count below stays 3.
    list.RemoveAt(7);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_STREQ(list.At(0), L"one");
    EXPECT_STREQ(list.At(1), L"three");
    EXPECT_STREQ(list.At(2), L"four");
    list.RemoveAt(2);
    EXPECT_EQ(list.Find(L"four"), -1);
    // Later strings moved down a place, so the new string takes index 2.
    EXPECT_EQ(list.Append(L"five"), 2);
    EXPECT_EQ(list.Find(L"three"), 1);
}

// Long lists are searched through a hash index: the answers must stay those of a search
// from the newest string back, through appends, removals and clearing.
TEST(StringList, LongListsFindTheNewestEqualString) {
    StringList list(16, 4);
    std::vector<std::wstring> mirror;
    auto reference = [&](const std::wstring& text) {
        for (int i = static_cast<int>(mirror.size()) - 1; i >= 0; --i)
            if (mirror[i] == text) return i;
        return -1;
    };
    uint32_t seed = 7;
    // A fixed-seed linear congruential generator keeps the run repeatable. Values below 3000 make
    // repeated strings common.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 3000; };
    for (int step = 0; step < 20000; ++step) {
        std::wstring text = L"C:\\folder\\" + std::to_wstring(next());
        switch (step % 7) {
            case 0:  // a plain append may repeat a string already present
                mirror.push_back(text);
                ASSERT_EQ(list.Append(text.c_str()), static_cast<int>(mirror.size()) - 1);
                break;
            case 1:
                // Removals happen only on steps where step % 700 == 1, about 29 times. Each one
                // shifts every later index down.
                if (!mirror.empty() && step % 700 == 1) {
                    int at = static_cast<int>(next() % mirror.size());
                    mirror.erase(mirror.begin() + at);
                    list.RemoveAt(at);
                }
                break;
            default: {
                int expected = reference(text);
                if (expected < 0) {
                    mirror.push_back(text);
                    expected = static_cast<int>(mirror.size()) - 1;
                }
                // FindOrAppend must return the newest equal index, or append the string when the
                // mirror has none.
                ASSERT_EQ(list.FindOrAppend(text.c_str()), expected) << step;
            }
        }
        if (step % 997 == 0) {
            ASSERT_EQ(list.Find(L"absent"), -1);
        }
    }
    ASSERT_EQ(list.Count(), static_cast<int>(mirror.size()));
    for (size_t i = 0; i < mirror.size(); i += 37) ASSERT_EQ(list.Find(mirror[i].c_str()), reference(mirror[i]));
    list.Clear();
    // After Clear no old string may be found through the index.
    EXPECT_EQ(list.Find(mirror[0].c_str()), -1);
    for (int i = 0; i < 100; ++i) list.Append(L"same");
    // A hundred equal strings share one bucket; the newest, 99, wins.
    EXPECT_EQ(list.Find(L"same"), 99);
}

TEST(RecordArray, SetGrowsAndLookupIsBounded) {
    struct Rec {
        int a;
        double b;
    };
    RecordArray<Rec> arr(3);
    EXPECT_EQ(arr.At(0), nullptr);
    // Setting index 5 in an empty array raises the count to 6.
    arr.Set(5, Rec{5, 0.5});
    ASSERT_EQ(arr.Count(), 6);
    EXPECT_EQ(arr.At(2)->a, 0);  // records in between are zero
    EXPECT_EQ(arr.At(5)->a, 5);
    EXPECT_EQ(arr.At(6), nullptr);
    EXPECT_EQ(arr.At(-1), nullptr);
    EXPECT_EQ(arr.Append(Rec{6, 1}), 6);
    int sum = 0;
    for (const Rec& r : arr) sum += r.a;
    // The zero records 0 to 4 add nothing: 5 + 6 = 11.
    EXPECT_EQ(sum, 11);
    arr.Clear();
    EXPECT_EQ(arr.Count(), 0);
}
