#include "results/NumberText.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kMaxIntegerDigits = 64;  // longer inputs are left to the system

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int Length(const wchar_t* text) {
    int n = 0;
    while (text[n]) ++n;
    return n;
}

// Plain loops: these texts are a few units long, shorter than a call into the C runtime.
__attribute__((optimize("no-tree-loop-distribute-patterns")))
wchar_t* Put(wchar_t* out, const wchar_t* text, int length) {
    for (int i = 0; i < length; ++i) out[i] = text[i];
    return out + length;
}

// The checks on the record that LayOutNumber and LayOutWhole share.
bool Handled(const NUMBERFMTW& format, const wchar_t* negativeSign, int capacity) {
    // A Grouping of 10 and more encodes a list of group sizes ("3;2" as 32); the locale
    // services of different systems do not agree on every such list.
    if (capacity <= 0 || format.NumDigits > 9 || format.Grouping > 9 || format.NegativeOrder > 4 ||
        format.LeadingZero > 1)
        return false;
    return format.lpDecimalSep && *format.lpDecimalSep && format.lpThousandSep && *format.lpThousandSep &&
           negativeSign && *negativeSign;
}

// The text of a number given as its sign, its integer digits (no leading zeros but a
// lone "0") and its fraction digits.
__attribute__((optimize("no-tree-loop-distribute-patterns")))
int LayOutParts(bool negative, const wchar_t* integer, int integerLength, const wchar_t* fraction, int fractionLength,
                const NUMBERFMTW& format, const wchar_t* negativeSign, wchar_t* out, int capacity) {
    // The shown digits: the integer part, then the fraction cut to NumDigits (and padded
    // with zeros when written); rounded half up on the first digit cut off.
    const int decimals = static_cast<int>(format.NumDigits);
    const int shownFraction = fractionLength < decimals ? fractionLength : decimals;
    wchar_t rounded[kMaxIntegerDigits + 9];
    if (fractionLength > decimals && fraction[decimals] >= L'5') {
        int n = 0;
        for (int i = 0; i < integerLength; ++i) rounded[n++] = integer[i];
        for (int i = 0; i < decimals; ++i) rounded[n++] = fraction[i];
        int i = n - 1;
        while (i >= 0 && rounded[i] == L'9') rounded[i--] = L'0';
        // A carry that makes the integer part one digit longer: one system groups that
        // digit as it groups the others, another leaves it out of the grouping.
        if (i < 0) return -1;
        ++rounded[i];
        integer = rounded;
        fraction = rounded + integerLength;
    }

    const bool integerZero = integerLength == 1 && integer[0] == L'0';
    bool zero = integerZero;
    for (int i = 0; i < shownFraction && zero; ++i) zero = fraction[i] == L'0';
    // A negative value that rounds to zero: one system writes the sign, another not.
    if (zero && negative) return -1;
    // Zero without leading zero and without decimals: one system writes nothing at all.
    if (integerZero && !format.LeadingZero && decimals == 0) return -1;

    // The length first: nothing is written unless the whole text fits.
    const int integerDigits = integerLength;
    const bool showInteger = !integerZero || format.LeadingZero;
    const int group = static_cast<int>(format.Grouping);
    const int separators = showInteger && group > 0 ? (integerDigits - 1) / group : 0;
    const int thousandLength = Length(format.lpThousandSep);
    const int decimalLength = Length(format.lpDecimalSep);
    const int signLength = Length(negativeSign);
    int length = showInteger ? integerDigits + separators * thousandLength : 0;
    if (decimals > 0) length += decimalLength + decimals;
    if (negative) length += format.NegativeOrder == 0 ? 2 : (format.NegativeOrder == 2 || format.NegativeOrder == 4 ? signLength + 1 : signLength);
    if (length + 1 > capacity) return -1;

    wchar_t* w = out;
    if (negative) {
        switch (format.NegativeOrder) {
            case 0: *w++ = L'('; break;
            case 1: w = Put(w, negativeSign, signLength); break;
            case 2: w = Put(w, negativeSign, signLength); *w++ = L' '; break;
            default: break;
        }
    }
    if (showInteger) {
        // Groups counted from the left: the first holds what the full groups leave.
        int inGroup = group > 0 ? (integerDigits - 1) % group + 1 : integerDigits;
        for (int i = 0; i < integerDigits; ++i) {
            *w++ = integer[i];
            if (--inGroup == 0 && i + 1 < integerDigits) {
                w = Put(w, format.lpThousandSep, thousandLength);
                inGroup = group;
            }
        }
    }
    if (decimals > 0) {
        w = Put(w, format.lpDecimalSep, decimalLength);
        w = Put(w, fraction, shownFraction);
        for (int i = shownFraction; i < decimals; ++i) *w++ = L'0';
    }
    if (negative) {
        switch (format.NegativeOrder) {
            case 0: *w++ = L')'; break;
            case 3: w = Put(w, negativeSign, signLength); break;
            case 4: *w++ = L' '; w = Put(w, negativeSign, signLength); break;
            default: break;
        }
    }
    *w = 0;
    return static_cast<int>(w - out);
}

}  // namespace

int LayOutNumber(const wchar_t* digits, const NUMBERFMTW& format, const wchar_t* negativeSign, wchar_t* out,
                 int capacity) {
    if (!Handled(format, negativeSign, capacity)) return -1;
    const wchar_t* p = digits;
    const bool negative = *p == L'-';
    if (negative) ++p;
    const wchar_t* integer = p;
    while (IsDigit(*p)) ++p;
    const int integerLength = static_cast<int>(p - integer);
    // Leading zeros, an empty integer part and the like are accepted by some systems
    // and refused by others.
    if (integerLength == 0 || integerLength > kMaxIntegerDigits || (integerLength > 1 && integer[0] == L'0'))
        return -1;
    const wchar_t* fraction = p;
    int fractionLength = 0;
    if (*p == L'.') {
        fraction = ++p;
        while (IsDigit(*p)) ++p;
        fractionLength = static_cast<int>(p - fraction);
        if (fractionLength == 0) return -1;
    }
    if (*p) return -1;
    return LayOutParts(negative, integer, integerLength, fraction, fractionLength, format, negativeSign, out, capacity);
}

namespace {

// The digits of 0 to 999 as units 1 to 3 of one 64-bit value each, unit 0 left for a
// separator: a group and the separator before it are one store.
struct DigitTriples {
    uint64_t Units[1000];
    constexpr DigitTriples() : Units() {
        for (int n = 0; n < 1000; ++n) {
            Units[n] = (static_cast<uint64_t>(L'0' + n / 100) << 16) | (static_cast<uint64_t>(L'0' + n / 10 % 10) << 32) |
                       (static_cast<uint64_t>(L'0' + n % 10) << 48);
        }
    }
};
constexpr DigitTriples kTriples;

// A whole number in groups of three split by one unit: written from its last group
// back, each group with the separator before it, into units that end at end. Returns
// where the text starts.
wchar_t* GroupsOfThree(uint64_t magnitude, wchar_t separator, wchar_t* end) {
    wchar_t* w = end;
    while (magnitude >= 1000) {
        const uint64_t units = kTriples.Units[magnitude % 1000] | separator;
        magnitude /= 1000;
        w -= 4;
        std::memcpy(w, &units, sizeof(units));
    }
    // The first group, with as many digits as it has.
    const uint64_t units = kTriples.Units[magnitude];
    std::memcpy(w - 4, &units, sizeof(units));
    return w - (magnitude >= 100 ? 3 : magnitude >= 10 ? 2 : 1);
}

// Every other whole number.
__attribute__((noinline)) int LayOutOtherWhole(uint64_t magnitude, bool negative, const NUMBERFMTW& format,
                                               const wchar_t* negativeSign, wchar_t* out, int capacity) {
    // Two digits a step: half the divisions.
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    wchar_t digits[24];
    int start = 24;
    while (magnitude >= 100) {
        const unsigned pair = static_cast<unsigned>(magnitude % 100) * 2;
        magnitude /= 100;
        digits[--start] = static_cast<wchar_t>(kPairs[pair + 1]);
        digits[--start] = static_cast<wchar_t>(kPairs[pair]);
    }
    if (magnitude >= 10) {
        const unsigned pair = static_cast<unsigned>(magnitude) * 2;
        digits[--start] = static_cast<wchar_t>(kPairs[pair + 1]);
        digits[--start] = static_cast<wchar_t>(kPairs[pair]);
    } else {
        digits[--start] = static_cast<wchar_t>(L'0' + magnitude);
    }
    const int count = 24 - start;
    const int group = static_cast<int>(format.Grouping);
    // In one pass: a whole number, not negative, shown without decimals, with groups of
    // any size split by one character (what LayOutParts writes for it).
    if (!negative && format.NumDigits == 0 && group > 0 && format.lpThousandSep[1] == 0 &&
        (format.LeadingZero || count > 1 || digits[start] != L'0')) {
        const int length = count + (count - 1) / group;
        if (length + 1 > capacity) return -1;
        const wchar_t separator = format.lpThousandSep[0];
        wchar_t* w = out;
        int inGroup = (count - 1) % group + 1;  // the first group holds what full groups leave
        for (int i = start; i < 24; ++i) {
            *w++ = digits[i];
            if (--inGroup == 0 && i + 1 < 24) {
                *w++ = separator;
                inGroup = group;
            }
        }
        *w = 0;
        return length;
    }
    return LayOutParts(negative, digits + start, count, nullptr, 0, format, negativeSign, out, capacity);
}

}  // namespace

bool WholesInGroupsOfThree(const NUMBERFMTW& format, const wchar_t* negativeSign, int capacity) {
    return Handled(format, negativeSign, capacity) && format.NumDigits == 0 && format.Grouping == 3 &&
           format.lpThousandSep[1] == 0;
}

int LayOutGroupsOfThree(uint64_t magnitude, wchar_t separator, wchar_t* out, int capacity) {
    // 20 digits and 6 separators at most, the first group stored as 4 units, and room
    // to copy 32 units from the start.
    wchar_t text[40];
    wchar_t* const end = text + 32;
    const wchar_t* start = GroupsOfThree(magnitude, separator, end);
    const int length = static_cast<int>(end - start);
    if (length + 1 > capacity) return -1;
    if (capacity >= 32) {
        std::memcpy(out, start, 32 * sizeof(wchar_t));  // one copy of fixed size
    } else {
        for (int i = 0; i < length; ++i) out[i] = start[i];
    }
    out[length] = 0;
    return length;
}

int LayOutWhole(uint64_t magnitude, bool negative, const NUMBERFMTW& format, const wchar_t* negativeSign, wchar_t* out,
                int capacity) {
    if (!negative && (format.LeadingZero || magnitude > 0) && WholesInGroupsOfThree(format, negativeSign, capacity))
        return LayOutGroupsOfThree(magnitude, format.lpThousandSep[0], out, capacity);
    if (!Handled(format, negativeSign, capacity)) return -1;
    return LayOutOtherWhole(magnitude, negative, format, negativeSign, out, capacity);
}
