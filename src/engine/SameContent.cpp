#include "engine/SameContent.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

// Files of one size are narrowed in three steps, each reading only what the previous one
// could not settle: the hash of the first block (most different files part here, after
// 64 KB each), the hash of the rest for larger groups, and a byte-for-byte comparison
// against one member of each remaining group. Only that last step makes two files equal,
// so a hash collision can split nothing wrongly and join nothing at all.

namespace {

constexpr DWORD kBlock = 65536;

// Opened the way every comparison opens a file: reading, sharing read and write, so a
// file another program is writing still compares.
class ReadHandle {
public:
    explicit ReadHandle(const wchar_t* path)
        : handle_(path && *path ? CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)
                                : INVALID_HANDLE_VALUE) {}
    ~ReadHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Bytes read into buffer (up to one block), or -1 when the read failed.
    long Read(uint8_t* buffer) {
        DWORD got = 0;
        if (!ReadFile(handle_, buffer, kBlock, &got, nullptr)) return -1;
        return static_cast<long>(got);
    }
    bool Skip(uint64_t bytes) {
        LARGE_INTEGER distance;
        distance.QuadPart = static_cast<LONGLONG>(bytes);
        return SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN) != 0;
    }

private:
    HANDLE handle_;
};

}  // namespace

struct SameContentSorter::Probe {
    int Index;
    bool Readable;
    long FirstCount;     // bytes of the first block
    uint64_t FirstHash;
    uint64_t RestHash;   // hash of everything after the first block; 0 until computed
};

SameContentSorter::SameContentSorter(std::function<bool()> keepGoing)
    : keepGoing_(std::move(keepGoing)), first_(new uint8_t[kBlock]), second_(new uint8_t[kBlock]) {}

SameContentSorter::~SameContentSorter() = default;

bool SameContentSorter::Sort(const std::vector<const wchar_t*>& paths, std::vector<int>& classOf, int& nextClass) {
    classOf.assign(paths.size(), -1);
    if (paths.size() < 2) return true;

    std::vector<Probe> probes;
    if (!HashFirstBlocks(paths, probes)) return false;
    std::erase_if(probes, [](const Probe& p) { return !p.Readable; });
    auto byFirst = [](const Probe& a, const Probe& b) {
        if (a.FirstCount != b.FirstCount) return a.FirstCount < b.FirstCount;
        if (a.FirstHash != b.FirstHash) return a.FirstHash < b.FirstHash;
        return a.Index < b.Index;
    };
    std::sort(probes.begin(), probes.end(), byFirst);

    for (size_t start = 0; start < probes.size();) {
        size_t end = start + 1;
        while (end < probes.size() && probes[end].FirstCount == probes[start].FirstCount &&
               probes[end].FirstHash == probes[start].FirstHash)
            ++end;
        size_t count = end - start;
        if (count >= 2) {
            std::vector<Probe> group(probes.begin() + start, probes.begin() + end);
            // A short first block is the whole file, and two files are compared directly
            // faster than hashed and then compared.
            if (group[0].FirstCount == static_cast<long>(kBlock) && count > 2) {
                for (Probe& p : group) {
                    if (!HashRest(paths[p.Index], p)) {
                        if (p.Readable) return false;  // stopped
                    }
                }
                std::erase_if(group, [](const Probe& p) { return !p.Readable; });
                std::sort(group.begin(), group.end(), [](const Probe& a, const Probe& b) {
                    return a.RestHash != b.RestHash ? a.RestHash < b.RestHash : a.Index < b.Index;
                });
            }
            for (size_t s = 0; s < group.size();) {
                size_t e = s + 1;
                while (e < group.size() && group[e].RestHash == group[s].RestHash) ++e;
                if (e - s >= 2) {
                    std::vector<int> members;
                    for (size_t k = s; k < e; ++k) members.push_back(group[k].Index);
                    std::sort(members.begin(), members.end());
                    if (!Confirm(paths, std::move(members), classOf, nextClass)) return false;
                }
                s = e;
            }
        }
        start = end;
    }
    return true;
}

bool SameContentSorter::HashFirstBlocks(const std::vector<const wchar_t*>& paths, std::vector<Probe>& probes) {
    probes.reserve(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!keepGoing_()) return false;
        Probe p{static_cast<int>(i), false, 0, 0, 0};
        ReadHandle file(paths[i]);
        if (file.IsOpen()) {
            ++opened_;
            long got = file.Read(first_.get());
            if (got >= 0) {
                p.Readable = true;
                p.FirstCount = got;
                p.FirstHash = XXH3_64bits(first_.get(), static_cast<size_t>(got));
            }
        }
        probes.push_back(p);
    }
    return true;
}

// Returns false with probe.Readable cleared when the file fails, and false with it set
// when stopped.
bool SameContentSorter::HashRest(const wchar_t* path, Probe& probe) {
    if (!keepGoing_()) return false;
    ReadHandle file(path);
    if (!file.IsOpen() || !file.Skip(kBlock)) {
        probe.Readable = false;
        return false;
    }
    ++opened_;
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    for (;;) {
        if (!keepGoing_()) return false;
        long got = file.Read(first_.get());
        if (got < 0) {
            probe.Readable = false;
            return false;
        }
        if (got == 0) break;
        XXH3_64bits_update(&state, first_.get(), static_cast<size_t>(got));
    }
    probe.RestHash = XXH3_64bits_digest(&state);
    return true;
}

// members: indexes into paths, ascending, whose hashes agree. Each round takes the first
// remaining member and compares every other one with it.
bool SameContentSorter::Confirm(const std::vector<const wchar_t*>& paths, std::vector<int> pending,
                                std::vector<int>& classOf, int& nextClass) {
    while (pending.size() >= 2) {
        int reference = pending[0];
        std::vector<int> same{reference};
        std::vector<int> rest;
        bool referenceFailed = false;
        for (size_t k = 1; k < pending.size(); ++k) {
            int other = pending[k];
            if (referenceFailed) {
                rest.push_back(other);
                continue;
            }
            switch (Compare(paths[reference], paths[other])) {
            case Outcome::Equal: same.push_back(other); break;
            case Outcome::Different: rest.push_back(other); break;
            case Outcome::SecondFailed: break;  // cannot be read: equal to nothing
            case Outcome::FirstFailed: referenceFailed = true; rest.push_back(other); break;
            case Outcome::Stopped: return false;
            }
        }
        if (referenceFailed) {
            // The reference vanished or failed after it was hashed: the members already
            // matched with it go round again with the others.
            same.erase(same.begin());
            rest.insert(rest.end(), same.begin(), same.end());
            std::sort(rest.begin(), rest.end());
        } else if (same.size() >= 2) {
            for (int m : same) classOf[m] = nextClass;
            ++nextClass;
        }
        pending = std::move(rest);
    }
    return true;
}

SameContentSorter::Outcome SameContentSorter::Compare(const wchar_t* first, const wchar_t* second) {
    if (!keepGoing_()) return Outcome::Stopped;
    ReadHandle a(first);
    if (!a.IsOpen()) return Outcome::FirstFailed;
    ReadHandle b(second);
    if (!b.IsOpen()) return Outcome::SecondFailed;
    opened_ += 2;
    for (;;) {
        if (!keepGoing_()) return Outcome::Stopped;
        long gotA = a.Read(first_.get());
        if (gotA < 0) return Outcome::FirstFailed;
        long gotB = b.Read(second_.get());
        if (gotB < 0) return Outcome::SecondFailed;
        if (gotA != gotB) return Outcome::Different;
        if (gotA == 0) return Outcome::Equal;
        if (std::memcmp(first_.get(), second_.get(), static_cast<size_t>(gotA)) != 0) return Outcome::Different;
    }
}
