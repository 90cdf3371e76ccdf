#pragma once
// A number text laid out with a NUMBERFMTW record the way GetNumberFormatW lays it out,
// without a call into the locale service per value.
#include <windows.h>

#include <cstdint>

// Writes what GetNumberFormatW(locale, 0, digits, &format, out, capacity) writes and
// returns its length without the terminator, for the inputs handled here: an optional
// "-", an integer part without leading zeros ("0" alone is one), optionally "." and at
// least one digit; NumDigits 0 to 9, Grouping 0 to 9, NegativeOrder 0 to 4, LeadingZero
// 0 or 1, non-empty separators and sign. Returns -1 for anything else, for a text that would not
// fit in capacity units, and for the few results in which the locale services of
// different systems are known to disagree (a negative value that rounds to zero, a zero
// without leading zero and decimals, a rounding carry that adds an integer digit): the
// caller then asks the system.
// negativeSign: the locale's LOCALE_SNEGATIVESIGN, which the record does not carry.
int LayOutNumber(const wchar_t* digits, const NUMBERFMTW& format, const wchar_t* negativeSign, wchar_t* out,
                 int capacity);

// LayOutNumber of the decimal text of a whole number ("-" first when negative).
int LayOutWhole(uint64_t magnitude, bool negative, const NUMBERFMTW& format, const wchar_t* negativeSign, wchar_t* out,
                int capacity);

// Whether LayOutWhole writes every positive value (and 0 with a leading zero) with
// format in groups of three split by one character, as LayOutGroupsOfThree does.
bool WholesInGroupsOfThree(const NUMBERFMTW& format, const wchar_t* negativeSign, int capacity);
// magnitude in groups of three split by separator; -1 when it does not fit in capacity.
int LayOutGroupsOfThree(uint64_t magnitude, wchar_t separator, wchar_t* out, int capacity);
