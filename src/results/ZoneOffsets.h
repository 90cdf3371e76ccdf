#pragma once
// UTC to local time with the rules of each value's own date, as UtcToLocal converts it,
// without a call into the time-zone service per value: the offset of every UTC day is
// asked once and kept.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/LocalTime.h"
#include "settings/Calendar.h"

// The calendar fields of a FILETIME value, as FileTimeToSystemTime gives them; false for
// values it refuses (2^63 and above).
bool SplitFileTime(uint64_t fileTime, SYSTEMTIME& st);

class ZoneOffsets {
public:
    // zone: copied; nullptr for the zone the system is set to.
    explicit ZoneOffsets(const TIME_ZONE_INFORMATION* zone);

    // The same result as UtcToLocal(utc, local, zone).
    bool ToLocal(uint64_t utc, uint64_t& local) {
        if (utc < kFirstUnsupported) {
            const int64_t day = static_cast<int64_t>(utc / kTicksPerDay);
            const int64_t offset = day == lastDay_ ? lastOffset_ : KeptOffset(day);
            if (offset != kAsk) {
                local = utc + static_cast<uint64_t>(offset);
                return true;
            }
        }
        ++asked_;
        return UtcToLocal(utc, local, Zone());
    }

    // How many values were handed to the service one by one, and how many times the
    // service was asked for a day's offsets.
    uint64_t Asked() const { return asked_; }
    uint64_t DaysAsked() const { return daysAsked_; }

    bool Is(const TIME_ZONE_INFORMATION* zone) const;
    void Clear();

private:
    static constexpr uint64_t kFirstUnsupported = 0x8000000000000000ull;  // FileTimeToSystemTime refuses these
    static constexpr int kBlockShift = 9;  // days per block: 512
    static constexpr int64_t kUnknown = INT64_MIN;
    static constexpr int64_t kAsk = INT64_MIN + 1;  // the service is asked for every value

    const TIME_ZONE_INFORMATION* Zone() const { return hasZone_ ? &zone_ : nullptr; }
    int64_t DayOffset(int64_t day);
    // DayOffset of a day already kept, without the call.
    int64_t KeptOffset(int64_t day) {
        const size_t block = static_cast<size_t>(day >> kBlockShift);
        if (block < blocks_.size() && blocks_[block]) {
            const int64_t kept = blocks_[block][day & ((1 << kBlockShift) - 1)];
            if (kept != kUnknown) return kept;
        }
        return DayOffset(day);
    }
    int64_t Classify(int64_t day);
    const std::vector<int64_t>& RuleDays(int year);

    bool hasZone_;
    TIME_ZONE_INFORMATION zone_;
    int64_t lastDay_ = -1;
    int64_t lastOffset_ = 0;
    std::vector<std::unique_ptr<int64_t[]>> blocks_;
    int blockCount_ = 0;
    std::unordered_map<int, std::vector<int64_t>> ruleDays_;
    uint64_t asked_ = 0;
    uint64_t daysAsked_ = 0;
};
