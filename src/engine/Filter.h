#pragma once
// Per-run state of the entry filter, prepared once by SearchEngine::PrepareFilter, and
// the pure pieces of the filter that do not need an engine.
#include <windows.h>

#include <cstdint>
#include <vector>

// Time condition kinds.
enum : int {
    kTimeAll = 0,
    kTimeRange = 1,
    kTimeLastSeconds = 2,
    kTimeLastMinutes = 3,
    kTimeLastHours = 4,
    kTimeLastDays = 5,
    kTimeToday = 6,
    kTimeSinceReboot = 7,
    kTimeDateAndTimeRanges = 8,
};

// Attribute condition codes.
enum : int { kAttrBoth = 1, kAttrNo = 2, kAttrYes = 3 };

// The path the content test opens: folder, a backslash unless the folder ends with one,
// the name. Empty (returns 0) when it would reach kPathCapacity characters; out holds
// kPathCapacity units.
int EntryPath(const wchar_t* folder, const wchar_t* name, wchar_t* out);

// A size bound in bytes: count × 1024^(unit − 1), saturating at the largest 64-bit value.
uint64_t SizeBound(uint32_t count, int unit);

// One time condition with everything that does not depend on the clock worked out.
struct TimeCondition {
    int Kind = kTimeAll;
    int64_t Span = 0;     // kinds 2 to 5: length of the window in FILETIME ticks, saturated
    uint64_t Start = 0;   // kind 1: range start in UTC; kind 8: range start in local time
    uint64_t End = 0;     // kind 1: range end in UTC; kind 8: range end in local time
};

// rangeStart and rangeEnd are the stored local times; count is the XX of kinds 2 to 5.
// zone: nullptr for the zone the system is set to.
TimeCondition MakeTimeCondition(int kind, int count, uint64_t rangeStart, uint64_t rangeEnd,
                                const TIME_ZONE_INFORMATION* zone = nullptr);
// Whether a UTC time lies inside the condition's window; reads the clock when the
// window ends now.
bool PassesTimeCondition(const TimeCondition& condition, uint64_t timeUtc,
                         const TIME_ZONE_INFORMATION* zone = nullptr);

// Excluded extensions or name patterns, split once.
class ExclusionList {
public:
    void Prepare(const wchar_t* list, int mode);
    bool Excludes(const wchar_t* name) const;
    int Count() const { return static_cast<int>(starts_.size()); }

private:
    bool wildcards_ = false;
    std::vector<wchar_t> text_;      // the tokens, each NUL-terminated
    std::vector<uint32_t> starts_;
    std::vector<uint32_t> lengths_;
};

struct FilterPlan {
    ExclusionList Exclusions;
    bool UseMinSize = false;
    bool UseMaxSize = false;
    uint64_t MinSize = 0;
    uint64_t MaxSize = 0;
    int AttributeCodes[6] = {};      // in test order: read-only, hidden, system, archive, compressed, encrypted
    TimeCondition Times[3];          // creation, last write, last access
};
