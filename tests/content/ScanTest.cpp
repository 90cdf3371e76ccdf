// Text and binary searches through the block scan, and the content filter around them.
#include "ContentFixture.h"

using testsupport::TreeItem;

TEST_F(ContentTest, SameWordsInThreeEncodings) {
    tree.Add({L"ansi.txt", Cp1252(L"xx HELLO yy")});
    tree.Add({L"utf16.txt", Utf16(L"xx HELLO yy", true)});
    tree.Add({L"utf8.txt", Utf8(L"xx HELLO yy", true)});
    Use({kContainsText, L"hello"});

    struct Case {
        const wchar_t* file;
        int64_t position;
        int utf16, utf8;
        std::string context;
    };
    const Case cases[] = {
        {L"ansi.txt", 3, 0, 0, Cp1252(L"xx HELLO yy").substr(3)},  // within the back-off: from the match
        {L"utf16.txt", 8, 1, 0, Utf16(L"xx HELLO yy", true).substr(8)},
        {L"utf8.txt", 6, 0, 0, Utf8(L"xx HELLO yy", true).substr(6)},      // ASCII: the ANSI form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(c.file));
        ASSERT_TRUE(Test(c.file));
        EXPECT_TRUE(engine.LastMatchFromEntry);
        EXPECT_EQ(engine.LastMatch.Position, c.position);
        EXPECT_EQ(engine.LastMatch.Utf16Flag, c.utf16);
        EXPECT_EQ(engine.LastMatch.Utf8Flag, c.utf8);
        EXPECT_EQ(Context(), Padded(c.context));
    }
}

TEST_F(ContentTest, NonAsciiLettersByEncoding) {
    tree.Add({L"utf8.txt", Utf8(L"un caf\u00e9 noir")});
    tree.Add({L"ansi.txt", Cp1252(L"un caf\u00e9 noir")});
    tree.Add({L"upper.txt", Cp1252(L"un CAF\u00c9 noir")});
    tree.Add({L"utf16.txt", Utf16(L"un caf\u00e9 noir")});
    Use({kContainsText, L"caf\u00e9"});

    ASSERT_TRUE(Test(L"utf8.txt"));  // only through the UTF-8 form
    EXPECT_EQ(engine.LastMatch.Position, 3);
    EXPECT_EQ(engine.LastMatch.Utf8Flag, 1);
    EXPECT_EQ(engine.LastMatch.Utf16Flag, 0);
    EXPECT_EQ(Context(), Padded(Utf8(L"caf\u00e9 noir")));  // no back-off for UTF-8

    ASSERT_TRUE(Test(L"ansi.txt"));
    EXPECT_EQ(engine.LastMatch.Position, 3);
    EXPECT_EQ(engine.LastMatch.Utf8Flag, 0);
    EXPECT_EQ(engine.LastMatch.Utf16Flag, 0);

    ASSERT_TRUE(Test(L"utf16.txt"));
    EXPECT_EQ(engine.LastMatch.Position, 6);
    EXPECT_EQ(engine.LastMatch.Utf16Flag, 1);

    // Only A-Z fold: É and é are different bytes.
    EXPECT_FALSE(Test(L"upper.txt"));
}

TEST_F(ContentTest, CaseSensitivity) {
    tree.Add({L"upper.txt", "say HELLO"});
    tree.Add({L"lower.txt", "say hello"});
    tree.Add({L"bin.bin", "xyzA"});
    Use({kContainsText, L"hello", 1, false, 1, true});
    EXPECT_FALSE(Test(L"upper.txt"));
    EXPECT_TRUE(Test(L"lower.txt"));
    Use({kContainsText, L"HeLLo", 1, false, 1, false});
    EXPECT_TRUE(Test(L"upper.txt"));
    EXPECT_TRUE(Test(L"lower.txt"));

    // Binary values compare the same way: 61 is "a" and finds "A" unless case matters.
    Use({kContainsBinary, L"61"});
    ASSERT_TRUE(Test(L"bin.bin"));
    EXPECT_EQ(engine.LastMatch.Position, 3);
    Use({kContainsBinary, L"61", 1, false, 1, true});
    EXPECT_FALSE(Test(L"bin.bin"));
}

TEST_F(ContentTest, BinaryValues) {
    std::string exe = std::string("MZ\x90\x00\x03\x00\x00\x00", 8) + std::string(300, '\0') + "PE";
    tree.Add({L"app.exe", exe});
    tree.Add({L"late.bin", "xxMyZ"});
    for (const wchar_t* value : {L"4D 5A", L"4d5a", L"4D 5"}) {
        SCOPED_TRACE(testsupport::Narrow(value));
        Use({kContainsBinary, value});
        ASSERT_TRUE(Test(L"app.exe"));
        EXPECT_EQ(engine.LastMatch.Position, 0);
        EXPECT_EQ(engine.LastMatch.Utf16Flag, 0);
        EXPECT_EQ(engine.LastMatch.Utf8Flag, 0);
        EXPECT_EQ(Context(), Padded(exe));
    }
    // "4D 5" searches the single byte 4D: found in a file without "MZ".
    Use({kContainsBinary, L"4D 5"});
    ASSERT_TRUE(Test(L"late.bin"));
    EXPECT_EQ(engine.LastMatch.Position, 2);
    Use({kContainsBinary, L"4D5A"});
    EXPECT_FALSE(Test(L"late.bin"));
    // Zero bytes are ordinary bytes.
    Use({kContainsBinary, L"00 00 50 45"});
    ASSERT_TRUE(Test(L"app.exe"));
    EXPECT_EQ(engine.LastMatch.Position, 306);
}

TEST_F(ContentTest, ValueStraddlingTwoReads) {
    std::string data(30000, '.');
    data.replace(8100, 6, "STUVWX");
    data.replace(8190, 6, "ABCDEF");
    data.replace(16382, 6, "GHIJKL");
    data.replace(29990, 6, "MNOPQR");
    tree.Add({L"big.txt", data});

    struct Case {
        const wchar_t* value;
        int64_t position;
    };
    for (const Case& c : {Case{L"stuvwx", 8100}, Case{L"abcdef", 8190}, Case{L"ghijkl", 16382},
                          Case{L"mnopqr", 29990}}) {
        SCOPED_TRACE(c.position);
        Use({kContainsText, c.value});
        ASSERT_TRUE(Test(L"big.txt"));
        EXPECT_EQ(engine.LastMatch.Position, c.position);
        // Context: 30 bytes before the match, read from the file even where it runs
        // past the bytes scanned so far.
        EXPECT_EQ(Context(), Padded(data.substr(static_cast<size_t>(c.position) - 30, 128)));
    }

    // The UTF-16 form backs the context off by 60 bytes.
    std::string wide = Utf16(std::wstring(5000, L'.') + L"needle" + std::wstring(100, L'.'));
    tree.Add({L"wide.txt", wide});
    Use({kContainsText, L"needle"});
    ASSERT_TRUE(Test(L"wide.txt"));
    EXPECT_EQ(engine.LastMatch.Position, 10000);
    EXPECT_EQ(Context(), Padded(wide.substr(10000 - 60, 128)));
}

TEST_F(ContentTest, AndNeedsAllValuesInOneWindow) {
    auto place = [](std::initializer_list<std::pair<size_t, const char*>> words) {
        std::string data(30000, '-');
        for (auto& w : words) data.replace(w.first, strlen(w.second), w.second);
        return data;
    };
    tree.Add({L"near.txt", place({{100, "abc"}, {110, "def"}})});
    tree.Add({L"far.txt", place({{100, "abc"}, {20100, "def"}})});
    tree.Add({L"split.txt", place({{100, "abc"}, {9000, "def"}})});     // 8,900 apart, never in one window
    tree.Add({L"carried.txt", place({{8000, "abc"}, {9000, "def"}})});  // both in the second window
    tree.Add({L"one.txt", place({{100, "abc"}})});

    Use({kContainsText, L"abc, def", 1, true, 2});
    EXPECT_TRUE(Test(L"near.txt"));
    EXPECT_EQ(engine.LastMatch.Position, 110);  // the last value found
    EXPECT_FALSE(Test(L"far.txt"));
    EXPECT_FALSE(Test(L"split.txt"));
    EXPECT_TRUE(Test(L"carried.txt"));
    EXPECT_EQ(engine.LastMatch.Position, 9000);
    EXPECT_FALSE(Test(L"one.txt"));

    Use({kContainsText, L"abc, def", 1, true, 1});
    for (const wchar_t* file : {L"near.txt", L"far.txt", L"split.txt", L"one.txt"}) EXPECT_TRUE(Test(file));
    // Or stops at the first value in value order.
    Use({kContainsText, L"def, abc", 1, true, 1});
    ASSERT_TRUE(Test(L"near.txt"));
    EXPECT_EQ(engine.LastMatch.Position, 110);
}

TEST_F(ContentTest, DoesNotContain) {
    tree.Add({L"with.txt", "has the word"});
    tree.Add({L"without.txt", "nothing here"});
    tree.Add({L"folder\\"});
    Use({kContainsText, L"word", 2});
    EXPECT_FALSE(Test(L"with.txt"));
    EXPECT_TRUE(Test(L"without.txt"));
    EXPECT_FALSE(engine.LastMatchFromEntry);
    // What cannot be opened never contains anything: a folder, a missing file, and the
    // empty path given for a full path of 260 characters or more.
    EXPECT_TRUE(Test(L"folder"));
    EXPECT_TRUE(Test(L"missing.txt"));
    EXPECT_TRUE(engine.ContentFilter(L""));
    EXPECT_TRUE(engine.ContentFilter(nullptr));
    EXPECT_FALSE(engine.LastMatchFromEntry);

    Use({kContainsText, L"word", 1});
    EXPECT_FALSE(Test(L"folder"));
    EXPECT_FALSE(engine.ContentFilter(L""));
}

TEST_F(ContentTest, PathsOf260CharactersAreUnreadable) {
    // A real file holding the word, at a path the system may well open: still a file that
    // cannot be opened, for the byte search, the wildcard search and the Office search.
    std::wstring folder = tree.Root() + L"\\" + std::wstring(200, L'f');
    std::wstring extended = L"\\\\?\\" + folder;
    ASSERT_TRUE(CreateDirectoryW(extended.c_str(), nullptr));
    for (const wchar_t* name : {L"long-name-for-a-text-file-with-the-word.txt", L"long-name-document.docx"}) {
        std::wstring path = folder + L"\\" + std::wstring(40, L'n') + name;
        ASSERT_GE(path.size(), 260u);
        ASSERT_TRUE(testsupport::WriteFileBytes(L"\\\\?\\" + path, "the word"));
        for (int mode : {kContainsText, kContainsWildcard}) {
            Use({mode, L"word", 1});
            EXPECT_FALSE(engine.ContentFilter(path.c_str()));
            Use({mode, L"word", 2});
            EXPECT_TRUE(engine.ContentFilter(path.c_str()));
        }
    }
}

TEST_F(ContentTest, EmptyTextAndNoContentSearch) {
    tree.Add({L"a.txt", "abc"});
    tree.Add({L"folder\\"});
    for (int flag : {1, 2}) {
        Use({kContainsText, L"", flag});
        EXPECT_TRUE(Test(L"a.txt"));
        EXPECT_TRUE(Test(L"folder"));  // no inversion for an empty text
        EXPECT_FALSE(engine.LastMatchFromEntry);
    }
    Use({kContainsNone, L"zzz"});
    EXPECT_TRUE(Test(L"a.txt"));
    EXPECT_FALSE(engine.LastMatchFromEntry);
    // An unknown mode has no values, which are never found.
    Use({9, L"abc"});
    EXPECT_FALSE(Test(L"a.txt"));
}

TEST_F(ContentTest, StreamsModes) {
    // This system lists no alternate streams, so only the main stream can hold a value.
    tree.Add({L"a.txt", "abc"});
    Use({kContainsText, L"abc", 1, false, 1, false, 3});
    EXPECT_FALSE(Test(L"a.txt"));
    Use({kContainsText, L"zzz", 2, false, 1, false, 3});
    EXPECT_FALSE(Test(L"a.txt"));  // no stream that lacks the value either
    Use({kContainsText, L"", 1, false, 1, false, 3});
    EXPECT_FALSE(Test(L"a.txt"));  // an empty text passes only files with streams
    Use({kContainsText, L"abc", 1, false, 1, false, 2});
    EXPECT_TRUE(Test(L"a.txt"));
    EXPECT_TRUE(engine.LastMatchFromEntry);
    Use({kContainsText, L"abc", 1, false, 1, false, 1});
    EXPECT_TRUE(Test(L"a.txt"));
}

TEST_F(ContentTest, MatchBelongsToTheEntryThatFoundIt) {
    tree.Add({L"hit.txt", "the needle"});
    tree.Add({L"miss.txt", "the hay"});
    Use({kContainsText, L"needle"});
    ASSERT_TRUE(Test(L"hit.txt"));
    EXPECT_TRUE(engine.LastMatchFromEntry);
    EXPECT_EQ(engine.LastMatch.Position, 4);
    EXPECT_FALSE(Test(L"miss.txt"));
    EXPECT_FALSE(engine.LastMatchFromEntry);
    EXPECT_EQ(engine.LastMatch.Position, 4);  // kept, but not this entry's

    // And mode: a value found in a file that fails overwrites the match without owning it.
    Use({kContainsText, L"needle,pin", 1, true, 2});
    EXPECT_FALSE(Test(L"hit.txt"));
    EXPECT_FALSE(engine.LastMatchFromEntry);
}

TEST_F(ContentTest, StopFlagEndsTheScan) {
    tree.Add({L"big.txt", std::string(50000, '.') + "needle"});
    Use({kContainsText, L"needle"});
    callbacks.Pumps = 0;
    callbacks.StopAfterPumps = 2;
    EXPECT_FALSE(Test(L"big.txt"));
    EXPECT_EQ(callbacks.Pumps, 2);  // one pump per block, stopped before the second read
    engine.StopFlag = 0;
    callbacks.Pumps = 0;
    Use({kContainsText, L"needle", 2});
    EXPECT_TRUE(Test(L"big.txt"));  // counts as not found, so "doesn't contain" passes

    engine.StopFlag = 0;
    callbacks.StopAfterPumps = -1;
    callbacks.Pumps = 0;
    Use({kContainsText, L"needle"});
    EXPECT_TRUE(Test(L"big.txt"));
    EXPECT_EQ(callbacks.Pumps, 7);  // 50,006 bytes: seven reads of up to 8,192 bytes
}

TEST_F(ContentTest, EmptyAndTinyFiles) {
    tree.Add({L"empty.txt", ""});
    tree.Add({L"one.txt", "x"});
    Use({kContainsText, L"x"});
    EXPECT_FALSE(Test(L"empty.txt"));
    ASSERT_TRUE(Test(L"one.txt"));
    EXPECT_EQ(engine.LastMatch.Position, 0);
    EXPECT_EQ(Context(), Padded("x"));
    Use({kContainsText, L"xy"});
    EXPECT_FALSE(Test(L"one.txt"));
}
