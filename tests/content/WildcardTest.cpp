// The whole-file wildcard search and SearchText.
#include "ContentFixture.h"
#include "engine/Wildcard.h"

#include <random>

TEST_F(ContentTest, WildcardInEveryDecoding) {
    const std::wstring text = L"Fatal error: disk";
    struct Case {
        const wchar_t* file;
        std::string bytes;
    };
    const Case cases[] = {
        {L"ansi.log", Cp1252(text)},
        {L"bom16.log", Utf16(text, true)},
        {L"raw16.log", Utf16(text)},  // a zero second byte after a non-zero first
        {L"bom8.log", Utf8(text, true)},
    };
    Use({kContainsWildcard, L"*err*or"});
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(c.file));
        tree.Add({c.file, c.bytes});
        ASSERT_TRUE(Test(c.file));
        EXPECT_TRUE(engine.LastMatchFromEntry);
        EXPECT_EQ(engine.LastMatch.Position, 6);  // a character index
        EXPECT_EQ(engine.LastMatch.Utf16Flag, 1);
        EXPECT_EQ(engine.LastMatch.Utf8Flag, 0);
        EXPECT_EQ(Context(), Padded(Utf16(L"error: disk")));
    }
    // Case never matters in this mode.
    Use({kContainsWildcard, L"FATAL?ERR", 1, false, 1, true});
    EXPECT_TRUE(Test(L"ansi.log"));
    EXPECT_EQ(engine.LastMatch.Position, 0);
    Use({kContainsWildcard, L"disk?"});
    EXPECT_FALSE(Test(L"ansi.log"));
}

TEST_F(ContentTest, WildcardDecodingRules) {
    // UTF-8 after its mark; without the mark the bytes are ANSI (Windows-1252).
    tree.Add({L"utf8.txt", Utf8(L"x \u00fcber y", true)});
    tree.Add({L"ansi.txt", Cp1252(L"x \u00fcber y")});
    tree.Add({L"mojibake.txt", Utf8(L"x \u00fcber y")});
    Use({kContainsWildcard, L"\u00fcber"});
    EXPECT_TRUE(Test(L"utf8.txt"));
    EXPECT_EQ(engine.LastMatch.Position, 2);
    EXPECT_TRUE(Test(L"ansi.txt"));
    EXPECT_FALSE(Test(L"mojibake.txt"));

    // The text ends at the first zero: nothing after it is searched.
    tree.Add({L"zero.txt", std::string("abc\0error", 9)});
    tree.Add({L"zero16.txt", Utf16(std::wstring(L"abc\0error", 9), true)});
    Use({kContainsWildcard, L"error"});
    EXPECT_FALSE(Test(L"zero.txt"));
    EXPECT_FALSE(Test(L"zero16.txt"));
    Use({kContainsWildcard, L"ab"});
    EXPECT_TRUE(Test(L"zero.txt"));

    // An empty file has no character to start at; a lone star needs one.
    tree.Add({L"empty.txt", ""});
    Use({kContainsWildcard, L"*"});
    EXPECT_FALSE(Test(L"empty.txt"));
    EXPECT_TRUE(Test(L"zero.txt"));

    // Multiple values: And needs each somewhere in the text, however far apart.
    tree.Add({L"far.txt", "alpha" + std::string(50000, ' ') + "omega"});
    Use({kContainsWildcard, L"alpha, omega", 1, true, 2});
    EXPECT_TRUE(Test(L"far.txt"));
    EXPECT_EQ(engine.LastMatch.Position, 50005);
    Use({kContainsWildcard, L"alpha, delta", 1, true, 2});
    EXPECT_FALSE(Test(L"far.txt"));
    Use({kContainsWildcard, L"delta, omega", 1, true, 1});
    EXPECT_TRUE(Test(L"far.txt"));
}

TEST_F(ContentTest, WildcardReadsOnlyTheFirst64MiB) {
    std::string data(kWildcardFileLimit + 4096, 'a');
    data.replace(100, 5, "early");
    data.replace(kWildcardFileLimit + 10, 4, "late");
    tree.Add({L"huge.txt", data});
    data.clear();
    data.shrink_to_fit();
    struct Log : NoticeSink {
        std::vector<std::wstring> Lines;
        void FileNotSearchedWhole(const Notice& n) override { Lines.push_back(NoticeText(n)); }
    } log;
    engine.Notices = &log;
    Use({kContainsWildcard, L"early"});
    EXPECT_TRUE(Test(L"huge.txt"));
    EXPECT_TRUE(log.Lines.empty());  // found: what was not read does not matter
    Use({kContainsWildcard, L"late"});
    EXPECT_FALSE(Test(L"huge.txt"));
    // Not found where the search could look: the owner is told.
    EXPECT_EQ(log.Lines, std::vector<std::wstring>{tree.Path(L"huge.txt") +
                                                   L": not searched whole: a wildcard search reads only the first "
                                                   L"67108864 bytes of a file"});
}

TEST_F(ContentTest, SearchTextByMode) {
    ContentPlan plan(engine);
    const std::wstring text = L"one two three";
    const size_t bytes = text.size() * 2;

    // Text mode: a byte offset in the UTF-16 text; the context starts at the match.
    Use({kContainsText, L"TWO"});
    plan.Prepare();
    ASSERT_TRUE(plan.SearchText(text.c_str(), bytes));
    EXPECT_EQ(engine.LastMatch.Position, 8);
    EXPECT_EQ(engine.LastMatch.Utf16Flag, 1);
    EXPECT_EQ(Context(), Padded(Utf16(L"two three")));

    // Binary mode: bytes of the UTF-16 text.
    Use({kContainsBinary, L"74 00 77 00"});
    plan.Prepare();
    ASSERT_TRUE(plan.SearchText(text.c_str(), bytes));
    EXPECT_EQ(engine.LastMatch.Position, 8);

    // Wildcard mode: a character index.
    Use({kContainsWildcard, L"t?ree"});
    plan.Prepare();
    ASSERT_TRUE(plan.SearchText(text.c_str(), bytes));
    EXPECT_EQ(engine.LastMatch.Position, 8);

    Use({kContainsText, L"one, three", 1, true, 2});
    plan.Prepare();
    EXPECT_TRUE(plan.SearchText(text.c_str(), bytes));
    Use({kContainsText, L"one, four", 1, true, 2});
    plan.Prepare();
    EXPECT_FALSE(plan.SearchText(text.c_str(), bytes));
    EXPECT_FALSE(plan.SearchText(L"", 0));
}

// --- The fast searches give exactly the positions of the simple definitions ---

namespace {

// First offset of the form under the byte comparison rule, by trying every offset.
int64_t NaiveFind(const std::string& data, const std::string& form, bool caseSensitive) {
    if (form.empty() || data.size() < form.size()) return -1;
    auto fold = [&](unsigned char c) { return !caseSensitive && c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (size_t i = 0; i + form.size() <= data.size(); ++i) {
        size_t k = 0;
        while (k < form.size() && fold(data[i + k]) == fold(form[k])) ++k;
        if (k == form.size()) return static_cast<int64_t>(i);
    }
    return -1;
}

// First index whose rest of the text matches under the plain matcher itself.
int64_t NaiveWildcard(const std::wstring& text, const std::wstring& pattern) {
    for (size_t j = 0; j < text.size(); ++j) {
        if (PlainMatch(text.c_str() + j, pattern.c_str())) return static_cast<int64_t>(j);
    }
    return -1;
}

}  // namespace

TEST(FastSearch, ByteFinderAgreesWithTryingEveryOffset) {
    std::mt19937 random(12345);
    const char alphabet[] = {'a', 'A', 'b', 'B', '\0', '\xE9', '\xC9', '@', '`', '[', '{'};
    for (int round = 0; round < 3000; ++round) {
        size_t length = random() % 120;
        std::string data(length, ' ');
        for (char& c : data) c = alphabet[random() % sizeof alphabet];
        size_t formLength = 1 + random() % 5;
        std::string form(formLength, ' ');
        for (char& c : form) c = alphabet[random() % sizeof alphabet];
        if (random() % 3 == 0 && length >= formLength) {
            form = data.substr(random() % (length - formLength + 1), formLength);
        }
        bool caseSensitive = random() % 2 == 0;
        size_t start = random() % 4 == 0 && length ? random() % length : 0;
        ByteFinder finder;
        finder.Prepare(reinterpret_cast<const uint8_t*>(form.data()), form.size(), caseSensitive);
        int64_t expected = NaiveFind(data.substr(std::min(start, data.size())), form, caseSensitive);
        if (expected >= 0) expected += static_cast<int64_t>(start);
        ASSERT_EQ(finder.Find(reinterpret_cast<const uint8_t*>(data.data()), data.size(), start), expected)
            << "round " << round << " data " << testsupport::Printable(data) << " form " << testsupport::Printable(form);
    }
    ByteFinder empty;
    empty.Prepare(nullptr, 0, false);
    EXPECT_EQ(empty.Find(reinterpret_cast<const uint8_t*>("abc"), 3), -1);
}

TEST_F(ContentTest, BlockScanFindsTheFirstOccurrence) {
    // Random files of a few windows over a small alphabet: the reported position is the
    // first occurrence in the whole file, whichever window it is found in.
    std::mt19937 random(777);
    for (int round = 0; round < 40; ++round) {
        std::string data(5000 + random() % 30000, ' ');
        for (char& c : data) c = "abAB"[random() % 4];
        std::string value(4 + random() % 12, ' ');
        for (char& c : value) c = "ab"[random() % 2];
        if (round % 2) data.replace(random() % (data.size() - value.size()), value.size(), value);
        tree.Write(L"r.txt", data);
        Use({kContainsText, testsupport::Widen(value)});
        int64_t expected = NaiveFind(data, value, false);
        ASSERT_EQ(Test(L"r.txt"), expected >= 0) << round;
        if (expected >= 0) {
            ASSERT_EQ(engine.LastMatch.Position, expected) << round;
        }
    }
}

TEST(FastSearch, WildcardAgreesWithThePlainMatcher) {
    std::mt19937 random(4242);
    const wchar_t textAlphabet[] = {L'a', L'A', L'b', L'c', L'\u00e9', L'\u00c9', L'\0'};
    const wchar_t patternAlphabet[] = {L'a', L'B', L'c', L'\u00c9', L'?', L'*', L'*'};
    for (int round = 0; round < 20000; ++round) {
        std::wstring text(random() % 14, L' ');
        for (wchar_t& c : text) c = textAlphabet[random() % (round % 3 ? 6 : 7)];
        std::wstring pattern(1 + random() % 6, L' ');
        for (wchar_t& c : pattern) c = patternAlphabet[random() % 7];
        WildcardFinder finder;
        finder.Prepare(pattern.data(), pattern.size());
        // The matcher reads from j to the next NUL: compare piece by piece.
        int64_t expected = -1;
        for (size_t j = 0; j < text.size() && expected < 0; ++j) {
            std::wstring rest(text.c_str() + j);
            if (PlainMatch(rest.c_str(), pattern.c_str())) expected = static_cast<int64_t>(j);
        }
        ASSERT_EQ(finder.Find(text.data(), text.size()), expected)
            << "round " << round << " text " << testsupport::Narrow(text) << " pattern " << testsupport::Narrow(pattern);
    }
    // Long texts: a pattern whose segments recur everywhere but never complete stays linear.
    std::wstring hay(200000, L'a');
    WildcardFinder finder;
    const std::wstring pattern = L"aaaaaaaaab*";
    finder.Prepare(pattern.data(), pattern.size());
    EXPECT_EQ(finder.Find(hay.data(), hay.size()), -1);
    hay.back() = L'b';
    EXPECT_EQ(finder.Find(hay.data(), hay.size()), NaiveWildcard(hay.substr(hay.size() - 20), pattern) + 199980);
}

TEST_F(ContentTest, BlockScanWindowsAgreeWithAReferenceScan) {
    // The scan reads a file in windows: the first holds bytes 0-8,191, each later one the
    // last 2,048 bytes of the one before and the next 8,192. Or reports the first value found
    // in the first window holding any; And needs every value within one window and
    // reports the last value's position there.
    std::mt19937 random(99);
    for (int round = 0; round < 60; ++round) {
        std::string data(3000 + random() % 40000, ' ');
        for (char& c : data) c = "ab"[random() % 2];
        std::vector<std::string> values(1 + random() % 3);
        for (std::string& v : values) {
            v.assign(8 + random() % 8, ' ');
            for (char& c : v) c = "ab"[random() % 2];
        }
        bool andMode = round % 2 == 0;
        bool expectedFound = false;
        int64_t expectedPosition = -1;
        for (size_t consumed = 0, read = 0; consumed < data.size() && !expectedFound; consumed += read) {
            size_t begin = consumed >= 2048 ? consumed - 2048 : 0;
            read = std::min<size_t>(8192, data.size() - consumed);
            std::string window = data.substr(begin, consumed + read - begin);
            size_t count = 0;
            for (const std::string& v : values) {
                int64_t at = NaiveFind(window, v, true);
                if (at < 0) continue;
                expectedPosition = at + static_cast<int64_t>(begin);
                ++count;
                if (!andMode) break;
            }
            expectedFound = andMode ? count == values.size() : count > 0;
        }
        std::wstring text;
        for (const std::string& v : values) text += (text.empty() ? L"" : L",") + testsupport::Widen(v);
        tree.Write(L"r.txt", data);
        Use({kContainsText, text, 1, true, andMode ? 2 : 1, true});
        ASSERT_EQ(Test(L"r.txt"), expectedFound) << round;
        if (expectedFound) {
            ASSERT_EQ(engine.LastMatch.Position, expectedPosition) << round;
        }
    }
}
