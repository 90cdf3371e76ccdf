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

class LocaleDateTime {
public:
    explicit LocaleDateTime(LCID locale);
    ~LocaleDateTime();
    LocaleDateTime(const LocaleDateTime&) = delete;
    LocaleDateTime& operator=(const LocaleDateTime&) = delete;

    // What GetDateFormatW(locale, DATE_SHORTDATE, &st, nullptr, out, capacity) writes:
    // its length without the terminator, or 0 with out empty when that call fails.
    int ShortDate(const SYSTEMTIME& st, wchar_t* out, int capacity);
    // What GetTimeFormatW(locale, 0, &st, nullptr, out, capacity) writes.
    int Time(const SYSTEMTIME& st, wchar_t* out, int capacity);
    // Time of the given date with the time of day given in milliseconds (below a day).
    int TimeOfDay(const SYSTEMTIME& date, uint32_t milliseconds, wchar_t* out, int capacity) {
        SYSTEMTIME st = date;
        const uint32_t seconds = milliseconds / 1000;
        st.wHour = static_cast<WORD>(seconds / 3600);
        st.wMinute = static_cast<WORD>(seconds / 60 % 60);
        st.wSecond = static_cast<WORD>(seconds % 60);
        st.wMilliseconds = static_cast<WORD>(milliseconds % 1000);
        return Time(st, out, capacity);
    }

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
