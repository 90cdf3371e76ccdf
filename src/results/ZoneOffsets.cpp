#include "results/ZoneOffsets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr uint64_t kTicksPerMillisecond = 10000;
constexpr int kMaxBlocks = 4096;  // 2,097,152 days, some 5,700 years, 16 MB of offsets

}  // namespace

bool SplitFileTime(uint64_t fileTime, SYSTEMTIME& st) {
    if (fileTime >= 0x8000000000000000ull) return false;  // FileTimeToSystemTime refuses these
    const int64_t days = static_cast<int64_t>(fileTime / kTicksPerDay);
    const uint64_t ms = (fileTime % kTicksPerDay) / kTicksPerMillisecond;
    const CivilDate c = CivilFromDays(days);
    st.wYear = static_cast<WORD>(c.Year);
    st.wMonth = static_cast<WORD>(c.Month);
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(days));
    st.wDay = static_cast<WORD>(c.Day);
    st.wHour = static_cast<WORD>(ms / 3600000);
    st.wMinute = static_cast<WORD>(ms / 60000 % 60);
    st.wSecond = static_cast<WORD>(ms / 1000 % 60);
    st.wMilliseconds = static_cast<WORD>(ms % 1000);
    return true;
}

ZoneOffsets::ZoneOffsets(const TIME_ZONE_INFORMATION* zone) : hasZone_(zone != nullptr) {
    std::memset(&zone_, 0, sizeof(zone_));
    if (zone) zone_ = *zone;
}

bool ZoneOffsets::Is(const TIME_ZONE_INFORMATION* zone) const {
    if (!zone) return !hasZone_;
    return hasZone_ && std::memcmp(zone, &zone_, sizeof(zone_)) == 0;
}

void ZoneOffsets::Clear() {
    blocks_.clear();
    blockCount_ = 0;
    ruleDays_.clear();
    lastDay_ = -1;
}

int64_t ZoneOffsets::DayOffset(int64_t day) {
    if (day == lastDay_) return lastOffset_;
    const size_t block = static_cast<size_t>(day >> kBlockShift);
    const size_t slot = static_cast<size_t>(day & ((1 << kBlockShift) - 1));
    int64_t offset;
    if (block < blocks_.size() && blocks_[block]) {
        int64_t& kept = blocks_[block][slot];
        if (kept == kUnknown) kept = Classify(day);
        offset = kept;
    } else {
        offset = Classify(day);
        if (blockCount_ < kMaxBlocks) {
            if (block >= blocks_.size()) blocks_.resize(block + 1);
            blocks_[block].reset(new int64_t[1 << kBlockShift]);
            for (int i = 0; i < (1 << kBlockShift); ++i) blocks_[block][i] = kUnknown;
            blocks_[block][slot] = offset;
            ++blockCount_;
        }
    }
    lastDay_ = day;
    lastOffset_ = offset;
    return offset;
}

// The offset that holds for the whole UTC day, or kAsk. The time-zone rules change the
// offset only at their transition instants, at most two a year; a day that begins and
// ends with the same offset and holds no transition of the rules of its own year or the
// years beside it has that offset throughout. Days near a transition or a turn of the
// year (where a rule encoded as "daylight time all year" switches for a moment) are
// left to the service, value by value.
int64_t ZoneOffsets::Classify(int64_t day) {
    static const int64_t kFirstDay = DaysFromCivil(1602, 1, 1);
    static const int64_t kEndDay = DaysFromCivil(30000, 1, 1);
    if (day < kFirstDay || day >= kEndDay) return kAsk;
    const std::vector<int64_t>& ruleDays = RuleDays(CivilFromDays(day).Year);
    for (int64_t d : ruleDays) {
        if (d == day || d == -1) return kAsk;
    }
    ++daysAsked_;
    const uint64_t start = static_cast<uint64_t>(day) * kTicksPerDay;
    const uint64_t last = start + kTicksPerDay - kTicksPerMillisecond;
    uint64_t localStart, localLast;
    if (!UtcToLocal(start, localStart, Zone()) || !UtcToLocal(last, localLast, Zone())) return kAsk;
    const int64_t offset = static_cast<int64_t>(localStart - start);
    if (offset != static_cast<int64_t>(localLast - last)) return kAsk;
    if (offset <= -static_cast<int64_t>(kTicksPerDay) || offset >= static_cast<int64_t>(kTicksPerDay)) return kAsk;
    return offset;
}

// The UTC days that may hold a transition of the zone's rules for the given year: the
// days around each rule date of that year and of the years beside it, and around each
// turn of the year. {-1} when the rules cannot be read or make no sense: every day of
// the year is then left to the service.
const std::vector<int64_t>& ZoneOffsets::RuleDays(int year) {
    auto found = ruleDays_.find(year);
    if (found != ruleDays_.end()) return found->second;
    std::vector<int64_t> days;
    bool readable = true;
    for (int y = year - 1; y <= year + 1 && readable; ++y) {
        TIME_ZONE_INFORMATION rules;
        if (hasZone_) {
            rules = zone_;
        } else if (!GetTimeZoneInformationForYear(static_cast<USHORT>(y), nullptr, &rules)) {
            readable = false;
            break;
        }
        // Offsets of a day or more would move a transition further than the day beside
        // its local date.
        const long largest = std::labs(rules.Bias) + std::max(std::labs(rules.StandardBias), std::labs(rules.DaylightBias));
        if (largest >= 1440 - 60) {
            readable = false;
            break;
        }
        for (const SYSTEMTIME* r : {&rules.StandardDate, &rules.DaylightDate}) {
            if (r->wMonth == 0) continue;
            if (r->wMonth > 12) {
                readable = false;
                break;
            }
            int dayOfMonth;
            if (r->wYear == 0) {
                // The n-th given weekday of the month, 5 meaning the last one.
                if (r->wDay < 1 || r->wDay > 5 || r->wDayOfWeek > 6) {
                    readable = false;
                    break;
                }
                const int first = DayOfWeek(DaysFromCivil(y, r->wMonth, 1));
                dayOfMonth = 1 + (r->wDayOfWeek - first + 7) % 7 + (r->wDay - 1) * 7;
                while (dayOfMonth > DaysInMonth(y, r->wMonth)) dayOfMonth -= 7;
            } else {
                // A fixed date: taken in this year as well as in its own.
                if (r->wDay < 1 || r->wDay > 31) {
                    readable = false;
                    break;
                }
                dayOfMonth = std::min<int>(r->wDay, DaysInMonth(y, r->wMonth));
                if (r->wYear >= 1602 && r->wYear < 30000) {
                    const int64_t own = DaysFromCivil(r->wYear, r->wMonth, std::min<int>(r->wDay, DaysInMonth(r->wYear, r->wMonth)));
                    for (int k = -1; k <= 2; ++k) days.push_back(own + k);
                }
            }
            const int64_t local = DaysFromCivil(y, r->wMonth, dayOfMonth);
            for (int k = -1; k <= 2; ++k) days.push_back(local + k);
        }
        const int64_t newYear = DaysFromCivil(y, 1, 1);
        for (int k = -2; k <= 1; ++k) days.push_back(newYear + k);
    }
    if (!readable) days.assign(1, -1);
    return ruleDays_.emplace(year, std::move(days)).first->second;
}
