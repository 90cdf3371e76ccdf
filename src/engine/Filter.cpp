#include "engine/Filter.h"

#include "engine/FullPath.h"

#include <climits>
#include <cwchar>

#include "base/ListTokenizer.h"
#include "engine/LocalTime.h"
#include "engine/SearchEngine.h"
#include "engine/Wildcard.h"

namespace {

using Int128 = __int128;  // window arithmetic never overflows, whatever the stored counts

constexpr int kTokenCapacity = 260;  // 259 characters per excluded extension or pattern
constexpr int kExcludeWildcards = 2;

constexpr uint32_t kAttributeBits[6] = {0x1, 0x2, 0x4, 0x20, 0x800, 0x4000};

int64_t Saturate(Int128 value) {
    if (value > INT64_MAX) return INT64_MAX;
    if (value < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(value);
}

int64_t UnitSeconds(int kind) {
    switch (kind) {
    case kTimeLastSeconds: return 1;
    case kTimeLastMinutes: return 60;
    case kTimeLastHours: return 3600;
    default: return 86400;
    }
}

uint64_t ToUtcOrKeep(uint64_t local, const TIME_ZONE_INFORMATION* zone) {
    uint64_t utc;
    return LocalToUtc(local, utc, zone) ? utc : local;
}

// Kind 8: a date window and, separately, a time-of-day window, both in local time.
bool PassesDateAndTimeRanges(const TimeCondition& c, uint64_t timeUtc, const TIME_ZONE_INFORMATION* zone) {
    uint64_t localTime;
    if (!UtcToLocal(timeUtc, localTime, zone)) return false;
    const Int128 day = kTicksPerDay;
    const Int128 e = localTime;
    const Int128 d1 = c.Start - c.Start % kTicksPerDay;
    const Int128 d2 = c.End - c.End % kTicksPerDay + day;
    if (!(d1 < e && e < d2)) return false;
    const Int128 date = e - e % day;
    const Int128 t1 = date + c.Start % kTicksPerDay;
    Int128 t2 = date + c.End % kTicksPerDay;
    if (t1 > t2) {
        // The time window crosses midnight: the entry may sit in the part after it.
        if (t1 - day < e && e < t2) return true;
        t2 += day;
    }
    return t1 < e && e < t2;
}

}  // namespace

int EntryPath(const wchar_t* folder, const wchar_t* name, wchar_t* out) {
    return JoinFullPath(folder, name, out) ? static_cast<int>(wcslen(out)) : 0;
}

uint64_t SizeBound(uint32_t count, int unit) {
    // A unit code below 1 cannot come from the dialog, only from a hand-edited file or
    // the command line; it counts plain bytes, so the bound never exceeds the count.
    // Each code above 1 multiplies by 1024 once more; past 64 bits the bound stays at
    // the largest value instead of wrapping round to a small one.
    uint64_t bound = count;
    for (int step = 1; step < unit && bound != 0; ++step) {
        if (bound > UINT64_MAX / 1024) return UINT64_MAX;
        bound *= 1024;
    }
    return bound;
}

TimeCondition MakeTimeCondition(int kind, int count, uint64_t rangeStart, uint64_t rangeEnd,
                                const TIME_ZONE_INFORMATION* zone) {
    TimeCondition c;
    c.Kind = kind;
    switch (kind) {
    case kTimeRange:
        c.Start = ToUtcOrKeep(rangeStart, zone);
        c.End = ToUtcOrKeep(rangeEnd, zone);
        break;
    case kTimeLastSeconds:
    case kTimeLastMinutes:
    case kTimeLastHours:
    case kTimeLastDays:
        c.Span = Saturate(static_cast<Int128>(count) * UnitSeconds(kind) * static_cast<Int128>(kTicksPerSecond));
        break;
    case kTimeDateAndTimeRanges:
        c.Start = rangeStart;
        c.End = rangeEnd;
        break;
    default:
        break;
    }
    return c;
}

bool PassesTimeCondition(const TimeCondition& c, uint64_t timeUtc, const TIME_ZONE_INFORMATION* zone) {
    const Int128 t = timeUtc;
    switch (c.Kind) {
    case kTimeAll:
        return true;
    case kTimeRange:
        return c.Start < timeUtc && timeUtc < c.End;
    case kTimeLastSeconds:
    case kTimeLastMinutes:
    case kTimeLastHours:
    case kTimeLastDays: {
        const Int128 now = CurrentUtcTime();
        return now - c.Span < t && t < now;
    }
    case kTimeToday: {
        const uint64_t now = CurrentUtcTime();
        // Today's local date from the current offset, and back with the same offset.
        FILETIME utcNow = {static_cast<DWORD>(now), static_cast<DWORD>(now >> 32)};
        FILETIME localNow, midnightUtc;
        if (!FileTimeToLocalFileTime(&utcNow, &localNow)) return false;
        uint64_t local = (static_cast<uint64_t>(localNow.dwHighDateTime) << 32) | localNow.dwLowDateTime;
        local -= local % kTicksPerDay;
        FILETIME midnight = {static_cast<DWORD>(local), static_cast<DWORD>(local >> 32)};
        if (!LocalFileTimeToFileTime(&midnight, &midnightUtc)) return false;
        const uint64_t start = (static_cast<uint64_t>(midnightUtc.dwHighDateTime) << 32) | midnightUtc.dwLowDateTime;
        return start < timeUtc && timeUtc < now;
    }
    case kTimeSinceReboot: {
        const Int128 now = CurrentUtcTime();
        const Int128 sinceStart = static_cast<Int128>(GetTickCount64() / 1000) * kTicksPerSecond;
        return now - sinceStart < t && t < now;
    }
    case kTimeDateAndTimeRanges:
        return PassesDateAndTimeRanges(c, timeUtc, zone);
    default:
        // Codes above 8 (and below 0) name no window: nothing passes.
        return false;
    }
}

void ExclusionList::Prepare(const wchar_t* list, int mode) {
    wildcards_ = mode == kExcludeWildcards;
    text_.clear();
    starts_.clear();
    lengths_.clear();
    ListTokenizer tokens(list, L";, ");
    wchar_t token[kTokenCapacity];
    while (tokens.Next(token, kTokenCapacity)) {
        const wchar_t* kept = token;
        if (!wildcards_ && *kept == L'.') ++kept;
        // An empty extension never matches, since only a name with an extension is tested.
        if (*kept == 0) continue;
        const size_t length = wcslen(kept);
        starts_.push_back(static_cast<uint32_t>(text_.size()));
        lengths_.push_back(static_cast<uint32_t>(length));
        text_.insert(text_.end(), kept, kept + length + 1);
    }
}

bool ExclusionList::Excludes(const wchar_t* name) const {
    if (starts_.empty()) return false;
    if (wildcards_) {
        for (uint32_t start : starts_) {
            if (FileNameMatch(name, &text_[start])) return true;
        }
        return false;
    }
    const wchar_t* dot = wcsrchr(name, L'.');
    if (!dot || dot[1] == 0) return false;
    const wchar_t* extension = dot + 1;
    const int length = static_cast<int>(wcslen(extension));
    for (size_t i = 0; i < starts_.size(); ++i) {
        if (static_cast<int>(lengths_[i]) == length &&
            CompareStringOrdinal(extension, length, &text_[starts_[i]], length, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

// The run's criteria do not change while it walks, so everything the tests would
// otherwise recompute for each entry (the split exclusion list, the size bounds, the
// UTC ends of time ranges) is worked out here once. The clock is still read per test.
void SearchEngine::PrepareFilter() {
    if (!filterPlan_) filterPlan_ = std::make_unique<FilterPlan>();
    FilterPlan& plan = *filterPlan_;
    const SearchCriteria& c = Criteria;
    plan.Exclusions.Prepare(c.ExcludeExtensions, c.ExcludeFilesMode);
    plan.UseMinSize = c.UseFileSizeAtLeast != 0;
    plan.UseMaxSize = c.UseFileSizeAtMost != 0;
    plan.MinSize = SizeBound(static_cast<uint32_t>(c.FileSizeAtLeast), c.FileSizeAtLeastUnit);
    plan.MaxSize = SizeBound(static_cast<uint32_t>(c.FileSizeAtMost), c.FileSizeAtMostUnit);
    const int codes[6] = {c.FileAttrReadOnly, c.FileAttrHidden,     c.FileAttrSystem,
                          c.FileAttrArchive,  c.FileAttrCompressed, c.FileAttrEncrypted};
    for (int i = 0; i < 6; ++i) plan.AttributeCodes[i] = codes[i];
    plan.Times[0] = MakeTimeCondition(c.FileTimeCreated, c.FileTimeCreatedLastXX, c.FileTimeCreated1, c.FileTimeCreated2);
    plan.Times[1] =
        MakeTimeCondition(c.FileTimeModified, c.FileTimeModifiedLastXX, c.FileTimeModified1, c.FileTimeModified2);
    plan.Times[2] =
        MakeTimeCondition(c.FileTimeAccessed, c.FileTimeAccessedLastXX, c.FileTimeAccessed1, c.FileTimeAccessed2);
}

bool SearchEngine::PassesFilter(const DirEntry& entry, const wchar_t* folder) {
    if (!filterPlan_) PrepareFilter();
    const FilterPlan& plan = *filterPlan_;

    if (plan.Exclusions.Excludes(entry.Name)) return false;

    const uint64_t size = entry.Size();
    if (plan.UseMinSize && size < plan.MinSize) return false;
    if (plan.UseMaxSize && size > plan.MaxSize) return false;

    for (int i = 0; i < 6; ++i) {
        const bool set = (entry.Attributes & kAttributeBits[i]) != 0;
        if (plan.AttributeCodes[i] == kAttrNo && set) return false;
        if (plan.AttributeCodes[i] == kAttrYes && !set) return false;
    }

    const uint64_t times[3] = {entry.CreationTime, entry.LastWriteTime, entry.LastAccessTime};
    for (int i = 0; i < 3; ++i) {
        if (plan.Times[i].Kind != kTimeAll && !PassesTimeCondition(plan.Times[i], times[i])) return false;
    }

    // An overlong path goes over empty; the content test then treats it as unreadable.
    wchar_t path[kPathCapacity];
    EntryPath(folder, entry.Name, path);
    return ContentFilter(path, entry.Size());
}
