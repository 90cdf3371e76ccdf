#pragma once
// Turns numbers, sizes, times and attributes into the texts every list and report shows.
// Each writes a NUL-terminated text into out and returns its length.
#include <cstdint>

struct _TIME_ZONE_INFORMATION;  // <windows.h>

constexpr int kNumberTextCapacity = 32;
constexpr int kSizeTextCapacity = 256;
constexpr int kTimeTextCapacity = 256;
constexpr int kAttributeTextCapacity = 16;
constexpr int kHexRowCapacity = 128 * 5 + 1;

// Size unit codes of FileSizeUnit and SummaryFileSizeUnit.
enum : int { kUnitBytes = 1, kUnitKB = 2, kUnitMB = 3, kUnitGB = 4, kUnitAutomatic = 5 };

int FormatNumber(const wchar_t* digits, int decimals, wchar_t* out);      // out: kNumberTextCapacity
int FormatCount(int64_t value, wchar_t* out);                             // out: kNumberTextCapacity
int FormatSize(uint64_t bytes, int unit, bool alwaysUnit, wchar_t* out);  // out: kSizeTextCapacity
int FormatTime(uint64_t fileTimeUtc, wchar_t* out);                       // out: kTimeTextCapacity
int FormatAttributes(uint32_t attributes, wchar_t* out);                  // out: kAttributeTextCapacity
int FormatDecimal(int32_t value, wchar_t* out);                           // out: kNumberTextCapacity
int FormatPercent(double index, double count, wchar_t* out);              // out: kNumberTextCapacity
// 128 bytes as one row of hexadecimal pairs; out holds at least kHexRowCapacity units.
int FormatHexRow(const uint8_t* bytes, int groupSize, wchar_t* out);

// The texts of FormatSize (in the unit given, without the always-unit flag), FormatTime
// and FormatAttributes as one byte per character, for writers of single-byte text: given
// when the text is ASCII without a double quote and shorter than kAsciiTextLimit; then
// its length, NUL-terminated. -1 otherwise (out undefined): the wide text stands.
// out holds kAsciiTextRoom bytes.
constexpr int kAsciiTextLimit = 32;
constexpr int kAsciiTextRoom = 64;
// quoteCommas: a text that holds a comma comes in double quotes (a comma-delimited field).
int FormatSizeAscii(uint64_t bytes, int unit, char* out, bool quoteCommas = false);
int FormatTimeAscii(uint64_t fileTimeUtc, char* out, bool quoteCommas = false);
int FormatAttributesAscii(uint32_t attributes, char* out);
// The time texts of the calling thread and the GMT preference as they stand, looked up
// once for several values (the times of a row): Ascii is FormatTimeAscii without the
// lookups. Lives on the thread that made it, within one call of the program's code.
class TimeTextsHere {
public:
    TimeTextsHere();
    int Ascii(uint64_t fileTimeUtc, char* out, bool quoteCommas);

private:
    void* state_;
    void* settings_;
    bool gmt_;
};

// What the time texts of the thread that makes it have read of the system (the zone,
// the locale's pictures), for the ThreadTimeTexts of another thread to start from
// instead of reading them again: that takes hundreds of calls into the system under
// Wine, which wait behind anything else the system does for the program.
class TimeTextsSeed {
public:
    TimeTextsSeed();
    ~TimeTextsSeed();
    TimeTextsSeed(const TimeTextsSeed&) = delete;
    TimeTextsSeed& operator=(const TimeTextsSeed&) = delete;

private:
    friend class ThreadTimeTexts;
    void* state_ = nullptr;  // made here; dropped here unless a ThreadTimeTexts took it
};

// Gives the thread that makes it time texts of its own (with their kept days, zone
// offsets and locale pictures) until it is destroyed on the same thread: the texts
// otherwise keep one set for the whole program, which only one thread may use at a
// time. Ready() is false when none could be made. A seed given is used up.
class ThreadTimeTexts {
public:
    explicit ThreadTimeTexts(TimeTextsSeed* seed = nullptr);
    ~ThreadTimeTexts();
    ThreadTimeTexts(const ThreadTimeTexts&) = delete;
    ThreadTimeTexts& operator=(const ThreadTimeTexts&) = delete;
    bool Ready() const { return ready_; }

private:
    void* state_ = nullptr;  // made here, and dropped here
    bool ready_ = false;
};

// FormatTime with the GMT preference and the zone given (zone nullptr: the system's).
int FormatTimeIn(uint64_t fileTimeUtc, bool gmt, const _TIME_ZONE_INFORMATION* zone, wchar_t* out);
// The invariant digit text FormatSize hands to FormatNumber: the count divided by the
// unit's divisor with the unit's decimals, halves rounded away from zero. unit 1 to 4.
int SizeDigits(uint64_t bytes, int unit, wchar_t* out);                   // out: kNumberTextCapacity
// The unit code Automatic stands for with this byte count.
int AutomaticUnit(uint64_t bytes);
