#pragma once
// Text comparisons that fold only the ASCII letters A … Z, unit by unit, as the sort,
// the find command and the "/sort" caption matching require: é and É stay distinct.
#include <cstdint>

inline wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }

// Negative, zero or positive; a text that is a prefix of the other sorts first.
inline int CompareFolded(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        wchar_t x = FoldAscii(*a), y = FoldAscii(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

inline bool EqualsFolded(const wchar_t* a, const wchar_t* b) { return CompareFolded(a, b) == 0; }

// Whether text contains part, comparing code units exactly or with ASCII letters folded.
// An empty part is contained in every text.
inline bool ContainsText(const wchar_t* text, const wchar_t* part, bool exact) {
    if (!*part) return true;
    for (; *text; ++text) {
        const wchar_t* t = text;
        const wchar_t* p = part;
        while (*t && *p && (exact ? *t == *p : FoldAscii(*t) == FoldAscii(*p))) ++t, ++p;
        if (!*p) return true;
        if (!*t) return false;
    }
    return false;
}

// The first four folded units of a text packed high to low: comparing two prefixes as
// numbers gives the order of CompareFolded whenever the prefixes differ. A prefix
// holding a zero unit covers the whole text.
inline uint64_t FoldedPrefix(const wchar_t* text) {
    uint64_t key = 0;
    int i = 0;
    for (; i < 4 && text[i]; ++i) key = (key << 16) | static_cast<uint16_t>(FoldAscii(text[i]));
    return key << (16 * (4 - i));
}
