/*
 * Checks the settings parser and writer: how IniDocument parses text and raw bytes, how it looks
 * up, edits and serializes values, how CopyProfileValue strips quotes, how ProfileExchange reads
 * real files, and how ReplaceFileContents writes a file through a temporary one. Three helpers
 * feed the tests. Lookup turns a missing value into a visible marker. Read copies into a buffer
 * prefilled with '#'. FromBytes runs the byte decoder. Each test builds its own document or
 * TempTree, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "TempTree.h"
#include "base/Handles.h"
#include "settings/IniFile.h"
#include "settings/ProfileExchange.h"

using namespace testsupport;

namespace {

// Returns the marker "<absent>" when Find gives null, so a missing key and an empty value ("")
// give different results in the expectations.
std::wstring Lookup(const IniDocument& doc, const wchar_t* section, const wchar_t* key) {
    const std::wstring* v = doc.Find(section, key);
    return v ? *v : L"<absent>";
}

std::wstring Read(const std::wstring& raw, int capacity = 64) {
    // The buffer starts full of '#' so that any slot CopyProfileValue leaves unwritten would show.
    // Building the returned std::wstring from c_str() stops at the first terminator, so only the
    // copied text comes back.
    std::wstring buffer(static_cast<size_t>(capacity), L'#');
    CopyProfileValue(raw, buffer.data(), capacity);
    return buffer.c_str();
}

IniDocument FromBytes(const std::string& bytes) {
    IniDocument doc;
    // ParseBytes takes a pointer and a byte count. The cast only relabels the string's chars as
    // uint8_t.
    doc.ParseBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return doc;
}

}  // namespace

TEST(IniDocument, LookupFollowsTheProfileRules) {
    IniDocument doc;
    // One text covers each rule checked below: a key before any section, padded keys and values,
    // duplicate keys and sections in another case, a key line without '=', an unclosed bracket, an
    // empty value, a value holding '=', a section name with inner blanks, and a last line with no
    // line end.
    doc.Parse(L"stray=before any section\r\n"
              L"[General]\r\n"
              L"  Key One  =  padded value \t\r\n"
              L"dup=first\r\n"
              L"DUP=second\r\n"
              L"novalue\r\n"
              L"[broken\r\n"
              L"empty=\r\n"
              L"eq=a=b\n"
              L"[general]\r\n"
              L"dup=from the second section\r\n"
              L"other=only here\r\n"
              L"[ Spaced ]\r\n"
              L"k=v");
    // Section and key names match without regard to case, and blanks and tabs around key and value
    // are trimmed: "  padded value \t" reads as "padded value".
    EXPECT_EQ(Lookup(doc, L"GENERAL", L"key one"), L"padded value");
    EXPECT_EQ(Lookup(doc, L"General", L"Dup"), L"first");           // first key wins
    // 'other' exists only in the second [general] section, so it cannot be found: a lookup uses
    // the first section of a name and does not merge later duplicates.
    EXPECT_EQ(Lookup(doc, L"General", L"other"), L"<absent>");      // first section wins
    EXPECT_EQ(Lookup(doc, L"General", L"novalue"), L"<absent>");    // a key line without "="
    EXPECT_EQ(Lookup(doc, L"General", L"[broken"), L"<absent>");    // read as a key, not a section
    EXPECT_EQ(Lookup(doc, L"General", L"empty"), L"");
    EXPECT_EQ(Lookup(doc, L"General", L"eq"), L"a=b");
    EXPECT_EQ(Lookup(doc, L" Spaced ", L"k"), L"v");                // the name between the brackets
    // Keys before the first header belong to the section whose name is empty.
    EXPECT_EQ(Lookup(doc, L"", L"stray"), L"before any section");
}

TEST(IniDocument, ValueCopyDropsOneEnclosingPairOfDoubleQuotes) {
    struct Case {
        const wchar_t* raw;
        const wchar_t* read;
    } cases[] = {
        {L"\"quoted\"", L"quoted"},        {L"\"\"twice\"\"", L"\"twice\""}, {L"\"", L"\""},
        {L"\"\"", L""},                    {L"\"open", L"\"open"},           {L"'apostrophes'", L"'apostrophes'"},
        {L"mid\"dle", L"mid\"dle"},        {L"plain", L"plain"},
    };
    // Only a pair that both opens and closes the value is removed, and only one pair:
    // "\"\"twice\"\"" keeps its inner quotes, while a lone quote or an opening quote alone stays.
    for (const Case& c : cases) EXPECT_EQ(Read(c.raw), c.read) << Narrow(c.raw);
    // With capacity 4, the quotes go first, leaving abcdef; then three characters fit before the
    // terminator, giving "abc".
    EXPECT_EQ(Read(L"\"abcdef\"", 4), L"abc");  // cut to capacity - 1 after the quotes go
}

TEST(IniDocument, DecodesEveryEncodingItMayMeet) {
    // The value holds characters outside ASCII in every decoding. The ANSI case swaps the
    // ideograph for byte 0x80, which the expectation reads as the euro sign of code page 1252.
    const std::wstring text = L"[General]\r\nName=caf\u00e9 \u4e2d\r\n";
    const std::string le = Utf16Bytes(text);
    std::string be;
    // Swapping each byte pair of the little-endian form gives big-endian. The length is even, so
    // le[i + 1] stays in range.
    for (size_t i = 0; i < le.size(); i += 2) be += std::string{le[i + 1], le[i]};
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring expected;
    } cases[] = {
        {"UTF-16LE with BOM", Utf16Bytes(text, true), L"caf\u00e9 \u4e2d"},
        {"UTF-16LE without BOM", le, L"caf\u00e9 \u4e2d"},
        {"UTF-16BE with BOM", std::string("\xFE\xFF", 2) + be, L"caf\u00e9 \u4e2d"},
        {"UTF-16BE without BOM", be, L"caf\u00e9 \u4e2d"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF[General]\r\nName=caf\xC3\xA9 \xE4\xB8\xAD\r\n", L"caf\u00e9 \u4e2d"},
        {"ANSI (1252)", "[General]\r\nName=caf\xE9 \x80\r\n", L"caf\u00e9 \u20ac"},
        {"UTF-16LE odd length", Utf16Bytes(text, true) + "X", L"caf\u00e9 \u4e2d"},
    };
    // Every case must decode to the same value, whether the encoding is marked by a BOM, found
    // without one, or the UTF-16 data ends in one stray byte.
    for (const Case& c : cases) EXPECT_EQ(Lookup(FromBytes(c.bytes), L"general", L"name"), c.expected) << c.what;
}

TEST(IniDocument, StrayZerosAndAnyLineEndKeepEveryKey) {
    // Read from real files, as a settings or configuration file is.
    using namespace std::string_literals;
    const std::string le = Utf16Bytes(L"[General]\r\nA=1\r\nB=caf\u00e9\r\nC=3\r\n");
    std::string be;
    for (size_t i = 0; i < le.size(); i += 2) be += std::string{le[i + 1], le[i]};
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* b;  // the value of B; A and C are always 1 and 3
    } cases[] = {
        {"ANSI, one zero in a comment", "[General]\r\nA=1\r\n;x\0y\r\nB=caf\xE9\r\nC=3\r\n"s, L"caf\u00e9"},
        {"ANSI, one zero ending a value", "[General]\r\nA=1\r\nB=two\0\r\nC=3"s, L"two"},
        {"ANSI padded with zeros", std::string("[General]\r\nA=1\r\nB=x\r\nC=3\r\n") + std::string(300, '\0'), L"x"},
        {"UTF-8 with a mark, one zero", "\xEF\xBB\xBF[General]\r\nA=1\0\r\nB=caf\xC3\xA9\r\nC=3\r\n"s,
         L"caf\u00e9"},
        {"UTF-16LE without a mark", le, L"caf\u00e9"},
        {"UTF-16BE without a mark", be, L"caf\u00e9"},
        {"CR alone", "[General]\rA=1\rB=x\rC=3\r", L"x"},
        {"LF alone", "[General]\nA=1\nB=x\nC=3", L"x"},
        {"CR, LF and CR LF mixed", "[General]\r\nA=1\nB=x\rC=3\r\n\r\n", L"x"},
        {"CR LF CR", "[General]\r\n\rA=1\r\r\nB=x\n\rC=3", L"x"},
    };
    // Each case goes through a real file in a fresh TempTree and a reading ProfileExchange, so the
    // file reader's decoding is what gets checked, not ParseBytes alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree({{L"t.cfg", c.bytes}});
        // The first argument false opens the file for reading. Each ExchangeText below copies a
        // value of at most 16 slots, or "absent" when the key is missing.
        ProfileExchange in(false, tree.Path(L"t.cfg").c_str());
        wchar_t a[16], b[16], x[16];
        in.ExchangeText(L"A", a, L"absent", 16);
        in.ExchangeText(L"B", b, L"absent", 16);
        in.ExchangeText(L"C", x, L"absent", 16);
        EXPECT_STREQ(a, L"1");
        EXPECT_STREQ(b, c.b);
        EXPECT_STREQ(x, L"3");
        // Nothing but the three keys (and the comment): no line of zeros became a key.
        const IniDocument::Section* general = in.Document().FindSection(L"General");
        if (!general) {
            ADD_FAILURE() << "no section General";
            continue;
        }
        size_t keys = 0;
        // Keys starting with ';' are comments and are not counted. An empty key still counts, so a
        // run of zeros read as a nameless key would push the count above 3.
        for (const IniDocument::Entry& e : general->Entries) keys += e.Key.empty() || e.Key[0] != L';';
        EXPECT_EQ(keys, 3u);
    }
}

TEST(IniDocument, EditsKeepOrderAndSerializeOnce) {
    IniDocument doc;
    doc.Set(L"General", L"B", L"1");
    doc.Set(L"Other", L"x", L"y");
    doc.Set(L"general", L"A", L"2");
    doc.Set(L"GENERAL", L"b", L"3");  // replaces, keeps the first spelling and place
    doc.Set(L"Other", L"z", L"");
    // Removal matches section and key without regard to case. Removing from a section that does
    // not exist changes nothing, and Other keeps only z.
    doc.Remove(L"other", L"X");
    doc.Remove(L"none", L"x");
    // Serialize writes each section once, in first-seen order. Keys come in insertion order, every
    // line ends in CR LF, and an empty value is written as "z=".
    EXPECT_EQ(doc.Serialize(), L"[General]\r\nB=3\r\nA=2\r\n[Other]\r\nz=\r\n");
    EXPECT_EQ(Lookup(doc, L"other", L"Z"), L"");
}

TEST(IniDocument, SurvivesHostileText) {
    // Garbage, NULs, lone surrogates, huge lines, thousands of duplicate sections.
    std::string garbage;
    // A linear congruential generator with a fixed seed gives the same 200000 bytes on every run.
    // Each byte is taken from the top 8 bits of the state.
    uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        garbage += static_cast<char>(seed >> 24);
    }
    IniDocument a = FromBytes(garbage);
    (void)a.Find(L"General", L"SearchMode");
    std::wstring text = L"[General]\r\nlong=" + std::wstring(70000, L'x') + L"\r\n";
    // The 5000 later [General] sections with long=short must not replace the first value, and the
    // 70000-character line must be kept whole.
    for (int i = 0; i < 5000; ++i) text += L"[General]\r\nlong=short\r\n";
    IniDocument b;
    b.Parse(text);
    ASSERT_NE(b.Find(L"General", L"long"), nullptr);
    EXPECT_EQ(b.Find(L"General", L"long")->size(), 70000u);
    // Six bytes: a UTF-16LE byte-order mark, 0xD800 in little-endian (a lone high surrogate), '['
    // and one odd byte. No section may come out of them.
    IniDocument c = FromBytes(std::string("\xFF\xFE\x00\xD8[\x00", 6));
    EXPECT_EQ(c.Find(L"x", L"y"), nullptr);
}

TEST(ReplaceFileContents, ReplacesInOneStepAndLeavesNothingBehind) {
    TempTree tree({{L"s.cfg", "old contents"}});
    std::wstring path = tree.Path(L"s.cfg");
    // Takes the path, the bytes and their count, and returns false when the replace fails.
    ASSERT_TRUE(ReplaceFileContents(path.c_str(), "new", 3));
    EXPECT_EQ(tree.Read(L"s.cfg"), "new");
    // Only the file itself is in the folder: the temporary file took its place.
    WIN32_FIND_DATAW fd;
    // The pattern root\* lists every entry. Entries with the directory attribute, including . and
    // .., are skipped, so only files are counted.
    FindHandle find{FindFirstFileW((tree.Root() + L"\\*").c_str(), &fd)};
    ASSERT_TRUE(find);
    int files = 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
    } while (FindNextFileW(find.get(), &fd));
    EXPECT_EQ(files, 1);
}

TEST(ReplaceFileContents, AFailureKeepsTheOldFile) {
    // The first path makes dir.cfg a folder holding inner.txt, which the failing call below must
    // leave intact.
    TempTree tree({{L"dir.cfg\\inner.txt", "keep"}, {L"ro\\s.cfg", "old"}});
    // The target is a folder: the move fails, the folder and its contents stay, and the
    // temporary file is gone.
    std::wstring dir = tree.Path(L"dir.cfg");
    EXPECT_FALSE(ReplaceFileContents(dir.c_str(), "new", 3));
    // On failure the call leaves a nonzero system error code for the caller to read.
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(tree.Read(L"dir.cfg\\inner.txt"), "keep");
    // A folder that does not exist: nothing can be created.
    std::wstring missing = tree.Path(L"no such folder\\s.cfg");
    EXPECT_FALSE(ReplaceFileContents(missing.c_str(), "new", 3));
    EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
    WIN32_FIND_DATAW fd;
    // No .tmp file may remain at the tree root after either failure.
    EXPECT_FALSE(FindHandle{FindFirstFileW((tree.Root() + L"\\*.tmp").c_str(), &fd)});
}
