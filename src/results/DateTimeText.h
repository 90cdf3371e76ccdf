#pragma once
// The short date and the time of a locale, laid out from the locale's own pictures
// (LOCALE_SSHORTDATE, LOCALE_STIMEFORMAT) and designators read once, so that a report
// does not ask the locale service twice per time value. A picture is laid out here only
// when every part of it is understood and the result was found equal to the service's
// on a set of sample values; otherwise the service's texts are used, kept per day and
// per second of the day.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Copies a text of length units into size bytes, one byte per unit, zeros after it, when
// every unit is ASCII other than the double quote and length is below size: returns
// length, and whether the text holds a comma. -1 otherwise (out undefined).
inline int AsciiCopy(const wchar_t* text, int length, char* out, int size, bool& comma) {
    comma = false;
    if (length < 0 || length >= size) return -1;
    for (int i = 0; i < size; ++i) {
        const wchar_t c = i < length ? text[i] : 0;
        if (i < length && (c == 0 || c >= 0x80 || c == L'"')) return -1;
        comma = comma || c == L',';
        out[i] = static_cast<char>(c);
    }
    return length;
}

class LocaleDateTime {
public:
    explicit LocaleDateTime(LCID locale);
    ~LocaleDateTime();
    // The same layouts without asking the locale again (the kept texts of the service
    // are not copied).
    std::unique_ptr<LocaleDateTime> Clone() const;
    LocaleDateTime(const LocaleDateTime&) = delete;
    LocaleDateTime& operator=(const LocaleDateTime&) = delete;

    // What GetDateFormatW(locale, DATE_SHORTDATE, &st, nullptr, out, capacity) writes:
    // its length without the terminator, or 0 with out empty when that call fails.
    int ShortDate(const SYSTEMTIME& st, wchar_t* out, int capacity);
    // What GetTimeFormatW(locale, 0, &st, nullptr, out, capacity) writes.
    int Time(const SYSTEMTIME& st, wchar_t* out, int capacity);
    // Time of the given date with the time of day given in milliseconds (below a day).
    int TimeOfDay(const SYSTEMTIME& date, uint32_t milliseconds, wchar_t* out, int capacity) {
        const uint32_t seconds = milliseconds / 1000;
        const uint32_t hour = seconds / 3600;
        if (!hours_.empty() && capacity > HourText::kUnits) {
            const HourText& text = hours_[hour];
            const uint32_t minute = seconds / 60 % 60;
            const uint32_t second = seconds % 60;
            std::memcpy(out, text.Text, sizeof(text.Text));  // the whole block: one copy of fixed size
            if (text.Minute >= 0) {
                out[text.Minute] = static_cast<wchar_t>(L'0' + minute / 10);
                out[text.Minute + 1] = static_cast<wchar_t>(L'0' + minute % 10);
            }
            if (text.Second >= 0) {
                out[text.Second] = static_cast<wchar_t>(L'0' + second / 10);
                out[text.Second + 1] = static_cast<wchar_t>(L'0' + second % 10);
            }
            out[text.Length] = 0;
            return text.Length;
        }
        SYSTEMTIME st = date;
        st.wHour = static_cast<WORD>(hour);
        st.wMinute = static_cast<WORD>(seconds / 60 % 60);
        st.wSecond = static_cast<WORD>(seconds % 60);
        st.wMilliseconds = static_cast<WORD>(milliseconds % 1000);
        return Time(st, out, capacity);
    }

    // The hour text of a time of day when it is one of ASCII characters other than the
    // double quote (HourText::IsAscii); nullptr otherwise.
    struct HourText;
    const HourText* AsciiHour(uint32_t milliseconds) const {
        if (hours_.empty()) return nullptr;
        const HourText& text = hours_[milliseconds / 3600000];
        return text.IsAscii ? &text : nullptr;
    }
    // TimeOfDay as bytes from such an hour text: its length, 32 bytes stored from out.
    static int TimeOfDayAscii(const HourText& text, uint32_t milliseconds, char* out) {
        const uint32_t seconds = milliseconds / 1000;
        std::memcpy(out, text.Ascii, sizeof(text.Ascii));
        if (text.Minute >= 0) std::memcpy(out + text.Minute, kTwoDigits + 2 * (seconds / 60 % 60), 2);
        if (text.Second >= 0) std::memcpy(out + text.Second, kTwoDigits + 2 * (seconds % 60), 2);
        return text.Length;
    }

    // "00" to "59", two bytes each.
    static constexpr char kTwoDigits[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
        "50515253545556575859";

    // Whether the pictures are laid out here.
    bool LaysOutDate() const { return !datePieces_.empty(); }
    bool LaysOutTime() const { return !timePieces_.empty(); }

    struct Piece {
        uint8_t Kind;
        uint16_t Start;   // literal text: where in literals_
        uint16_t Length;
    };
    class TextCache;
    // One hour's time text with zeros for the minutes and seconds.
    struct HourText {
        static constexpr int kUnits = 31;
        wchar_t Text[kUnits + 1];  // zeros for minutes and seconds, then terminators
        int Length;
        int Minute;  // where the minute's two digits go; -1 when not shown
        int Second;
        // The same text as bytes, when every unit is ASCII other than the double quote
        // (the terminators fill the rest).
        bool IsAscii;
        bool AsciiComma;  // the text holds a comma
        char Ascii[kUnits + 1];
    };

private:
    static constexpr int kLongestLayout = 256;  // longer pictures are the service's

    // The pieces of a picture and the longest text they can give.
    bool Compile(const wchar_t* picture, bool date, std::vector<Piece>& pieces, int& longest);
    int LayOut(const std::vector<Piece>& pieces, int longest, const SYSTEMTIME& st, wchar_t* out, int capacity) const;
    bool MatchesService(bool date);
    void MakeHourTexts();
    int ServiceDate(const SYSTEMTIME& st, wchar_t* out, int capacity);
    int ServiceTime(const SYSTEMTIME& st, wchar_t* out, int capacity);

    LocaleDateTime() = default;

    LCID locale_ = 0;
    std::vector<Piece> datePieces_;
    std::vector<Piece> timePieces_;
    std::vector<HourText> hours_;  // empty: each time laid out piece by piece
    int dateLongest_ = 0;
    int timeLongest_ = 0;
    std::wstring literals_;
    std::wstring am_;
    std::wstring pm_;
    std::unique_ptr<TextCache> dates_;  // the service's texts by day, when not laid out here
    std::unique_ptr<TextCache> times_;  // the service's texts by second of the day
};
