#pragma once
// Conversions between UTC and local wall-clock FILETIME values with the daylight-saving
// rules of the value's own date, not today's.
#include <windows.h>

#include <cstdint>

constexpr uint64_t kTicksPerSecond = 10000000;          // FILETIME units per second
constexpr uint64_t kTicksPerDay = 86400 * kTicksPerSecond;

// zone: nullptr for the zone the system is set to. Both return false only when no
// conversion at all is possible (a value beyond the calendar range).
bool UtcToLocal(uint64_t utc, uint64_t& local, const TIME_ZONE_INFORMATION* zone = nullptr);
bool LocalToUtc(uint64_t local, uint64_t& utc, const TIME_ZONE_INFORMATION* zone = nullptr);

// The current UTC time as a FILETIME value.
uint64_t CurrentUtcTime();
