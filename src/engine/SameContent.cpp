#include "engine/SameContent.h"

#include <windows.h>

#include <cstring>
#include <unordered_map>

#include "engine/FoundFile.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

// Files of one size are sorted in one pass, each file opened once for its own reading:
// its first block is hashed, and only when an earlier file had the same first block is
// more done. Then the rest of the file is hashed through the same handle, and the file
// is compared byte for byte with the first member of the class whose hashes agree (the
// only other file opened again). Only that byte-for-byte comparison makes two files
// equal, so a hash collision can never join two different files. Opening a file is what
// costs most (a system round trip or more each), so the pass opens as few as it can:
// small files that start a class keep their content in memory, within a budget, and are
// compared without being opened again. Every file opens as a FoundFile does by default:
// sharing read and write, so a file another program is writing still compares.

namespace {

constexpr DWORD kBlock = 65536;
constexpr size_t kContentBudget = 32u << 20;  // bytes of small files kept for comparisons

uint64_t gTotalOpened = 0;

struct FirstKey {
    long Count;
    uint64_t Hash;
    bool operator==(const FirstKey& o) const { return Count == o.Count && Hash == o.Hash; }
};

struct FirstKeyHash {
    size_t operator()(const FirstKey& k) const { return static_cast<size_t>(k.Hash ^ static_cast<uint64_t>(k.Count)); }
};

}  // namespace

struct SameContentSorter::Member {
    bool Readable = false;
    bool RestKnown = false;
    uint64_t Rest = 0;                // hash of everything after the first block
    std::vector<uint8_t> Content;     // a small file's whole content, when kept
};

struct SameContentSorter::Class {
    uint64_t Rest;
    std::vector<int> Members;  // the first one is compared with newcomers
};

// Files that share a first block: at first one file not compared with anything, then
// classes of identical files.
struct SameContentSorter::FirstGroup {
    int Pending = -1;
    std::vector<int> Classes;
};

SameContentSorter::SameContentSorter(std::function<bool()> keepGoing)
    : keepGoing_(std::move(keepGoing)),
      first_(new uint8_t[kBlock]),
      second_(new uint8_t[kBlock]),
      third_(new uint8_t[kBlock]) {}

SameContentSorter::~SameContentSorter() { gTotalOpened += opened_; }

uint64_t SameContentSorter::TotalFilesOpened() { return gTotalOpened; }

bool SameContentSorter::Sort(const std::vector<const wchar_t*>& paths, std::vector<int>& classOf, int& nextClass,
                             uint64_t size, std::vector<uint64_t>* fileIndexes) {
    classOf.assign(paths.size(), -1);
    if (fileIndexes) fileIndexes->assign(paths.size(), 0);
    if (paths.size() < 2) return true;
    paths_ = &paths;
    size_ = size;
    members_.assign(paths.size(), Member{});
    classes_.clear();
    keptBytes_ = 0;
    std::unordered_map<FirstKey, FirstGroup, FirstKeyHash> groups;

    for (size_t i = 0; i < paths.size(); ++i) {
        int k = static_cast<int>(i);
        if (!keepGoing_()) return false;
        FoundFile file(paths[i], size);
        if (!file.IsOpen()) continue;
        ++opened_;
        if (fileIndexes) (*fileIndexes)[i] = FileIndexOf(file.Handle());
        long got = file.Read(first_.get(), kBlock);
        if (got < 0) continue;
        Member& m = members_[k];
        m.Readable = true;
        const bool whole = got < static_cast<long>(kBlock);
        FirstGroup& group = groups[FirstKey{got, XXH3_64bits(first_.get(), static_cast<size_t>(got))}];
        if (whole) {
            m.RestKnown = true;  // the first block was the whole file
        } else if (group.Pending >= 0 || !group.Classes.empty()) {
            if (!HashRest(file, m)) {
                if (!m.Readable) continue;
                return false;
            }
        }
        if (group.Pending < 0 && group.Classes.empty()) {
            group.Pending = k;
            Keep(m, got, whole);
            continue;
        }
        if (group.Pending >= 0) {
            int j = group.Pending;
            group.Pending = -1;
            Outcome o = CompareMembers(j, file, k, got, whole, true);
            if (o == Outcome::Stopped) return false;
            if (o == Outcome::SecondFailed) {
                // The newcomer failed: the earlier file waits for the next one.
                group.Pending = j;
                continue;
            }
            if (o == Outcome::Equal) {
                group.Classes.push_back(NewClass(j));
                classes_.back().Members.push_back(k);
                continue;
            }
            if (o == Outcome::Different) group.Classes.push_back(NewClass(j));
            // FirstFailed: the earlier file cannot be read after all.
            group.Classes.push_back(NewClass(k));
            Keep(m, got, whole);
            continue;
        }
        bool joined = false;
        for (size_t c = 0; c < group.Classes.size() && !joined; ++c) {
            Class& cls = classes_[group.Classes[c]];
            while (!cls.Members.empty() && cls.Rest == m.Rest) {
                Outcome o = CompareMembers(cls.Members[0], file, k, got, whole, false);
                if (o == Outcome::Stopped) return false;
                if (o == Outcome::SecondFailed) {
                    joined = true;  // the newcomer cannot be read: it joins nothing
                    break;
                }
                if (o == Outcome::Equal) {
                    cls.Members.push_back(k);
                    joined = true;
                    break;
                }
                if (o == Outcome::Different) break;
                // The class's first member failed: drop it, the next one stands in.
                members_[cls.Members[0]].Readable = false;
                members_[cls.Members[0]].Content.clear();
                cls.Members.erase(cls.Members.begin());
            }
        }
        if (!joined && m.Readable) {
            group.Classes.push_back(NewClass(k));
            Keep(m, got, whole);
        }
    }

    for (const Class& cls : classes_) {
        if (cls.Members.size() < 2) continue;
        for (int member : cls.Members) classOf[member] = nextClass;
        ++nextClass;
    }
    members_.clear();
    classes_.clear();
    return true;
}

int SameContentSorter::NewClass(int member) {
    classes_.push_back(Class{members_[member].Rest, {member}});
    return static_cast<int>(classes_.size()) - 1;
}

// A small file that may be compared later keeps its content, as long as the budget lasts.
void SameContentSorter::Keep(Member& m, long count, bool whole) {
    if (!whole || keptBytes_ + static_cast<size_t>(count) > kContentBudget) return;
    m.Content.assign(first_.get(), first_.get() + count);
    keptBytes_ += static_cast<size_t>(count);
}

// Reads on from the end of the first block to the end of the file, hashing.
bool SameContentSorter::HashRest(FoundFile& file, Member& m) {
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    for (;;) {
        if (!keepGoing_()) return false;
        long got = file.Read(second_.get(), kBlock);
        if (got < 0) {
            m.Readable = false;
            return false;
        }
        if (got == 0) break;
        XXH3_64bits_update(&state, second_.get(), static_cast<size_t>(got));
    }
    m.Rest = XXH3_64bits_digest(&state);
    m.RestKnown = true;
    return true;
}

// Compares earlier file j (opened again, or its kept content) with file k, open in
// `file`, whose first block (count bytes) is in first_. With hashEarlier, j's rest is
// hashed on the way, to the end even after a difference. Both first blocks hashed alike.
SameContentSorter::Outcome SameContentSorter::CompareMembers(int j, FoundFile& file, int k, long count, bool whole,
                                                             bool hashEarlier) {
    Member& earlier = members_[j];
    if (whole && !earlier.Content.empty()) {
        // Same length of first block and the whole file in it: compare in memory.
        return std::memcmp(earlier.Content.data(), first_.get(), static_cast<size_t>(count)) == 0 ? Outcome::Equal
                                                                                                   : Outcome::Different;
    }
    if (!keepGoing_()) return Outcome::Stopped;
    FoundFile other((*paths_)[j], size_);
    if (!other.IsOpen()) return Outcome::FirstFailed;
    ++opened_;
    if (!whole && !file.Seek(0)) {
        members_[k].Readable = false;
        return Outcome::SecondFailed;
    }
    std::unique_ptr<uint8_t[]>& mine = whole ? first_ : second_;  // k's first block stays put when whole
    uint8_t* theirs = third_.get();
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    bool hashing = hashEarlier && !whole;
    bool same = true;
    for (int block = 0;; ++block) {
        if (!keepGoing_()) return Outcome::Stopped;
        long a = other.Read(theirs, kBlock);
        if (a < 0) return Outcome::FirstFailed;
        if (hashing && block > 0 && a > 0) XXH3_64bits_update(&state, theirs, static_cast<size_t>(a));
        if (same) {
            long b = whole ? (block == 0 ? count : 0) : file.Read(mine.get(), kBlock);
            if (b < 0) {
                members_[k].Readable = false;
                return Outcome::SecondFailed;
            }
            if (a != b || std::memcmp(theirs, mine.get(), static_cast<size_t>(a)) != 0) {
                same = false;
                if (!hashing) return Outcome::Different;
            }
        }
        if (a == 0) break;
    }
    if (hashing) {
        earlier.Rest = XXH3_64bits_digest(&state);
        earlier.RestKnown = true;
    }
    return same ? Outcome::Equal : Outcome::Different;
}

SameContentSorter::Outcome SameContentSorter::Compare(const wchar_t* first, const wchar_t* second) {
    if (!keepGoing_()) return Outcome::Stopped;
    FoundFile a(first, kSizeUnknown);
    if (!a.IsOpen()) return Outcome::FirstFailed;
    FoundFile b(second, kSizeUnknown);
    if (!b.IsOpen()) return Outcome::SecondFailed;
    opened_ += 2;
    for (;;) {
        if (!keepGoing_()) return Outcome::Stopped;
        long gotA = a.Read(first_.get(), kBlock);
        if (gotA < 0) return Outcome::FirstFailed;
        long gotB = b.Read(second_.get(), kBlock);
        if (gotB < 0) return Outcome::SecondFailed;
        if (gotA != gotB) return Outcome::Different;
        if (gotA == 0) return Outcome::Equal;
        if (std::memcmp(first_.get(), second_.get(), static_cast<size_t>(gotA)) != 0) return Outcome::Different;
    }
}
