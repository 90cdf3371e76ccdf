/*
 * Checks PlainMatch and FileNameMatch, which match "*" and "?" patterns without regard to case.
 * They are tested against a fixed table, against a recursive reference on 20000 seeded random
 * cases, and on a many-star pattern that must finish quickly. The reference treats the two alike
 * except for its star-dot rule, so the random sweep covers both that rule and the shared
 * behaviour.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <cwctype>
#include <random>
#include <string>

#include "engine/Wildcard.h"

namespace {

// The matching rules written the direct recursive way, for comparison with the
// production walk on many generated cases.
bool Reference(const wchar_t* t, const wchar_t* p, bool fileName) {
    for (;;) {
        if (*p == 0) return *t == 0;
        // Once the text ends, only a pattern of exactly "*" still matches; "a**" on "a" leaves
        // "**" and fails.
        if (*t == 0) return wcscmp(p, L"*") == 0;
        if (*p == L'*') {
            if (p[1] == 0) return true;
            // Star-dot reached before any other star is true when no dot follows the first
            // remaining character, so ".profile" passes and "a." fails. t + 1 stays in range
            // because the text is not empty here.
            if (fileName && wcscmp(p + 1, L".") == 0) return wcschr(t + 1, L'.') == nullptr;
            // Tries each suffix from t onward, the star taking zero or more characters; recursion
            // passes false, so any later star is matched as plain.
            for (const wchar_t* s = t; *s; ++s)
                if (Reference(s, p + 1, false)) return true;
            return false;
        }
        // A "?" takes any one character; anything else must agree after FoldUpper, so "ABC"
        // matches "a?c".
        if (*p != L'?' && FoldUpper(*p) != FoldUpper(*t)) return false;
        ++p;
        ++t;
    }
}

}  // namespace

TEST(Wildcard, Table) {
    struct Case {
        const wchar_t* text;
        const wchar_t* pattern;
        bool plain;
        bool fileName;
    } cases[] = {
        {L"", L"", true, true},
        {L"", L"*", true, true},
        {L"", L"**", false, false},
        {L"abc", L"*", true, true},
        {L"a", L"a**", false, false},  // after the text ends only a lone "*" may remain
        {L"ab", L"a**", true, true},
        {L"a", L"a*", true, true},
        {L"a", L"a?", false, false},   // "?" needs a character
        {L"ab", L"a?", true, true},
        {L"ABC", L"a?c", true, true},
        {L"abc", L"*b*", true, true},
        {L"x", L"*x*", true, true},
        {L"Makefile", L"*.", false, true},  // star-dot: a name without extension
        {L"a.txt", L"*.", false, false},
        {L".profile", L"*.", false, true},  // the first character is not looked at
        {L"a.", L"*.", true, false},
        {L"abc", L"abc*.", false, false},   // text ran out before the "*"
        {L"abcd", L"abc*.", false, true},
        {L"x.y", L"*.*", true, true},
        {L"xy", L"*.*", false, false},
        {L"a.txt2", L"*.txt", false, false},
        {L"A.TXT", L"*.txt", true, true},
        {L"\u00e9t\u00e9", L"\u00c9T\u00c9", true, true},  // beyond ASCII
        {L"\u0436", L"\u0416", true, true},
        {L"sub1", L"Sub*", true, true},
        {L"X", L"Sub*", false, false},
        {L"aaa", L"a*a*a*a", false, false},
        {L"aaaa", L"a*a*a*a", true, true},
        {L"mississippi", L"m*iss*pi", true, true},
        {L"mississippi", L"m*iss*ppx", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainMatch(c.text, c.pattern), c.plain) << "plain " << testing::PrintToString(std::wstring(c.text))
                                                          << " ~ " << testing::PrintToString(std::wstring(c.pattern));
        EXPECT_EQ(FileNameMatch(c.text, c.pattern), c.fileName)
            << "name " << testing::PrintToString(std::wstring(c.text)) << " ~ "
            << testing::PrintToString(std::wstring(c.pattern));
    }
}

TEST(Wildcard, AgreesWithDirectRulesOnGeneratedCases) {
    // A fixed seed makes any failure repeat with the same text and pattern.
    std::mt19937 rng(12345);
    const wchar_t textChars[] = L"aAb.";
    // "*" appears twice, so about a third of pattern characters are stars. The text mixes cases
    // and dots, so both case folding and the star-dot rule come up.
    const wchar_t patChars[] = L"ab.*?*";
    for (int n = 0; n < 20000; ++n) {
        std::wstring t, p;
        // Both lengths run from 0 to 6, so empty texts and patterns occur.
        int tl = rng() % 7, pl = rng() % 7;
        for (int i = 0; i < tl; ++i) t += textChars[rng() % 4];
        for (int i = 0; i < pl; ++i) p += patChars[rng() % 6];
        ASSERT_EQ(PlainMatch(t.c_str(), p.c_str()), Reference(t.c_str(), p.c_str(), false)) << "plain " << testing::PrintToString(t) << " ~ " << testing::PrintToString(p);
        ASSERT_EQ(FileNameMatch(t.c_str(), p.c_str()), Reference(t.c_str(), p.c_str(), true)) << "name " << testing::PrintToString(t) << " ~ " << testing::PrintToString(p);
    }
}

TEST(Wildcard, ManyStarsStayFast) {
    // The direct recursion needs exponential time here; the walk must not.
    std::wstring text(4000, L'a');
    std::wstring pattern;
    // Sixty "*a" pairs then "*b": with no "b" among 4000 characters, every way of placing the
    // stars has to fail.
    for (int i = 0; i < 60; ++i) pattern += L"*a";
    pattern += L"*b";
    EXPECT_FALSE(PlainMatch(text.c_str(), pattern.c_str()));
    EXPECT_FALSE(FileNameMatch(text.c_str(), pattern.c_str()));
    // A final "b" turns it into a match, so the walk must still find one.
    text += L'b';
    EXPECT_TRUE(PlainMatch(text.c_str(), pattern.c_str()));
}
