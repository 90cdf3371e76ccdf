#pragma once
// Finding prepared values in a window of bytes, and wildcard patterns in UTF-16 text.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/EngineTypes.h"

// One form of a value (ANSI, UTF-16 or UTF-8 bytes), ready for repeated searches.
class ByteFinder {
public:
    void Prepare(const uint8_t* bytes, size_t length, bool caseSensitive);
    size_t Length() const { return bytes_.size(); }
    bool SameAs(const ByteFinder& other) const { return bytes_ == other.bytes_; }
    // First offset i >= start with i + Length() <= length where the form occurs:
    // bytes compare exactly, or with A-Z equal to a-z when not case-sensitive. -1 when
    // there is none; a form of length 0 is never found.
    int64_t Find(const uint8_t* data, size_t length, size_t start = 0) const;

private:
    bool Verify(const uint8_t* at) const;

    std::vector<uint8_t> bytes_;  // folded to lower case when not case-sensitive
    bool caseless_ = false;
    size_t anchor_ = 0;           // offset of the second byte the fast scan looks for
};

// The three forms of one value.
struct ValueFinder {
    ByteFinder Ansi, Utf16, Utf8;
    bool Utf8SameAsAnsi = false;  // the UTF-8 search could never succeed where ANSI failed

    void Prepare(const SearchValue& value, bool caseSensitive);
};

struct ValueHit {
    bool Found;
    int64_t Offset;    // of the ANSI form when found, else UTF-16, else UTF-8
    int32_t Utf16Flag;
    int32_t Utf8Flag;
};

// Searches one window or text for one value: the ANSI form, the UTF-16 form (always,
// for its flag), and the UTF-8 form only when neither of the others was found. The
// first `known` bytes are known to hold no whole occurrence of any form (they were
// searched before): only occurrences that reach beyond them are looked for.
ValueHit FindValue(const ValueFinder& value, const uint8_t* data, size_t length, size_t start = 0,
                   size_t known = 0);

// A "*" and "?" pattern, matched the way the plain matcher matches it, case-insensitive.
class WildcardFinder {
public:
    void Prepare(const wchar_t* pattern, size_t length);
    bool Empty() const { return empty_; }
    // The first index j < length at which the text from j (up to the next NUL unit or
    // the end) matches the whole pattern; -1 when there is none.
    int64_t Find(const wchar_t* text, size_t length) const;

private:
    struct Segment {
        std::vector<wchar_t> chars;  // folded; '?' matches any unit
        std::vector<int> failure;    // KMP table when the segment has no '?'
        bool hasAny = false;
        int64_t FindIn(const wchar_t* text, size_t from, size_t end) const;
        bool MatchesAt(const wchar_t* text, size_t at) const;
    };
    int64_t FindInPiece(const wchar_t* text, size_t begin, size_t end) const;
    bool RestMatches(const wchar_t* text, size_t from, size_t end) const;

    bool empty_ = true;
    bool onlyStar_ = false;      // exactly "*"
    bool leadingStar_ = false;
    std::vector<Segment> segments_;
    size_t trailingStars_ = 0;
};
