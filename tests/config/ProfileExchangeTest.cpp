/*
 * Exercises ProfileExchange, which reads or writes one settings file key by key, and the
 * standalone ParseByteValue. A reader is built with false and a path; each Exchange call fills the
 * caller's variable from the file or from a default. A writer is built with true and collects
 * values. It writes the file through Commit, or, where no Commit is called, by the end of its
 * block, as the tests that read the file right after the block show. The helpers write a [General]
 * file in UTF-16LE with a byte-order mark and read one key each through a fresh exchange.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "TempTree.h"
#include "TestTimes.h"
#include "settings/ProfileExchange.h"

using namespace testsupport;

namespace {

// Writes one file with the given section body and returns its path.
std::wstring WriteIni(TempTree& tree, const std::wstring& body, const wchar_t* name = L"t.cfg") {
    // The true argument adds a byte-order mark, the same form the writing tests below find at the
    // start of a saved file.
    tree.Write(name, Utf16Bytes(L"[General]\r\n" + body, true));
    return tree.Path(name);
}

int ReadInt(const std::wstring& path, const wchar_t* key, int def = -7) {
    ProfileExchange in(false, path.c_str());
    // 12345 marks a variable the exchange never set. Every case expects either a parsed number or
    // the default -7 instead.
    int v = 12345;
    in.ExchangeInteger(key, v, def);
    return v;
}

std::wstring ReadText(const std::wstring& path, const wchar_t* key, int capacity = kTextCapacity - 1) {
    ProfileExchange in(false, path.c_str());
    // Eight spare '#' slots past the capacity would show a write beyond it. The returned string
    // stops at the first terminator.
    std::vector<wchar_t> buffer(static_cast<size_t>(capacity) + 8, L'#');
    in.ExchangeText(key, buffer.data(), L"default", capacity);
    return buffer.data();
}

}  // namespace

TEST(ProfileExchange, IntegersReadAsTheProfileServiceDoes) {
    TempTree tree;
    std::wstring path = WriteIni(tree,
                                 L"plain=42\r\nneg= -17 \r\nplus=+5\r\ntrail=12abc\r\nword=abc\r\nempty=\r\n"
                                 L"quoted=\"9\"\r\nhuge=99999999999\r\nhex=0x1F\r\nlong=000000000000000000000000000001\r\n");
    // Numbers are read as a decimal prefix after optional blanks and sign. "12abc" gives 12, while
    // "abc" and "0x1F" give 0. An empty value counts as absent and takes the default. A quoted
    // value is unquoted first. 99999999999 keeps only its low 32 bits.
    struct Case {
        const wchar_t* key;
        int expected;
    } cases[] = {
        {L"plain", 42}, {L"NEG", -17},  {L"plus", 5},    {L"trail", 12},
        {L"word", 0},   {L"empty", -7}, {L"quoted", 9},  {L"huge", static_cast<int>(99999999999LL & 0xFFFFFFFF)},
        {L"hex", 0},    {L"absent", -7},
        {L"long", 0},  // only 29 characters reach the conversion
    };
    for (const Case& c : cases) EXPECT_EQ(ReadInt(path, c.key), c.expected) << Narrow(c.key);
}

TEST(ProfileExchange, TextsSurviveAWriteAndARead) {
    // Each text is stored under k0, k1, ... and read back. The list covers quotes, blanks at both
    // ends, characters outside any ANSI code page, text that looks like a key or a section, and an
    // empty value.
    const std::wstring texts[] = {
        L"C:\\plain folder",
        L"\"C:\\a b\";\"D:\\c, d\"",                   // quotes: stored with one more pair
        L"\"",
        L"\"\"",
        L"'apostrophes'",
        L"  leading and trailing blanks \t",
        L"caf\u00e9 \u4e2d\u6587 \U0001F600 \u0394",   // outside every ANSI code page
        L"a=b;[not a section]",
        L"",
    };
    TempTree tree;
    std::wstring path = tree.Path(L"t.cfg");
    {
        ProfileExchange out(true, path.c_str());
        for (size_t i = 0; i < std::size(texts); ++i) {
            std::wstring v = texts[i];
            out.ExchangeText((L"k" + std::to_wstring(i)).c_str(), v.data(), L"", kTextCapacity - 1);
        }
        // Commit reports whether the file was written. The block ends before the file is read.
        ASSERT_TRUE(out.Commit());
    }
    std::string bytes = tree.Read(L"t.cfg");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");  // UTF-16LE with a byte-order mark
    // A value that holds quotes is stored inside one more pair, so removing one enclosing pair on
    // reading returns it unchanged. A plain value is stored as it is.
    EXPECT_NE(bytes.find(Utf16Bytes(L"k1=\"\"C:\\a b\";\"D:\\c, d\"\"\r\n")), std::string::npos);
    EXPECT_NE(bytes.find(Utf16Bytes(L"k0=C:\\plain folder\r\n")), std::string::npos);
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(ReadText(path, (L"k" + std::to_wstring(i)).c_str()), texts[i]) << i;
}

TEST(ProfileExchange, LineBreaksCannotInjectKeys) {
    TempTree tree;
    std::wstring path = tree.Path(L"t.cfg");
    {
        ProfileExchange out(true, path.c_str());
        std::wstring v = L"x\r\n[RecentConfigFiles]\r\n0=evil";
        out.ExchangeText(L"BaseFolder", v.data(), L"", kTextCapacity - 1);
    }
    // Each CR and each LF is stored as one blank, so the CR LF pairs become two blanks and no line
    // starting with '[' reaches the file.
    EXPECT_EQ(ReadText(path, L"BaseFolder"), L"x  [RecentConfigFiles]  0=evil");
    ProfileExchange in(false, path.c_str());
    EXPECT_EQ(in.Document().FindSection(L"RecentConfigFiles"), nullptr);
}

TEST(ProfileExchange, TextsAreCutAndDefaultsApply) {
    TempTree tree;
    std::wstring path = WriteIni(tree, L"long=" + std::wstring(5000, L'a') + L"\r\nhuge=" + std::wstring(70000, L'b') +
                                           L"\r\nempty=\r\n");
    // With the helper's capacity of kTextCapacity - 1, 4094 characters come back: at most capacity
    // - 1 are copied, leaving the last slot for the terminator. The 70000-character value is cut
    // the same way.
    EXPECT_EQ(ReadText(path, L"long"), std::wstring(4094, L'a'));
    EXPECT_EQ(ReadText(path, L"huge"), std::wstring(4094, L'b'));
    EXPECT_EQ(ReadText(path, L"empty"), L"");
    EXPECT_EQ(ReadText(path, L"absent"), L"default");
    EXPECT_EQ(ReadText(path, L"absent", 4), L"def");
    // A file that does not exist reads like a file without the key.
    EXPECT_EQ(ReadText(tree.Path(L"missing.cfg"), L"long"), L"default");
}

TEST(ProfileExchange, BytesAsHexPairs) {
    TempTree tree;
    std::wstring path = tree.Path(L"t.cfg");
    {
        ProfileExchange out(true, path.c_str());
        uint8_t three[] = {44, 0, 255};
        // Each byte is written as two upper-case hex digits, separated by blanks: 44, 0 and 255
        // become "2C 00 FF".
        out.ExchangeBytes(L"Three", three, 3);
        std::vector<uint8_t> many(3000, 0xAB);
        out.ExchangeBytes(L"Many", many.data(), 3000);
    }
    ProfileExchange in(false, path.c_str());
    EXPECT_EQ(*in.Document().Find(L"General", L"Three"), L"2C 00 FF");
    // Each byte takes three characters with its blank. 2731 bytes give 8193 characters less the
    // final blank, so the value ends at 8192 characters and the other 269 bytes are dropped.
    EXPECT_EQ(in.Document().Find(L"General", L"Many")->size(), 2731u * 3 - 1);  // stops at the 8,192nd character

    uint8_t buffer[6] = {1, 2, 3, 4, 5, 6};
    // The key matches without regard to case. Only the three stored bytes are written, so 4, 5 and
    // 6 stay. A missing key returns false.
    EXPECT_TRUE(in.ExchangeBytes(L"three", buffer, 6));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), std::string("\x2C\x00\xFF\x04\x05\x06", 6));
    EXPECT_FALSE(in.ExchangeBytes(L"absent", buffer, 6));

    struct Case {
        const wchar_t* text;
        std::string bytes;  // of a buffer of 4 that starts as "wxyz"
    } cases[] = {
        {L"  1 2 3", std::string("\x01\x02\x03z", 4)},   // single digits swallow the blank after them
        {L"ab CDef 7", std::string("\xAB\xCD\xEF\x07", 4)},
        {L"zz 1g", std::string("\x00\x01yz", 4)},        // no leading hex digit gives 0
        {L"01 02 03 04 05 06", std::string("\x01\x02\x03\x04", 4)},
        {L"0102", std::string("\x01\x02yz", 4)},
    };
    for (const Case& c : cases) {
        char b[4] = {'w', 'x', 'y', 'z'};
        // Parsing stops at the buffer size, so extra pairs are dropped. "0102" with no blank still
        // gives two bytes, as its case shows.
        ParseByteValue(c.text, b, 4);
        EXPECT_EQ(std::string(b, 4), c.bytes) << Narrow(c.text);
    }
}

TEST(ProfileExchange, TimesGoThroughTheirTextForm) {
    TempTree tree;
    std::wstring path = tree.Path(L"t.cfg");
    OptionTime t = FileTimeOf(2012, 3, 5, 14, 7, 9);
    {
        ProfileExchange out(true, path.c_str());
        out.ExchangeTime(L"FileTimeCreated1", t, nullptr);
    }
    ProfileExchange in(false, path.c_str());
    // The text form is day-month-year, then a 24-hour time to the second.
    EXPECT_EQ(*in.Document().Find(L"General", L"FileTimeCreated1"), L"05-03-2012 14:07:09");
    // absent starts at 1, so taking the value of def (777) shows the default was used for the
    // missing key.
    OptionTime back = 0, def = 777, absent = 1;
    in.ExchangeTime(L"FileTimeCreated1", back, nullptr);
    EXPECT_EQ(back, t);
    in.ExchangeTime(L"FileTimeCreated2", absent, &def);
    EXPECT_EQ(absent, def);
}

TEST(ProfileExchange, DeleteValueAndShorts) {
    TempTree tree;
    std::wstring path = tree.Path(L"t.cfg");
    {
        ProfileExchange out(true, path.c_str());
        int a = 1, b = 2;
        int16_t s = -2;
        out.ExchangeInteger(L"a", a, 0);
        out.ExchangeInteger(L"b", b, 0);
        out.ExchangeShort(L"s", s, 0);
        // The key matches without regard to case, so "A" removes a. The file then holds only b and
        // s, and a short is written as a plain signed number.
        out.DeleteValue(L"A");
    }
    EXPECT_EQ(tree.Read(L"t.cfg"), Utf16Bytes(L"[General]\r\nb=2\r\ns=-2\r\n", true));
    tree.Write(L"t.cfg", "[General]\r\ns=70000\r\n");
    ProfileExchange in(false, path.c_str());
    int16_t s = 0;
    in.ExchangeShort(L"s", s, 3);
    // 70000 does not fit in 16 bits. The read keeps its low 16 bits rather than using the default
    // 3.
    EXPECT_EQ(s, static_cast<int16_t>(70000 & 0xFFFF));
}
