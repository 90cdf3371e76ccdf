#include "engine/BlockScan.h"

#include <emmintrin.h>

#include <cstring>
#include <cwchar>
#include <memory>

#include "engine/Wildcard.h"

namespace {

// Only the letters A to Z fold: every other byte, those of non-ASCII characters
// included, compares exactly.
struct AsciiFold {
    uint8_t map[256];
    AsciiFold() {
        for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    }
};
const AsciiFold kFold;

bool IsAsciiLetter(uint8_t b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

}  // namespace

// --- ByteFinder ---

void ByteFinder::Prepare(const uint8_t* bytes, size_t length, bool caseSensitive) {
    caseless_ = !caseSensitive;
    bytes_.assign(bytes, bytes + length);
    if (caseless_) {
        for (uint8_t& b : bytes_) b = kFold.map[b];
    }
    // The fast scan looks for the first byte and one more: the last byte that is not
    // zero, so that the zero high bytes of a UTF-16 form do not make every position of
    // a UTF-16 text a candidate.
    anchor_ = length > 0 ? length - 1 : 0;
    while (anchor_ > 0 && bytes_[anchor_] == 0) --anchor_;
    if (anchor_ == 0 && length > 1) anchor_ = length - 1;
}

bool ByteFinder::Verify(const uint8_t* at) const {
    size_t n = bytes_.size();
    if (!caseless_) return memcmp(at, bytes_.data(), n) == 0;
    const uint8_t* p = bytes_.data();
    for (size_t i = 0; i < n; ++i) {
        if (kFold.map[at[i]] != p[i]) return false;
    }
    return true;
}

int64_t ByteFinder::Find(const uint8_t* data, size_t length, size_t start) const {
    size_t n = bytes_.size();
    if (n == 0 || !data || length < n) return -1;
    size_t last = length - n;  // the last offset the form can begin at
    if (start > last) return -1;

    // Candidates are the offsets where the first and the anchor byte both match, found
    // sixteen offsets at a time; only those are compared in full. A letter matches in
    // either case by setting bit 5 of the data byte: that maps exactly A-Z onto a-z and
    // no other byte onto a letter.
    uint8_t first = bytes_[0];
    uint8_t second = bytes_[anchor_];
    uint8_t firstMask = caseless_ && IsAsciiLetter(first) ? 0x20 : 0;
    uint8_t secondMask = caseless_ && IsAsciiLetter(second) ? 0x20 : 0;
    const __m128i vFirst = _mm_set1_epi8(static_cast<char>(first));
    const __m128i vSecond = _mm_set1_epi8(static_cast<char>(second));
    const __m128i vFirstMask = _mm_set1_epi8(static_cast<char>(firstMask));
    const __m128i vSecondMask = _mm_set1_epi8(static_cast<char>(secondMask));

    size_t i = start;
    // The loads at i + 15 and i + anchor + 15 stay inside the data while i + 15 <= last.
    for (; last - i >= 15 && i <= last; i += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + anchor_));
        __m128i eq = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, vFirstMask), vFirst),
                                   _mm_cmpeq_epi8(_mm_or_si128(b, vSecondMask), vSecond));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(eq));
        while (mask) {
            unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if (Verify(data + i + bit)) return static_cast<int64_t>(i + bit);
            mask &= mask - 1;
        }
    }
    for (; i <= last; ++i) {
        if (static_cast<uint8_t>(data[i] | firstMask) == first &&
            static_cast<uint8_t>(data[i + anchor_] | secondMask) == second && Verify(data + i))
            return static_cast<int64_t>(i);
    }
    return -1;
}

// --- Values ---

void ValueFinder::Prepare(const SearchValue& value, bool caseSensitive) {
    Ansi.Prepare(value.Ansi, value.AnsiLength, caseSensitive);
    Utf16.Prepare(reinterpret_cast<const uint8_t*>(value.Utf16), value.Utf16Length, caseSensitive);
    Utf8.Prepare(value.Utf8, value.Utf8Length, caseSensitive);
    Utf8SameAsAnsi = Utf8.SameAs(Ansi);
}

ValueHit FindValue(const ValueFinder& value, const uint8_t* data, size_t length, size_t start, size_t known) {
    // An occurrence that begins at or before known - L lies wholly in the known bytes.
    auto from = [&](const ByteFinder& form) {
        size_t n = form.Length();
        size_t skip = known >= n ? known - n + 1 : 0;
        return skip > start ? skip : start;
    };
    ValueHit hit{false, -1, 0, 0};
    int64_t a = value.Ansi.Find(data, length, from(value.Ansi));
    int64_t w = value.Utf16.Length() ? value.Utf16.Find(data, length, from(value.Utf16)) : -1;
    hit.Utf16Flag = w >= 0 ? 1 : 0;
    int64_t at = a >= 0 ? a : w;
    // An ASCII value has the same ANSI and UTF-8 bytes: where ANSI failed, UTF-8 fails too.
    if (at < 0 && value.Utf8.Length() && !value.Utf8SameAsAnsi) {
        int64_t u = value.Utf8.Find(data, length, from(value.Utf8));
        if (u >= 0) {
            at = u;
            hit.Utf8Flag = 1;
        }
    }
    hit.Found = at >= 0;
    hit.Offset = at;
    return hit;
}

// --- Wildcards ---

namespace {

// The matchers' own case folding, as one table: the text is folded unit by unit.
const wchar_t* FoldTable() {
    static std::unique_ptr<wchar_t[]> table = [] {
        std::unique_ptr<wchar_t[]> t(new wchar_t[0x10000]);
        for (unsigned c = 0; c < 0x10000; ++c) t[c] = FoldUpper(static_cast<wchar_t>(c));
        return t;
    }();
    return table.get();
}

inline wchar_t Fold(const wchar_t* table, wchar_t c) { return table[static_cast<unsigned short>(c)]; }

}  // namespace

// The plain matcher reads a pattern as segments of ordinary characters and "?" between
// runs of stars. Matched against a non-empty text it comes down to:
//   - a first segment not preceded by a star must match at the very start;
//   - the following segments must occur in order, each at or after the end of the one
//     before (a run of stars behaves like one star while text remains);
//   - at the end: a pattern ending in a segment needs the text to end with it; one
//     ending in a single star accepts anything; one ending in two or more stars needs at
//     least one character after the last segment (the text ran out with "**" left).
// Taking every segment at its leftmost place leaves the most room for the rest, so a
// greedy walk decides each start position, and a later start can only do worse: the
// search for the first matching position stops at the first start that fails.
void WildcardFinder::Prepare(const wchar_t* pattern, size_t length) {
    segments_.clear();
    empty_ = length == 0;
    onlyStar_ = length == 1 && pattern[0] == L'*';
    leadingStar_ = length > 0 && pattern[0] == L'*';
    trailingStars_ = 0;
    const wchar_t* fold = FoldTable();
    size_t i = 0;
    while (i < length) {
        size_t stars = 0;
        while (i < length && pattern[i] == L'*') ++i, ++stars;
        if (i == length) {
            trailingStars_ = stars;
            break;
        }
        Segment segment;
        while (i < length && pattern[i] != L'*') {
            wchar_t c = pattern[i++];
            if (c == L'?') segment.hasAny = true;
            segment.chars.push_back(c == L'?' ? c : Fold(fold, c));
        }
        if (!segment.hasAny) {
            size_t n = segment.chars.size();
            segment.failure.assign(n, 0);
            for (size_t q = 1, k = 0; q < n; ++q) {
                while (k > 0 && segment.chars[q] != segment.chars[k]) k = segment.failure[k - 1];
                if (segment.chars[q] == segment.chars[k]) ++k;
                segment.failure[q] = static_cast<int>(k);
            }
        }
        segments_.push_back(std::move(segment));
    }
}

bool WildcardFinder::Segment::MatchesAt(const wchar_t* text, size_t at) const {
    const wchar_t* fold = FoldTable();
    for (size_t k = 0; k < chars.size(); ++k) {
        if (chars[k] != L'?' && chars[k] != Fold(fold, text[at + k])) return false;
    }
    return true;
}

int64_t WildcardFinder::Segment::FindIn(const wchar_t* text, size_t from, size_t end) const {
    size_t n = chars.size();
    if (end < from || end - from < n) return -1;
    const wchar_t* fold = FoldTable();
    if (hasAny) {
        for (size_t p = from; p + n <= end; ++p) {
            if (MatchesAt(text, p)) return static_cast<int64_t>(p);
        }
        return -1;
    }
    // Knuth-Morris-Pratt over the folded text: linear whatever the text holds.
    size_t q = 0;
    for (size_t i = from; i < end; ++i) {
        wchar_t c = Fold(fold, text[i]);
        while (q > 0 && chars[q] != c) q = static_cast<size_t>(failure[q - 1]);
        if (chars[q] == c) ++q;
        if (q == n) return static_cast<int64_t>(i + 1 - n);
    }
    return -1;
}

bool WildcardFinder::RestMatches(const wchar_t* text, size_t from, size_t end) const {
    size_t first = leadingStar_ ? 0 : 1;
    size_t count = segments_.size();
    if (first == count) {
        // Nothing but the closing stars after the last segment.
        return from < end ? trailingStars_ >= 1 : trailingStars_ <= 1;
    }
    size_t prevEnd = from;
    for (size_t k = first; k + 1 < count; ++k) {
        int64_t at = segments_[k].FindIn(text, prevEnd, end);
        if (at < 0) return false;
        prevEnd = static_cast<size_t>(at) + segments_[k].chars.size();
    }
    const Segment& last = segments_[count - 1];
    size_t n = last.chars.size();
    if (trailingStars_ == 0) {
        // The text has to end with the last segment.
        return end >= n && end - n >= prevEnd && last.MatchesAt(text, end - n);
    }
    int64_t at = last.FindIn(text, prevEnd, end);
    if (at < 0) return false;
    return trailingStars_ == 1 || static_cast<size_t>(at) + n < end;
}

int64_t WildcardFinder::FindInPiece(const wchar_t* text, size_t begin, size_t end) const {
    if (segments_.empty()) return static_cast<int64_t>(begin);  // only stars, text not empty
    if (leadingStar_) return RestMatches(text, begin, end) ? static_cast<int64_t>(begin) : -1;

    const Segment& head = segments_[0];
    size_t n = head.chars.size();
    if (segments_.size() == 1 && trailingStars_ == 0) {
        // No star at all: the text from j must be exactly the segment.
        return end - begin >= n && head.MatchesAt(text, end - n) ? static_cast<int64_t>(end - n) : -1;
    }
    int64_t at = head.FindIn(text, begin, end);
    if (at < 0) return -1;
    return RestMatches(text, static_cast<size_t>(at) + n, end) ? at : -1;
}

int64_t WildcardFinder::Find(const wchar_t* text, size_t length) const {
    if (empty_ || !text || length == 0) return -1;
    if (onlyStar_) return 0;  // even an empty rest matches a lone star
    // The matcher reads the text from j up to its terminating NUL: each stretch between
    // NUL units is searched on its own, and a NUL position matches only a lone star.
    size_t begin = 0;
    while (begin < length) {
        const wchar_t* nul = wmemchr(text + begin, 0, length - begin);
        size_t end = nul ? static_cast<size_t>(nul - text) : length;
        if (begin < end) {
            int64_t at = FindInPiece(text, begin, end);
            if (at >= 0) return at;
        }
        begin = end + 1;
    }
    return -1;
}
