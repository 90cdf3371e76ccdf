#include "engine/LocalTime.h"

namespace {

FILETIME ToFileTime(uint64_t value) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(value);
    ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return ft;
}

uint64_t FromFileTime(const FILETIME& ft) {
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// SYSTEMTIME stops at milliseconds; zone offsets are whole minutes, so the finer
// ticks carry over unchanged.
constexpr uint64_t kTicksPerMillisecond = 10000;

}  // namespace

// The zone-aware services are in kernel32 since Windows XP. They fail for values
// outside SYSTEMTIME's range or for a broken zone record; the plain conversion with
// the current offset then stands in, as it would on a system without them.
bool UtcToLocal(uint64_t utc, uint64_t& local, const TIME_ZONE_INFORMATION* zone) {
    FILETIME ft = ToFileTime(utc);
    SYSTEMTIME st, lst;
    FILETIME out;
    if (FileTimeToSystemTime(&ft, &st) && SystemTimeToTzSpecificLocalTime(zone, &st, &lst) &&
        SystemTimeToFileTime(&lst, &out)) {
        local = FromFileTime(out) + utc % kTicksPerMillisecond;
        return true;
    }
    if (!FileTimeToLocalFileTime(&ft, &out)) return false;
    local = FromFileTime(out);
    return true;
}

bool LocalToUtc(uint64_t local, uint64_t& utc, const TIME_ZONE_INFORMATION* zone) {
    FILETIME ft = ToFileTime(local);
    SYSTEMTIME st, ust;
    FILETIME out;
    if (FileTimeToSystemTime(&ft, &st) && TzSpecificLocalTimeToSystemTime(zone, &st, &ust) &&
        SystemTimeToFileTime(&ust, &out)) {
        utc = FromFileTime(out) + local % kTicksPerMillisecond;
        return true;
    }
    if (!LocalFileTimeToFileTime(&ft, &out)) return false;
    utc = FromFileTime(out);
    return true;
}

uint64_t CurrentUtcTime() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return FromFileTime(ft);
}
