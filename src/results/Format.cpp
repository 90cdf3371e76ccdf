#include "results/Format.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/LocalTime.h"
#include "i18n/Strings.h"
#include "results/DateTimeText.h"
#include "results/NumberText.h"
#include "results/ZoneOffsets.h"
#include "settings/SearchOptions.h"

namespace {

// The user's number format, read once: later locale changes are not seen.
struct NumberLocale {
    UINT LeadingZero = 1;
    UINT Grouping = 3;
    wchar_t Decimal[16] = L".";    // at most 15 characters
    wchar_t Thousand[16] = L",";   // at most 15 characters
    UINT NegativeOrder = 1;
    wchar_t NegativeSign[16] = L"-";  // not part of the record: the service takes it from the locale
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
    ReadLocaleText(LOCALE_SNEGATIVESIGN, locale.NegativeSign);
    return locale;
}

const NumberLocale& UserNumberLocale() {
    static const NumberLocale locale = ReadNumberLocale();
    return locale;
}

// What the time texts depend on besides the value: the system's zone, and the user's
// short date and time pictures and designators. Either can be changed while the program
// runs; they are looked at again at most once a second (the services behind them were
// asked at every value), and what was made from the old ones is dropped.
struct TimeSettings {
    std::unique_ptr<LocaleDateTime> Texts;
    std::wstring Pictures;  // the locale values Texts was made from
    unsigned Generation = 0;  // counts the Texts made, for what is kept from them
    unsigned ZoneChanges = 0;  // counts the changes of the system's zone seen
    ZoneOffsets SystemOffsets{nullptr};
    TIME_ZONE_INFORMATION Zone;
    bool Looked = false;
    DWORD LookedAt = 0;
};

std::wstring UserPictures() {
    std::wstring pictures;
    for (LCTYPE type : {LOCALE_SSHORTDATE, LOCALE_STIMEFORMAT, LOCALE_S1159, LOCALE_S2359, LOCALE_ICALENDARTYPE}) {
        wchar_t text[128] = L"";
        GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 128);
        pictures += text;
        pictures += L'\n';
    }
    return pictures;
}

// The calendar fields and the date text of a day, kept by FormatTimeIn.
struct KeptDay {
    uint64_t Day = UINT64_MAX;
    unsigned Generation = 0;
    SYSTEMTIME Date;
    int Length;  // -1: no text for the day (1985 or earlier)
    wchar_t Text[128];
};

// Everything the time texts keep between calls (the program formats on one thread).
struct TimeState {
    TimeSettings Settings;
    KeptDay Kept[64];
    // The last text made in the system's zone: a file's three times are often the same
    // value, and so are those of files copied or unpacked together.
    struct {
        uint64_t Value = 0;  // 0: none (its text is empty anyway)
        bool Gmt = false;
        unsigned Generation = 0;
        unsigned ZoneChanges = 0;
        int Length = 0;
        wchar_t Text[kTimeTextCapacity];
    } Last;
    std::unique_ptr<ZoneOffsets> Given;  // the offsets of the zone last given
};

TimeState& CurrentTimeState() {
    static TimeState state;
    return state;
}

TimeSettings& CurrentTimeSettings(TimeState& state) {
    TimeSettings& settings = state.Settings;
    const DWORD now = GetTickCount();
    if (!settings.Looked || now - settings.LookedAt >= 1000) {
        TIME_ZONE_INFORMATION zone;
        std::memset(&zone, 0, sizeof(zone));
        GetTimeZoneInformation(&zone);
        if (settings.Looked && std::memcmp(&zone, &settings.Zone, sizeof(zone)) != 0) {
            settings.SystemOffsets.Clear();
            ++settings.ZoneChanges;
        }
        settings.Zone = zone;
        std::wstring pictures = UserPictures();
        if (!settings.Texts || pictures != settings.Pictures) {
            settings.Texts = std::make_unique<LocaleDateTime>(LOCALE_USER_DEFAULT);
            settings.Pictures = std::move(pictures);
            ++settings.Generation;
        }
        settings.Looked = true;
        settings.LookedAt = now;
    }
    return settings;
}

// The day offsets of the zone given, or of the system's zone.
ZoneOffsets& OffsetsFor(const TIME_ZONE_INFORMATION* zone, TimeState& state) {
    if (!zone) return state.Settings.SystemOffsets;
    std::unique_ptr<ZoneOffsets>& given = state.Given;
    if (!given || !given->Is(zone)) given = std::make_unique<ZoneOffsets>(zone);
    return *given;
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

namespace {

NUMBERFMTW UserNumberFormat(int decimals) {
    const NumberLocale& locale = UserNumberLocale();
    NUMBERFMTW format;
    format.NumDigits = decimals < 0 ? 0 : static_cast<UINT>(decimals);
    format.LeadingZero = locale.LeadingZero;
    format.Grouping = locale.Grouping;
    format.lpDecimalSep = const_cast<wchar_t*>(locale.Decimal);
    format.lpThousandSep = const_cast<wchar_t*>(locale.Thousand);
    format.NegativeOrder = locale.NegativeOrder;
    return format;
}

// FormatNumber of a whole number's decimal text, without making that text first.
int FormatWhole(uint64_t magnitude, bool negative, wchar_t* out) {
    static const NUMBERFMTW format = UserNumberFormat(0);
    const wchar_t* sign = UserNumberLocale().NegativeSign;
    const int laid = LayOutWhole(magnitude, negative, format, sign, out, kNumberTextCapacity);
    if (laid >= 0) return laid;
    wchar_t digits[kNumberTextCapacity];
    WriteUnsigned(magnitude, negative, digits);
    return FormatNumber(digits, 0, out);
}

}  // namespace

int FormatNumber(const wchar_t* digits, int decimals, wchar_t* out) {
    const NUMBERFMTW format = UserNumberFormat(decimals);
    // Laid out here where that gives the service's very text; the rest is asked.
    const int laid = LayOutNumber(digits, format, UserNumberLocale().NegativeSign, out, kNumberTextCapacity);
    if (laid >= 0) return laid;
    const int written = GetNumberFormatW(LOCALE_USER_DEFAULT, 0, digits, &format, out, kNumberTextCapacity);
    if (written > 0) return written - 1;
    // Not a number the locale service accepts, or longer than the text holds: the
    // invariant text stands, cut to fit.
    out[0] = 0;
    return Append(out, 0, kNumberTextCapacity, digits);
}

int FormatCount(int64_t value, wchar_t* out) {
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return FormatWhole(magnitude, value < 0, out);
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

    static_assert(kSizeTextCapacity >= kNumberTextCapacity, "the number is written in place");
    int length;
    if (unit == kUnitBytes) {
        length = FormatWhole(bytes, false, out);
    } else {
        wchar_t digits[kNumberTextCapacity];
        SizeDigits(bytes, unit, digits);
        length = FormatNumber(digits, kUnitDecimals[unit], out);
    }
    if (alwaysUnit || unit != kUnitBytes) {
        length = Append(out, length, kSizeTextCapacity, L" ");
        length = Append(out, length, kSizeTextCapacity, GetText(Text::SizeUnits + (unit - kUnitBytes)));
    }
    return length;
}

namespace {

// Makes the kept day of shown in k, or leaves k without a day when shown has no date.
void KeepDay(uint64_t shown, KeptDay& k, TimeSettings& settings) {
    k.Day = UINT64_MAX;
    if (!SplitFileTime(shown, k.Date)) return;
    k.Length = k.Date.wYear <= 1985 ? -1 : settings.Texts->ShortDate(k.Date, k.Text, 128);
    k.Day = shown / kTicksPerDay;
    k.Generation = settings.Generation;
}

// The kept day of a time value in the zone shown; nullptr when it has no calendar date.
// The rows of a listing share their days more often than not: the calendar fields and
// the date text of a day are made once and kept in a small table by day.
const KeptDay* DayOf(uint64_t shown, TimeState& state, TimeSettings& settings) {
    const uint64_t day = shown / kTicksPerDay;
    KeptDay& k = state.Kept[day % 64];
    if (k.Day != day || k.Generation != settings.Generation) KeepDay(shown, k, settings);
    return k.Day == day ? &k : nullptr;
}

// The text of one time value: date, one space, time.
int MakeTimeText(uint64_t fileTimeUtc, bool gmt, const _TIME_ZONE_INFORMATION* zone, TimeState& state,
                 TimeSettings& settings, wchar_t* out) {
    uint64_t shown = fileTimeUtc;
    if (!gmt && !OffsetsFor(zone, state).ToLocal(fileTimeUtc, shown)) return 0;

    const KeptDay* kept = DayOf(shown, state, settings);
    if (!kept || kept->Length < 0) return 0;

    // Date, one space, time; each part at most 127 characters, so both fit.
    static_assert(kTimeTextCapacity >= 128 + 128, "room for both parts");
    int length = kept->Length;
    std::wmemcpy(out, kept->Text, length);
    out[length++] = L' ';
    const uint32_t ms = static_cast<uint32_t>(shown % kTicksPerDay / 10000);
    length += settings.Texts->TimeOfDay(kept->Date, ms, out + length, 128);
    return length;
}

}  // namespace

int FormatTimeIn(uint64_t fileTimeUtc, bool gmt, const _TIME_ZONE_INFORMATION* zone, wchar_t* out) {
    out[0] = 0;
    if (fileTimeUtc == 0) return 0;
    TimeState& state = CurrentTimeState();
    TimeSettings& settings = CurrentTimeSettings(state);
    auto& last = state.Last;
    const bool remembered = !zone && last.Value == fileTimeUtc && last.Gmt == gmt &&
                            last.Generation == settings.Generation && last.ZoneChanges == settings.ZoneChanges;
    if (remembered) {
        std::wmemcpy(out, last.Text, last.Length + 1);
        return last.Length;
    }
    const int length = MakeTimeText(fileTimeUtc, gmt, zone, state, settings, out);
    if (!zone) {
        last.Value = fileTimeUtc;
        last.Gmt = gmt;
        last.Generation = settings.Generation;
        last.ZoneChanges = settings.ZoneChanges;
        last.Length = length;
        std::wmemcpy(last.Text, out, length + 1);
    }
    return length;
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
