#pragma once
// Turns numbers, sizes, times and attributes into the texts every list and report shows.
// Each writes a NUL-terminated text into out and returns its length.
#include <cstdint>

constexpr int kNumberTextCapacity = 32;
constexpr int kSizeTextCapacity = 256;
constexpr int kTimeTextCapacity = 256;
constexpr int kAttributeTextCapacity = 16;

int FormatNumber(const wchar_t* digits, int decimals, wchar_t* out);      // out: kNumberTextCapacity
int FormatCount(int64_t value, wchar_t* out);                             // out: kNumberTextCapacity
int FormatSize(uint64_t bytes, int unit, bool alwaysUnit, wchar_t* out);  // out: kSizeTextCapacity
int FormatTime(uint64_t fileTimeUtc, wchar_t* out);                       // out: kTimeTextCapacity
int FormatAttributes(uint32_t attributes, wchar_t* out);                  // out: kAttributeTextCapacity
int FormatDecimal(int32_t value, wchar_t* out);                           // out: kNumberTextCapacity
int FormatPercent(double index, double count, wchar_t* out);              // out: kNumberTextCapacity
// 128 bytes as one row of hexadecimal pairs; out holds at least 128 * 5 + 1 units.
int FormatHexRow(const uint8_t* bytes, int groupSize, wchar_t* out);
