#include "results/DateTimeText.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "settings/Calendar.h"

namespace {

enum Kind : uint8_t {
    kLiteral,
    kDay1, kDay2, kMonth1, kMonth2, kYear2, kYear4,
    kHour12x1, kHour12x2, kHour24x1, kHour24x2, kMinute1, kMinute2, kSecond1, kSecond2, kMarker1, kMarker2,
};

// The picture letters understood here and the run lengths each may have. A run of
// another length ("y", "yyy", "ddd" for a day name, "MMMM"), any other letter (eras,
// or letters the service might copy or refuse) and doubled quotes make the whole
// picture the service's.
Kind KindOf(wchar_t letter, int run, bool date, bool& known) {
    known = true;
    if (date) {
        if (letter == L'd' && run <= 2) return run == 1 ? kDay1 : kDay2;
        if (letter == L'M' && run <= 2) return run == 1 ? kMonth1 : kMonth2;
        if (letter == L'y' && (run == 2 || run == 4)) return run == 2 ? kYear2 : kYear4;
    } else if (run <= 2) {
        switch (letter) {
            case L'h': return run == 1 ? kHour12x1 : kHour12x2;
            case L'H': return run == 1 ? kHour24x1 : kHour24x2;
            case L'm': return run == 1 ? kMinute1 : kMinute2;
            case L's': return run == 1 ? kSecond1 : kSecond2;
            case L't': return run == 1 ? kMarker1 : kMarker2;
            default: break;
        }
    }
    known = false;
    return kLiteral;
}

bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool ValidDate(const SYSTEMTIME& st) { return st.wYear <= 9999 && IsValidCalendarTime(st.wYear, st.wMonth, st.wDay); }

bool ValidTime(const SYSTEMTIME& st) {
    return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

// Sample values both layouts must agree on before a picture is laid out here: every
// hour (midnight and noon for the 12-hour clock), one- and two-digit fields, leap days.
const SYSTEMTIME* Samples(int& count) {
    static SYSTEMTIME samples[24 * 3 + 16];
    static int made = 0;
    if (!made) {
        static const WORD kDates[16][3] = {
            {1986, 1, 1},  {1987, 12, 31}, {1999, 9, 9},   {2000, 2, 29},   {2001, 10, 10}, {2009, 11, 30},
            {2010, 1, 5},  {2024, 7, 5},   {2038, 1, 19},  {2099, 12, 31},  {2100, 3, 1},   {2345, 6, 7},
            {1601, 1, 1},  {1900, 2, 28},  {2004, 8, 22},  {9999, 12, 31},
        };
        for (int h = 0; h < 24; ++h) {
            const WORD minutes[3] = {0, 7, 59};
            const WORD seconds[3] = {0, 5, 59};
            for (int k = 0; k < 3; ++k) {
                const WORD* d = kDates[(h * 3 + k) % 16];
                samples[made++] = SYSTEMTIME{d[0], d[1], 0, d[2], static_cast<WORD>(h), minutes[k], seconds[(k + h) % 3], 0};
            }
        }
        for (const auto& d : kDates) samples[made++] = SYSTEMTIME{d[0], d[1], 0, d[2], 12, 30, 30, 0};
    }
    count = made;
    return samples;
}

int WriteNumber(wchar_t* out, int value, bool twoDigits) {
    if (value >= 10 || twoDigits) {
        out[0] = static_cast<wchar_t>(L'0' + value / 10 % 10);
        out[1] = static_cast<wchar_t>(L'0' + value % 10);
        return 2;
    }
    out[0] = static_cast<wchar_t>(L'0' + value);
    return 1;
}

std::wstring LocaleText(LCID locale, LCTYPE type) {
    wchar_t text[128];
    if (!GetLocaleInfoW(locale, type, text, 128)) return std::wstring();
    return text;
}

int Finish(int written, wchar_t* out, int capacity) {
    if (written > 0) return written - 1;
    if (capacity > 0) out[0] = 0;
    return 0;
}

}  // namespace

// Texts of the service by key in a direct-mapped table: a day, or a second of the day.
class LocaleDateTime::TextCache {
public:
    explicit TextCache(int slots) : slots_(new Slot[slots]), count_(slots) {}

    // The kept text copied to out; -1 when none is kept for the key.
    int Get(int64_t key, wchar_t* out, int capacity) const {
        const Slot& s = slots_[static_cast<uint64_t>(key) % count_];
        if (s.Key != key) return -1;
        if (s.Length + 1 > capacity) return -1;
        std::memcpy(out, s.Text, (s.Length + 1) * sizeof(wchar_t));
        return s.Length;
    }
    void Put(int64_t key, const wchar_t* text, int length) {
        if (length >= kTextUnits) return;
        Slot& s = slots_[static_cast<uint64_t>(key) % count_];
        s.Key = key;
        s.Length = static_cast<uint8_t>(length);
        std::memcpy(s.Text, text, length * sizeof(wchar_t));
        s.Text[length] = 0;
    }

private:
    static constexpr int kTextUnits = 31;
    struct Slot {
        int64_t Key = -1;
        uint8_t Length = 0;
        wchar_t Text[kTextUnits];
    };
    std::unique_ptr<Slot[]> slots_;
    int count_;
};

LocaleDateTime::LocaleDateTime(LCID locale) : locale_(locale) {
    am_ = LocaleText(locale, LOCALE_S1159);
    pm_ = LocaleText(locale, LOCALE_S2359);
    // Other calendars count years (and months) differently; only the Gregorian ones
    // are laid out here.
    const int calendar = _wtoi(LocaleText(locale, LOCALE_ICALENDARTYPE).c_str());
    if ((calendar == CAL_GREGORIAN || calendar == CAL_GREGORIAN_US) &&
        Compile(LocaleText(locale, LOCALE_SSHORTDATE).c_str(), true, datePieces_, dateLongest_) &&
        !MatchesService(true))
        datePieces_.clear();
    if (Compile(LocaleText(locale, LOCALE_STIMEFORMAT).c_str(), false, timePieces_, timeLongest_) &&
        !MatchesService(false))
        timePieces_.clear();
    MakeHourTexts();
}

// When minutes and seconds are shown with two digits each and nothing else changes
// within an hour, the text of each hour is made once with zeros for them, and a time
// is that text with the four digits put in their places.
void LocaleDateTime::MakeHourTexts() {
    int minutes = 0, seconds = 0;
    for (const Piece& p : timePieces_) {
        if (p.Kind == kMinute1 || p.Kind == kSecond1) return;
        minutes += p.Kind == kMinute2;
        seconds += p.Kind == kSecond2;
    }
    if (timePieces_.empty() || minutes > 1 || seconds > 1) return;
    std::vector<HourText> hours(24);
    for (int h = 0; h < 24; ++h) {
        HourText& hour = hours[h];
        // Where the minute and the second digits land: the hour laid out with zeros for
        // them, then with 59 for each in turn.
        SYSTEMTIME st = {2000, 1, 6, 1, static_cast<WORD>(h), 0, 0, 0};
        wchar_t zero[kLongestLayout + 1];
        const int length = LayOut(timePieces_, timeLongest_, st, zero, kLongestLayout + 1);
        if (length <= 0 || length > HourText::kUnits) return;
        st.wMinute = 59;
        st.wSecond = 0;
        wchar_t minute[kLongestLayout + 1];
        if (LayOut(timePieces_, timeLongest_, st, minute, kLongestLayout + 1) != length) return;
        st.wMinute = 0;
        st.wSecond = 59;
        wchar_t second[kLongestLayout + 1];
        if (LayOut(timePieces_, timeLongest_, st, second, kLongestLayout + 1) != length) return;
        hour.Minute = hour.Second = -1;
        for (int i = 0; i < length; ++i) {
            if (minute[i] != zero[i]) {
                if (hour.Minute < 0) hour.Minute = i;
                else if (i != hour.Minute + 1) return;
            }
            if (second[i] != zero[i]) {
                if (hour.Second < 0) hour.Second = i;
                else if (i != hour.Second + 1) return;
            }
        }
        if ((minutes && hour.Minute < 0) || (seconds && hour.Second < 0)) return;
        for (int i = 0; i <= HourText::kUnits; ++i) hour.Text[i] = i < length ? zero[i] : 0;
        hour.Length = length;
    }
    hours_ = std::move(hours);
}

LocaleDateTime::~LocaleDateTime() = default;

bool LocaleDateTime::Compile(const wchar_t* picture, bool date, std::vector<Piece>& pieces, int& longest) {
    pieces.clear();
    longest = 0;
    auto literal = [&](const wchar_t* text, size_t length) {
        if (length == 0) return;
        pieces.push_back(Piece{kLiteral, static_cast<uint16_t>(literals_.size()), static_cast<uint16_t>(length)});
        literals_.append(text, length);
    };
    if (!*picture) return false;
    for (size_t i = 0; picture[i];) {
        const wchar_t c = picture[i];
        if (c == L'\'') {
            size_t end = i + 1;
            while (picture[end] && picture[end] != L'\'') ++end;
            // Unclosed, empty or doubled quotes: systems differ in how they read them.
            if (!picture[end] || end == i + 1 || picture[end + 1] == L'\'') return false;
            literal(picture + i + 1, end - i - 1);
            longest += static_cast<int>(end - i - 1);
            i = end + 1;
            continue;
        }
        if (IsLetter(c)) {
            int run = 1;
            while (picture[i + run] == c) ++run;
            bool known;
            const Kind kind = KindOf(c, run, date, known);
            if (!known) return false;
            pieces.push_back(Piece{kind, 0, 0});
            if (kind == kMarker2)
                longest += static_cast<int>(std::max(am_.size(), pm_.size()));
            else
                longest += kind == kYear4 ? 4 : 2;
            i += run;
            continue;
        }
        literal(picture + i, 1);
        ++longest;
        ++i;
    }
    return !pieces.empty() && longest <= kLongestLayout;
}

// The few units of a literal or a designator are copied by a plain loop: a call into the
// C runtime for each would cost more than the copy.
__attribute__((optimize("no-tree-loop-distribute-patterns")))
int LocaleDateTime::LayOut(const std::vector<Piece>& pieces, int longest, const SYSTEMTIME& st, wchar_t* out,
                           int capacity) const {
    // Written in place when the longest text the picture can give fits, as it does in
    // every buffer this program passes.
    wchar_t spare[kLongestLayout + 1];
    wchar_t* text = capacity > longest ? out : spare;
    int n = 0;
    for (const Piece& p : pieces) {
        switch (p.Kind) {
            case kLiteral: {
                const wchar_t* literal = literals_.data() + p.Start;
                for (int i = 0; i < p.Length; ++i) text[n + i] = literal[i];
                n += p.Length;
                break;
            }
            case kDay1: n += WriteNumber(text + n, st.wDay, false); break;
            case kDay2: n += WriteNumber(text + n, st.wDay, true); break;
            case kMonth1: n += WriteNumber(text + n, st.wMonth, false); break;
            case kMonth2: n += WriteNumber(text + n, st.wMonth, true); break;
            case kYear2: n += WriteNumber(text + n, st.wYear % 100, true); break;
            case kYear4:
                n += WriteNumber(text + n, st.wYear / 100, true);
                n += WriteNumber(text + n, st.wYear % 100, true);
                break;
            case kHour12x1:
            case kHour12x2: {
                const int hour = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
                n += WriteNumber(text + n, hour, p.Kind == kHour12x2);
                break;
            }
            case kHour24x1: n += WriteNumber(text + n, st.wHour, false); break;
            case kHour24x2: n += WriteNumber(text + n, st.wHour, true); break;
            case kMinute1: n += WriteNumber(text + n, st.wMinute, false); break;
            case kMinute2: n += WriteNumber(text + n, st.wMinute, true); break;
            case kSecond1: n += WriteNumber(text + n, st.wSecond, false); break;
            case kSecond2: n += WriteNumber(text + n, st.wSecond, true); break;
            case kMarker1:
            case kMarker2: {
                const std::wstring& marker = st.wHour < 12 ? am_ : pm_;
                const int length = p.Kind == kMarker1 ? (marker.empty() ? 0 : 1) : static_cast<int>(marker.size());
                for (int i = 0; i < length; ++i) text[n + i] = marker[i];
                n += length;
                break;
            }
            default: break;
        }
    }
    if (n + 1 > capacity) {
        // The service refuses a buffer that is too small.
        if (capacity > 0) out[0] = 0;
        return 0;
    }
    if (text != out)
        for (int i = 0; i < n; ++i) out[i] = text[i];
    out[n] = 0;
    return n;
}

bool LocaleDateTime::MatchesService(bool date) {
    int count;
    const SYSTEMTIME* samples = Samples(count);
    for (int i = 0; i < count; ++i) {
        SYSTEMTIME st = samples[i];
        FILETIME ft;
        SYSTEMTIME normal;
        // The service recomputes the weekday; give it the right one all the same.
        if (!SystemTimeToFileTime(&st, &ft) || !FileTimeToSystemTime(&ft, &normal)) return false;
        wchar_t ours[256];
        wchar_t theirs[256];
        int theirLength = date ? GetDateFormatW(locale_, DATE_SHORTDATE, &normal, nullptr, theirs, 256)
                               : GetTimeFormatW(locale_, 0, &normal, nullptr, theirs, 256);
        if (theirLength <= 0) return false;
        if (date)
            LayOut(datePieces_, dateLongest_, normal, ours, 256);
        else
            LayOut(timePieces_, timeLongest_, normal, ours, 256);
        if (std::wcscmp(ours, theirs) != 0) return false;
    }
    return true;
}

int LocaleDateTime::ServiceDate(const SYSTEMTIME& st, wchar_t* out, int capacity) {
    return Finish(GetDateFormatW(locale_, DATE_SHORTDATE, &st, nullptr, out, capacity), out, capacity);
}

int LocaleDateTime::ServiceTime(const SYSTEMTIME& st, wchar_t* out, int capacity) {
    return Finish(GetTimeFormatW(locale_, 0, &st, nullptr, out, capacity), out, capacity);
}

int LocaleDateTime::ShortDate(const SYSTEMTIME& st, wchar_t* out, int capacity) {
    if (!ValidDate(st)) return ServiceDate(st, out, capacity);
    if (!datePieces_.empty()) return LayOut(datePieces_, dateLongest_, st, out, capacity);
    // The text of a date depends on the day alone (the service ignores the time and
    // works the weekday out itself).
    if (!dates_) dates_.reset(new TextCache(4096));
    const int64_t key = (static_cast<int64_t>(st.wYear) * 16 + st.wMonth) * 32 + st.wDay;
    int length = dates_->Get(key, out, capacity);
    if (length >= 0) return length;
    length = ServiceDate(st, out, capacity);
    if (length > 0) dates_->Put(key, out, length);  // a failure may be the buffer's alone
    return length;
}

int LocaleDateTime::Time(const SYSTEMTIME& st, wchar_t* out, int capacity) {
    if (!ValidTime(st)) return ServiceTime(st, out, capacity);
    if (!hours_.empty() && capacity > HourText::kUnits) {
        const HourText& hour = hours_[st.wHour];
        std::memcpy(out, hour.Text, sizeof(hour.Text));  // the whole block: one copy of fixed size
        if (hour.Minute >= 0) {
            out[hour.Minute] = static_cast<wchar_t>(L'0' + st.wMinute / 10);
            out[hour.Minute + 1] = static_cast<wchar_t>(L'0' + st.wMinute % 10);
        }
        if (hour.Second >= 0) {
            out[hour.Second] = static_cast<wchar_t>(L'0' + st.wSecond / 10);
            out[hour.Second + 1] = static_cast<wchar_t>(L'0' + st.wSecond % 10);
        }
        out[hour.Length] = 0;
        return hour.Length;
    }
    if (!timePieces_.empty()) return LayOut(timePieces_, timeLongest_, st, out, capacity);
    // No picture element shows the milliseconds or the date.
    if (!times_) times_.reset(new TextCache(16384));
    const int64_t key = (st.wHour * 60 + st.wMinute) * 60 + st.wSecond;
    int length = times_->Get(key, out, capacity);
    if (length >= 0) return length;
    length = ServiceTime(st, out, capacity);
    if (length > 0) times_->Put(key, out, length);
    return length;
}
