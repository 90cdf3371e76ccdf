#include "results/Format.h"

#include <windows.h>

#include <cmath>
#include <cwchar>

#include "engine/LocalTime.h"
#include "i18n/Strings.h"
#include "settings/SearchOptions.h"

namespace {

// The user's number format, read once: later locale changes are not seen.
struct NumberLocale {
    UINT LeadingZero = 1;
    UINT Grouping = 3;
    wchar_t Decimal[16] = L".";    // at most 15 characters
    wchar_t Thousand[16] = L",";   // at most 15 characters
    UINT NegativeOrder = 1;
};

UINT ReadLocaleInteger(LCTYPE type, UINT fallback) {
    wchar_t text[16];
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 16)) return fallback;
    return static_cast<UINT>(_wtoi(text));
}

void ReadLocaleText(LCTYPE type, wchar_t* out) {
    wchar_t text[16];
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 16)) wcscpy(out, text);
}

NumberLocale ReadNumberLocale() {
    NumberLocale locale;
    locale.LeadingZero = ReadLocaleInteger(LOCALE_ILZERO, locale.LeadingZero);
    // Read as a plain integer: "3;0" gives groups of three, and only the first group
    // size of a longer grouping counts. Wine's own default for a NULL format groups
    // differently, so the record is always passed explicitly.
    locale.Grouping = ReadLocaleInteger(LOCALE_SGROUPING, locale.Grouping);
    ReadLocaleText(LOCALE_SDECIMAL, locale.Decimal);
    ReadLocaleText(LOCALE_STHOUSAND, locale.Thousand);
    locale.NegativeOrder = ReadLocaleInteger(LOCALE_INEGNUMBER, locale.NegativeOrder);
    return locale;
}

const NumberLocale& UserNumberLocale() {
    static const NumberLocale locale = ReadNumberLocale();
    return locale;
}

// Copies at most capacity - 1 characters and returns the new length.
int Append(wchar_t* out, int length, int capacity, const wchar_t* text) {
    while (*text && length < capacity - 1) out[length++] = *text++;
    out[length] = 0;
    return length;
}

int WriteUnsigned(uint64_t value, bool negative, wchar_t* out) {
    wchar_t reversed[24];
    int n = 0;
    do {
        reversed[n++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value);
    int length = 0;
    if (negative) out[length++] = L'-';
    while (n) out[length++] = reversed[--n];
    out[length] = 0;
    return length;
}

constexpr int kUnitShift[5] = {0, 0, 10, 20, 30};   // divisor = 2^shift
constexpr int kUnitDecimals[5] = {0, 0, 0, 2, 3};

struct AttributeLetter {
    uint32_t Bit;
    wchar_t Letter;
};
constexpr AttributeLetter kAttributeLetters[] = {
    {0x10, L'D'}, {0x20, L'A'},   {0x800, L'C'},  {0x1, L'R'},     {0x2, L'H'},    {0x4, L'S'},
    {0x100, L'T'}, {0x2000, L'I'}, {0x4000, L'E'}, {0x20000, L'X'}, {0x8000, L'V'},
};

}  // namespace

int FormatNumber(const wchar_t* digits, int decimals, wchar_t* out) {
    const NumberLocale& locale = UserNumberLocale();
    NUMBERFMTW format;
    format.NumDigits = decimals < 0 ? 0 : static_cast<UINT>(decimals);
    format.LeadingZero = locale.LeadingZero;
    format.Grouping = locale.Grouping;
    format.lpDecimalSep = const_cast<wchar_t*>(locale.Decimal);
    format.lpThousandSep = const_cast<wchar_t*>(locale.Thousand);
    format.NegativeOrder = locale.NegativeOrder;
    const int written = GetNumberFormatW(LOCALE_USER_DEFAULT, 0, digits, &format, out, kNumberTextCapacity);
    if (written > 0) return written - 1;
    // Not a number the locale service accepts, or longer than the text holds: the
    // invariant text stands, cut to fit.
    out[0] = 0;
    return Append(out, 0, kNumberTextCapacity, digits);
}

int FormatCount(int64_t value, wchar_t* out) {
    wchar_t digits[kNumberTextCapacity];
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    WriteUnsigned(magnitude, value < 0, digits);
    return FormatNumber(digits, 0, out);
}

int AutomaticUnit(uint64_t bytes) {
    if (bytes < 1024) return kUnitBytes;
    if (bytes < 1048576) return kUnitKB;
    if (bytes < 1073741824) return kUnitMB;
    return kUnitGB;
}

int SizeDigits(uint64_t bytes, int unit, wchar_t* out) {
    if (unit < kUnitBytes || unit > kUnitGB) unit = kUnitBytes;
    // Bytes print as the plain count, unsigned: no size reads as negative.
    if (unit == kUnitBytes) return WriteUnsigned(bytes, false, out);

    // The count goes through a double first, as the division by the unit does. The
    // divisor is a power of two, so the quotient is exact and its rounding to the
    // shown decimals is done here on whole numbers: printf would round exact halves
    // to even (0.125 MB as 0.12) where the shown figure rounds them away from zero.
    const double asDouble = static_cast<double>(bytes);
    const unsigned __int128 whole = static_cast<unsigned __int128>(asDouble);
    const int decimals = kUnitDecimals[unit];
    unsigned __int128 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const unsigned __int128 scaled = whole * scale;
    const unsigned __int128 divisor = static_cast<unsigned __int128>(1) << kUnitShift[unit];
    unsigned __int128 rounded = scaled / divisor;
    if ((scaled % divisor) * 2 >= divisor) ++rounded;

    int length = WriteUnsigned(static_cast<uint64_t>(rounded / scale), false, out);
    if (decimals > 0) {
        uint64_t fraction = static_cast<uint64_t>(rounded % scale);
        out[length++] = L'.';
        for (int i = decimals - 1; i >= 0; --i) {
            out[length + i] = static_cast<wchar_t>(L'0' + fraction % 10);
            fraction /= 10;
        }
        length += decimals;
        out[length] = 0;
    }
    return length;
}

int FormatSize(uint64_t bytes, int unit, bool alwaysUnit, wchar_t* out) {
    // Codes outside 1 to 5 only come from a hand-edited settings file: shown as bytes.
    if (unit == kUnitAutomatic) unit = AutomaticUnit(bytes);
    if (unit < kUnitBytes || unit > kUnitGB) unit = kUnitBytes;

    wchar_t digits[kNumberTextCapacity];
    SizeDigits(bytes, unit, digits);
    wchar_t number[kNumberTextCapacity];
    FormatNumber(digits, kUnitDecimals[unit], number);

    int length = Append(out, 0, kSizeTextCapacity, number);
    if (alwaysUnit || unit != kUnitBytes) {
        length = Append(out, length, kSizeTextCapacity, L" ");
        length = Append(out, length, kSizeTextCapacity, GetText(100 + unit));
    }
    return length;
}

int FormatTimeIn(uint64_t fileTimeUtc, bool gmt, const _TIME_ZONE_INFORMATION* zone, wchar_t* out) {
    out[0] = 0;
    if (fileTimeUtc == 0) return 0;
    uint64_t shown = fileTimeUtc;
    if (!gmt && !UtcToLocal(fileTimeUtc, shown, zone)) return 0;
    FILETIME ft = {static_cast<DWORD>(shown), static_cast<DWORD>(shown >> 32)};
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&ft, &st) || st.wYear <= 1985) return 0;

    wchar_t date[128] = L"";
    wchar_t time[128] = L"";
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128)) date[0] = 0;
    if (!GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 128)) time[0] = 0;
    int length = Append(out, 0, kTimeTextCapacity, date);
    length = Append(out, length, kTimeTextCapacity, L" ");
    return Append(out, length, kTimeTextCapacity, time);
}

int FormatTime(uint64_t fileTimeUtc, wchar_t* out) {
    // The preference is read at every call: a toggle shows at the next repaint.
    const bool gmt = gOptions && gOptions->ShowTimeInGMT;
    return FormatTimeIn(fileTimeUtc, gmt, nullptr, out);
}

int FormatAttributes(uint32_t attributes, wchar_t* out) {
    int length = 0;
    for (const AttributeLetter& a : kAttributeLetters) {
        if (attributes & a.Bit) out[length++] = a.Letter;
    }
    out[length] = 0;
    return length;
}

int FormatDecimal(int32_t value, wchar_t* out) {
    const uint64_t magnitude = value < 0 ? 0 - static_cast<int64_t>(value) : static_cast<uint64_t>(value);
    return WriteUnsigned(magnitude, value < 0, out);
}

int FormatPercent(double index, double count, wchar_t* out) {
    double percent = index * 100.0 / count;
    // No progress to show (no candidates yet) reads 0% rather than a NaN text.
    if (!std::isfinite(percent)) percent = 0;
    // "%0.0f" with halves away from zero; after rounding the value prints exactly.
    percent = std::round(percent);
    if (percent == 0) percent = 0;  // no "-0"
    out[0] = 0;
    int length = swprintf(out, kNumberTextCapacity, L"%.0f%%", percent);
    if (length < 0) {
        out[kNumberTextCapacity - 1] = 0;
        length = static_cast<int>(wcslen(out));
    }
    return length;
}

int FormatHexRow(const uint8_t* bytes, int groupSize, wchar_t* out) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    int length = 0;
    for (int i = 0; i < 128; ++i) {
        if (i > 0) out[length++] = L' ';
        if (groupSize > 0 && i % groupSize == 0) {
            out[length++] = L' ';
            out[length++] = L' ';
        }
        out[length++] = kHex[bytes[i] >> 4];
        out[length++] = kHex[bytes[i] & 0xF];
    }
    out[length] = 0;
    return length;
}
