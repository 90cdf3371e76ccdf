// Preparing the search values from the criteria.
#include "ContentFixture.h"

namespace {

std::string Bytes(const uint8_t* data, uint32_t length) { return std::string(reinterpret_cast<const char*>(data), length); }

std::string AnsiOf(const SearchValue& v) { return Bytes(v.Ansi, v.AnsiLength); }
std::string Utf8Of(const SearchValue& v) { return Bytes(v.Utf8, v.Utf8Length); }
std::wstring Utf16Of(const SearchValue& v) { return std::wstring(v.Utf16, v.Utf16Length / 2); }

}  // namespace

TEST(Values, TextFormsInThreeEncodings) {
    SearchValue v;
    BuildSearchValue(kContainsText, L"h\u00e9llo", v);
    EXPECT_EQ(AnsiOf(v), "h\xE9llo");
    EXPECT_EQ(Utf16Of(v), L"h\u00e9llo");
    EXPECT_EQ(v.Utf16Length, 10u);
    EXPECT_EQ(Utf8Of(v), "h\xC3\xA9llo");

    // A character the ANSI code page lacks becomes its default character.
    BuildSearchValue(kContainsText, L"a\u4e2db", v);
    EXPECT_EQ(AnsiOf(v), "a?b");
    EXPECT_EQ(Utf8Of(v), "a\xE4\xB8\xAD" "b");

    // Values are not trimmed.
    BuildSearchValue(kContainsText, L" x ", v);
    EXPECT_EQ(AnsiOf(v), " x ");

    BuildSearchValue(kContainsText, L"", v);
    EXPECT_EQ(v.AnsiLength + v.Utf16Length + v.Utf8Length, 0u);
}

TEST(Values, LongValuesAreCut) {
    SearchValue v;
    BuildSearchValue(kContainsText, std::wstring(3000, L'a').c_str(), v);
    EXPECT_EQ(v.AnsiLength, 2046u);
    EXPECT_EQ(v.Utf16Length, 2046u);
    EXPECT_EQ(v.Utf8Length, 2046u);
    // A two-byte UTF-8 character is never cut in half: byte 2,046 would split one here.
    BuildSearchValue(kContainsText, (L"a" + std::wstring(2000, L'\u00e9')).c_str(), v);
    EXPECT_EQ(v.Utf8Length, 2045u);
    EXPECT_EQ(v.AnsiLength, 2001u);
}

TEST(Values, BinaryHexDigits) {
    struct Case {
        const wchar_t* text;
        std::string bytes;
    };
    const Case cases[] = {
        {L"4D 5A", "MZ"},
        {L"4d5a", "MZ"},
        {L"4D 5", "M"},           // a lone last digit is dropped
        {L"4-D,5 a0", "MZ"},      // anything but hex digits is skipped
        {L"zz", ""},
        {L"00ff", std::string("\x00\xFF", 2)},
    };
    for (const Case& c : cases) {
        SearchValue v;
        BuildSearchValue(kContainsBinary, c.text, v);
        EXPECT_EQ(AnsiOf(v), c.bytes) << testsupport::Narrow(c.text);
        EXPECT_EQ(v.Utf16Length, 0u);
        EXPECT_EQ(v.Utf8Length, 0u);
    }
    SearchValue v;
    BuildSearchValue(kContainsBinary, std::wstring(5000, L'a').c_str(), v);
    EXPECT_EQ(v.AnsiLength, 2046u);
}

TEST(Values, WildcardPatterns) {
    SearchValue v;
    BuildSearchValue(kContainsWildcard, L"**err*or", v);
    EXPECT_EQ(Utf16Of(v), L"err*or*");
    EXPECT_EQ(AnsiOf(v), "err*or*");
    BuildSearchValue(kContainsWildcard, L"", v);
    EXPECT_EQ(Utf16Of(v), L"*");
}

TEST_F(ContentTest, ValuesFromTheCriteria) {
    Use({kContainsText, L" abc , \"x,y\",,def", 1, true});
    ASSERT_EQ(engine.SearchValues.Count(), 4);
    EXPECT_EQ(AnsiOf(*engine.SearchValues.At(0)), "abc");
    EXPECT_EQ(AnsiOf(*engine.SearchValues.At(1)), "x,y");
    EXPECT_EQ(AnsiOf(*engine.SearchValues.At(2)), "");
    EXPECT_EQ(AnsiOf(*engine.SearchValues.At(3)), "def");

    // Without the multi-value flag the whole text is one value, commas and spaces kept.
    Use({kContainsText, L" abc , def", 1, false});
    ASSERT_EQ(engine.SearchValues.Count(), 1);
    EXPECT_EQ(AnsiOf(*engine.SearchValues.At(0)), " abc , def");

    // Binary tokens keep their commas inside quotes, which are skipped as non-digits.
    Use({kContainsBinary, L"\"4D,5A\", 00", 1, true});
    ASSERT_EQ(engine.SearchValues.Count(), 2);
    EXPECT_EQ(AnsiOf(*engine.SearchValues.At(0)), "MZ");

    // No content search, or an unknown mode: no values.
    Use({kContainsNone, L"abc"});
    EXPECT_EQ(engine.SearchValues.Count(), 0);
    Use({7, L"abc"});
    EXPECT_EQ(engine.SearchValues.Count(), 0);
}
