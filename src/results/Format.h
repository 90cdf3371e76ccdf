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

// FormatTime with the GMT preference and the zone given (zone nullptr: the system's).
int FormatTimeIn(uint64_t fileTimeUtc, bool gmt, const _TIME_ZONE_INFORMATION* zone, wchar_t* out);
// The invariant digit text FormatSize hands to FormatNumber: the count divided by the
// unit's divisor with the unit's decimals, halves rounded away from zero. unit 1 to 4.
int SizeDigits(uint64_t bytes, int unit, wchar_t* out);                   // out: kNumberTextCapacity
// The unit code Automatic stands for with this byte count.
int AutomaticUnit(uint64_t bytes);
