#include "engine/Duplicates.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/DirectoryEnumerator.h"
#include "engine/FileDetails.h"
#include "engine/FoundFile.h"
#include "engine/SameContent.h"
#include "engine/SearchEngine.h"

// How the pass reports, and why it can do so without comparing every pair.
//
// The rule the results follow: for every reference candidate d in walk order and every
// later candidate i that is the same as d, d and i are placed in a group (a new one when
// neither has one, else the group of the one that has it, nothing when both have one)
// and each newly placed candidate is reported at once. "The same" is, in the content
// modes, "identical content"; for duplicate names, "equal names" refined by identical or
// non-identical content. Before that, every candidate that is one file with an earlier
// candidate (below) is left out altogether. Each of these relations is "members of one
// class whose labels differ": a class of identical files labelled by candidate, a class
// of equal names labelled by candidate or by content. Replaying the rule on one class
// c0 < c1 < ... (labels L) whose labels are not all equal, with f the first position
// labelled unlike c0, gives:
//   - at reference c0: a new group; report c0, then every member labelled unlike c0;
//   - at each reference cj, 0 < j < f: report cj;
//   - at reference cf: report every member after cf labelled like c0.
// Classes never meet, so the pass walks the references in order and plays each class's
// part at its step; group numbers follow from the order of the c0s. The classes of one
// bucket (equal sizes, or equal names) are worked out when the walk reaches the bucket's
// first member, so the progress shown follows the work done.
//
// One file reached twice (two base folders that overlap or are written two ways, a folder
// link followed under ScanNTFSLinks, a hard link) is one file, not two: it is never its
// own duplicate, and it is listed once, under the first path the walk met it by. Were
// both paths listed in a group, deleting "the copies" of a group could delete the only
// copy. Two candidates are one file when their volume serial numbers and file indexes
// agree; when either cannot be opened, when their paths are one path to the system.
// Two entries of one file carry the same listed size, times and attributes, unless one
// is a link, whose entry may describe the link itself: only candidates that share these
// with another of their bucket, or any bucket holding a link, are asked for an index.

namespace {

using RtlUpcaseUnicodeCharFn = WCHAR(WINAPI*)(WCHAR);

RtlUpcaseUnicodeCharFn UpcaseFunction() {
    static RtlUpcaseUnicodeCharFn fn = reinterpret_cast<RtlUpcaseUnicodeCharFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlUpcaseUnicodeChar")));
    return fn;
}

// The members that have a content class (contentOf[k] >= 0), grouped by class, the
// groups in the order their classes first appear.
std::vector<std::vector<int>> GroupByContent(const std::vector<int>& members, const std::vector<int>& contentOf) {
    std::unordered_map<int, size_t> groupOf;
    std::vector<std::vector<int>> groups;
    for (size_t k = 0; k < members.size(); ++k) {
        if (contentOf[k] < 0) continue;
        auto [it, added] = groupOf.try_emplace(contentOf[k], groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(members[k]);
    }
    return groups;
}

}  // namespace

std::wstring FoldCase(const wchar_t* text, size_t length) {
    std::wstring folded(text, length);
    if (RtlUpcaseUnicodeCharFn upcase = UpcaseFunction()) {
        for (wchar_t& c : folded) c = upcase(c);
    } else {
        CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    }
    return folded;
}

std::wstring DuplicateNameKey(const wchar_t* name, int compareMode) {
    size_t length = std::min<size_t>(std::wcslen(name), 1023);
    if (compareMode == 2) {
        for (size_t i = length; i > 0; --i) {
            if (name[i - 1] == L'.') {
                length = i - 1;
                break;
            }
        }
    }
    return FoldCase(name, length);
}

void FetchDirEntry(const wchar_t* fullPath, DirEntry& entry) {
    std::memset(&entry, 0, sizeof entry);
    if (!fullPath[0]) return;
    // Listed by the "\\?\" form, so that "report.txt." is not listed as "report.txt".
    ListFirstEntry(VerbatimPath(fullPath).c_str(), entry);
}

std::wstring SamePathKey(const wchar_t* fullPath) {
    std::wstring path = VerbatimPath(fullPath);
    return FoldCase(path.c_str(), path.size());
}

// --- Collecting ---

void DuplicatePlan::Collect(const DirEntry& entry, const wchar_t* folder) {
    const SearchCriteria& criteria = engine_.Criteria;
    if (criteria.SearchMode == kModeDuplicateNames) {
        if (entry.IsDirectory() && criteria.DuplicateNamesMode != 1) return;
    } else if (entry.IsDirectory() || entry.Size() == 0) {
        return;
    }
    DuplicateCandidate candidate{};
    candidate.FolderIndex = static_cast<uint32_t>(engine_.Folders.FindOrAppend(folder));
    candidate.NameIndex = static_cast<uint32_t>(engine_.Names.FindOrAppend(entry.Name));
    candidate.SizeLow = entry.SizeLow;
    candidate.SizeHigh = entry.SizeHigh;
    candidate.HasDuplicate = 0;
    SeenEntry seen{};
    static_cast<EntryFacts&>(seen) = entry;
    std::memcpy(seen.ShortName, entry.ShortName, sizeof seen.ShortName);
    seen.ShortName[13] = 0;
    seen.Known = true;
    // Kept beside the candidate of the same index; the run empties the candidates on
    // its own.
    seen_.resize(static_cast<size_t>(engine_.Candidates.Count()));
    if (engine_.Candidates.Append(candidate) >= 0) seen_.push_back(seen);
}

// --- The pass ---

bool DuplicatePlan::KeepGoing() {
    engine_.Callbacks.PumpMessages();
    return engine_.StopFlag == 0;
}

void DuplicatePlan::Release() {
    seen_ = {};
    dropped_ = {};
    folderSerials_ = {};
    folderIndexes_ = {};
    bucketOf_ = {};
    bucketMembers_ = {};
    buckets_ = {};
    classOf_ = {};
    positionOf_ = {};
    classes_ = {};
}

void DuplicatePlan::BuildBuckets() {
    const RecordArray<DuplicateCandidate>& candidates = engine_.Candidates;
    int n = candidates.Count();
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::vector<uint32_t> key(n);  // bucket key as a dense number
    if (mode_ == kModeDuplicateNames) {
        std::unordered_map<std::wstring, uint32_t> byName;
        for (int i = 0; i < n; ++i) {
            std::wstring name = DuplicateNameKey(engine_.Names.Text(candidates.At(i)->NameIndex), compareMode_);
            key[i] = byName.try_emplace(std::move(name), static_cast<uint32_t>(byName.size())).first->second;
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key[a] < key[b]; });
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return candidates.At(a)->Size() < candidates.At(b)->Size(); });
    }
    auto sameKey = [&](int a, int b) {
        return mode_ == kModeDuplicateNames ? key[a] == key[b] : candidates.At(a)->Size() == candidates.At(b)->Size();
    };
    bucketOf_.assign(n, -1);
    bucketMembers_ = std::move(order);
    for (int start = 0; start < n;) {
        int end = start + 1;
        while (end < n && sameKey(bucketMembers_[start], bucketMembers_[end])) ++end;
        int id = static_cast<int>(buckets_.size());
        buckets_.push_back({start, end - start});
        for (int k = start; k < end; ++k) bucketOf_[bucketMembers_[k]] = id;
        start = end;
    }
}

void DuplicatePlan::AddClass(std::vector<int> members, std::vector<int> labels) {
    if (members.size() < 2) return;
    SameClass added;
    added.Members = std::move(members);
    added.Labels = std::move(labels);
    for (size_t t = 1; t < added.Labels.size(); ++t) {
        if (added.Labels[t] != added.Labels[0]) {
            added.FirstOther = static_cast<int>(t);
            break;
        }
    }
    if (added.FirstOther < 0) return;  // every pair is one file reached twice: nothing pairs
    int id = static_cast<int>(classes_.size());
    for (size_t t = 0; t < added.Members.size(); ++t) {
        classOf_[added.Members[t]] = id;
        positionOf_[added.Members[t]] = static_cast<int>(t);
        // Every member has a partner labelled unlike itself.
        if (mode_ == kModeNonDuplicates) engine_.Candidates.At(added.Members[t])->HasDuplicate = 1;
    }
    classes_.push_back(std::move(added));
}

std::wstring DuplicatePlan::CandidatePath(int candidate) const {
    const DuplicateCandidate* c = engine_.Candidates.At(candidate);
    wchar_t path[kPathCapacity];
    JoinFullPath(engine_.Folders.Text(c->FolderIndex), engine_.Names.Text(c->NameIndex), path);
    return path;
}

// Content classes of members (ascending candidate indexes, all of one size); classOf[k]
// for members[k], and with fileIndexes the index of every file read.
bool DuplicatePlan::ContentClasses(const std::vector<int>& members, std::vector<int>& classOf,
                                   std::vector<uint64_t>* fileIndexes) {
    std::vector<std::unique_ptr<wchar_t[]>> storage;
    std::vector<const wchar_t*> paths;
    for (int m : members) {
        const DuplicateCandidate* c = engine_.Candidates.At(m);
        storage.emplace_back(new wchar_t[kPathCapacity]);
        JoinFullPath(engine_.Folders.Text(c->FolderIndex), engine_.Names.Text(c->NameIndex), storage.back().get());
        paths.push_back(storage.back().get());
    }
    SameContentSorter sorter([this] { return KeepGoing(); });
    const uint64_t size = members.empty() ? kSizeUnknown : engine_.Candidates.At(members[0])->Size();
    return sorter.Sort(paths, classOf, nextContentClass_, size, fileIndexes);
}

// Per member: whether it may be one file with another member (see the top of the file).
std::vector<char> DuplicatePlan::MayBeOneFile(const std::vector<int>& members) const {
    struct Key {
        uint64_t Size, Written, Created;
        uint32_t Attributes;
        bool operator==(const Key& o) const {
            return Size == o.Size && Written == o.Written && Created == o.Created && Attributes == o.Attributes;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return static_cast<size_t>(k.Size * 0x9E3779B97F4A7C15ull ^ k.Written ^ (k.Created << 1) ^ k.Attributes);
        }
    };
    std::vector<char> may(members.size(), 0);
    std::vector<Key> keys(members.size());
    std::unordered_map<Key, int, KeyHash> count;
    bool link = false;
    const SeenEntry unknown{};
    for (size_t k = 0; k < members.size(); ++k) {
        const size_t candidate = static_cast<size_t>(members[k]);
        const SeenEntry& s = candidate < seen_.size() ? seen_[candidate] : unknown;
        link |= (s.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !s.Known;
        keys[k] = Key{engine_.Candidates.At(members[k])->Size(), s.LastWriteTime, s.CreationTime, s.Attributes};
        ++count[keys[k]];
    }
    for (size_t k = 0; k < members.size(); ++k) may[k] = link || count[keys[k]] > 1;
    return may;
}

// The serial number of the volume holding a candidate. A file that is not a link lies on
// the volume of its folder, which is asked once.
bool DuplicatePlan::VolumeSerial(int candidate, uint32_t& serial) {
    const DuplicateCandidate* c = engine_.Candidates.At(candidate);
    const size_t at = static_cast<size_t>(candidate);
    if (at >= seen_.size() || !seen_[at].Known || (seen_[at].Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return VolumeSerialOf(CandidatePath(candidate).c_str(), serial);
    auto [it, added] = folderSerials_.try_emplace(c->FolderIndex, -1);
    if (added) {
        uint32_t number = 0;
        if (VolumeSerialOf(engine_.Folders.Text(c->FolderIndex), number)) it->second = number;
    }
    if (it->second < 0) return false;
    serial = static_cast<uint32_t>(it->second);
    return true;
}

// The file index of a candidate that the content sort did not read. A link is opened (its
// entry may describe the link itself); other entries take the index their folder's
// listing gives, each folder being listed once: many files of one folder may need it.
uint64_t DuplicatePlan::IndexOf(int candidate, const std::wstring& path) {
    const size_t at = static_cast<size_t>(candidate);
    if (at >= seen_.size() || !seen_[at].Known || (seen_[at].Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return FileIndexOf(path.c_str());
    const DuplicateCandidate* c = engine_.Candidates.At(candidate);
    auto [it, added] = folderIndexes_.try_emplace(c->FolderIndex);
    if (added) ListFileIndexes(engine_.Folders.Text(c->FolderIndex), it->second);
    auto found = it->second.find(engine_.Names.Text(c->NameIndex));
    return found == it->second.end() ? 0 : found->second;
}

// Leaves out of members (and of contentOf, kept alongside) every member that is one file
// with an earlier one, and marks it dropped. fileIndexes holds the indexes the content
// sort read, 0 where it read none; members that may be one file with another are asked
// here when the sort did not read them. False when stopped.
bool DuplicatePlan::DropOneFileTwice(std::vector<int>& members, const std::vector<char>& may,
                                     std::vector<uint64_t>& fileIndexes, std::vector<int>* contentOf) {
    fileIndexes.resize(members.size(), 0);
    std::unordered_map<std::wstring, size_t> byPath;             // every kept member
    std::unordered_map<std::wstring, size_t> byPathUnknown;      // kept members without an index
    std::unordered_map<uint64_t, std::vector<size_t>> byIndex;   // kept members with one
    size_t kept = 0;
    for (size_t k = 0; k < members.size(); ++k) {
        const int candidate = members[k];
        std::wstring path = CandidatePath(candidate);
        if (may[k] && fileIndexes[k] == 0 && !path.empty()) {
            if (!KeepGoing()) return false;
            fileIndexes[k] = IndexOf(candidate, path);
        }
        const uint64_t index = fileIndexes[k];
        std::wstring key = SamePathKey(path.c_str());

        bool one = false;
        if (index == 0) {
            one = !key.empty() && byPath.count(key);
        } else {
            one = !key.empty() && byPathUnknown.count(key);
            auto same = byIndex.find(index);
            uint32_t serial = 0;
            if (!one && same != byIndex.end() && VolumeSerial(candidate, serial)) {
                for (size_t j : same->second) {
                    uint32_t other = 0;
                    if (VolumeSerial(members[j], other) && other == serial) {
                        one = true;
                        break;
                    }
                }
            }
        }
        if (one) {
            dropped_[candidate] = 1;
            continue;
        }
        if (!key.empty()) {
            byPath.try_emplace(key, kept);
            if (index == 0) byPathUnknown.try_emplace(key, kept);
        }
        if (index != 0) byIndex[index].push_back(kept);
        members[kept] = candidate;
        fileIndexes[kept] = index;
        if (contentOf) (*contentOf)[kept] = (*contentOf)[k];
        ++kept;
    }
    members.resize(kept);
    fileIndexes.resize(kept);
    if (contentOf) contentOf->resize(kept);
    return true;
}

bool DuplicatePlan::Resolve(const Bucket& bucket) {
    std::vector<int> members(bucketMembers_.begin() + bucket.Start, bucketMembers_.begin() + bucket.Start + bucket.Count);
    const RecordArray<DuplicateCandidate>& candidates = engine_.Candidates;

    const std::vector<char> may = MayBeOneFile(members);
    const bool anyMay = std::find(may.begin(), may.end(), 1) != may.end();
    std::vector<uint64_t> fileIndexes;

    if (mode_ != kModeDuplicateNames) {
        // Identical content, one file counted once.
        std::vector<int> contentOf;
        if (!ContentClasses(members, contentOf, anyMay ? &fileIndexes : nullptr)) return false;
        if (!DropOneFileTwice(members, may, fileIndexes, &contentOf)) return false;
        for (std::vector<int>& same : GroupByContent(members, contentOf)) {
            std::vector<int> labels(same.size());
            for (size_t k = 0; k < labels.size(); ++k) labels[k] = static_cast<int>(k);
            AddClass(std::move(same), std::move(labels));
        }
        return true;
    }

    if (namesMode_ == 1 || namesMode_ == 2) {
        if (!DropOneFileTwice(members, may, fileIndexes, nullptr)) return false;
        std::vector<int> labels(members.size());
        for (size_t k = 0; k < labels.size(); ++k) labels[k] = static_cast<int>(k);
        AddClass(std::move(members), std::move(labels));
        return true;
    }

    // Names refined by content: only equal sizes can hold identical content.
    std::vector<int> contentOf(members.size(), -1);
    fileIndexes.assign(members.size(), 0);
    std::unordered_map<uint64_t, std::vector<size_t>> bySize;
    std::vector<uint64_t> sizeOrder;
    for (size_t k = 0; k < members.size(); ++k) {
        auto [it, added] = bySize.try_emplace(candidates.At(members[k])->Size());
        if (added) sizeOrder.push_back(it->first);
        it->second.push_back(k);
    }
    for (uint64_t size : sizeOrder) {
        const std::vector<size_t>& positions = bySize[size];
        if (positions.size() < 2) continue;
        std::vector<int> sameSize;
        for (size_t k : positions) sameSize.push_back(members[k]);
        std::vector<int> classes;
        std::vector<uint64_t> indexes;
        if (!ContentClasses(sameSize, classes, anyMay ? &indexes : nullptr)) return false;
        for (size_t j = 0; j < positions.size(); ++j) {
            contentOf[positions[j]] = classes[j];
            if (anyMay) fileIndexes[positions[j]] = indexes[j];
        }
    }
    if (!DropOneFileTwice(members, may, fileIndexes, &contentOf)) return false;
    if (namesMode_ == 3) {
        for (std::vector<int>& same : GroupByContent(members, contentOf)) {
            std::vector<int> labels(same.size());
            for (size_t k = 0; k < labels.size(); ++k) labels[k] = static_cast<int>(k);
            AddClass(std::move(same), std::move(labels));
        }
        return true;
    }
    // Non-identical content: pairs are equal names whose contents differ; a file that
    // cannot be read differs from everything.
    std::vector<int> labels(members.size());
    for (size_t k = 0; k < members.size(); ++k)
        labels[k] = contentOf[k] >= 0 ? contentOf[k] : -1 - static_cast<int>(k);
    AddClass(std::move(members), std::move(labels));
    return true;
}

void DuplicatePlan::ReportedEntry(int candidate, const wchar_t* path, DirEntry& entry) {
    // Listing one path costs twice an open under Wine, and most reported files have not
    // changed since the walk listed them. A query that opens nothing tells whether the
    // file still has the attributes, times and size the walk saw; when it does, a fresh
    // listing would give exactly the walk's entry again. A reparse point is described by
    // the query itself, and its entry's tag is not in what the query returns: it is
    // always listed again.
    const DuplicateCandidate* c = engine_.Candidates.At(candidate);
    const SeenEntry* seen = static_cast<size_t>(candidate) < seen_.size() ? &seen_[candidate] : nullptr;
    PathAttributes now;
    if (seen && seen->Known && !(seen->Attributes & FILE_ATTRIBUTE_REPARSE_POINT) && QueryPathAttributes(path, now) &&
        now.Attributes == seen->Attributes && now.CreationTime == seen->CreationTime &&
        now.LastAccessTime == seen->LastAccessTime && now.LastWriteTime == seen->LastWriteTime &&
        ((seen->Attributes & FILE_ATTRIBUTE_DIRECTORY) || now.Size == c->Size())) {
        std::memset(&entry, 0, sizeof entry);
        static_cast<EntryFacts&>(entry) = *seen;  // the size too: the candidate was made with it
        const wchar_t* name = engine_.Names.Text(c->NameIndex);
        std::wcsncpy(entry.Name, name, kPathCapacity - 1);
        std::memcpy(entry.ShortName, seen->ShortName, sizeof entry.ShortName);
        return;
    }
    FetchDirEntry(path, entry);
}

void DuplicatePlan::Report(int candidate, int group) {
    const DuplicateCandidate* c = engine_.Candidates.At(candidate);
    const wchar_t* folder = engine_.Folders.Text(c->FolderIndex);
    wchar_t path[kPathCapacity];
    JoinFullPath(folder, engine_.Names.Text(c->NameIndex), path);
    FoundEntry found{};
    ReportedEntry(candidate, path, found);
    found.Folder = folder;
    found.DuplicateGroup = group;
    found.Match = nullptr;
    found.SizeOnDisk = 0;
    if (mode_ != kModeNonDuplicates) {
        engine_.GroupAssignments.Append({static_cast<uint32_t>(candidate), static_cast<uint32_t>(group)});
    }
    engine_.Callbacks.AddEntry(found);
}

void DuplicatePlan::Step(int d) {
    int id = classOf_[d];
    if (id < 0) return;
    if (mode_ == kModeNonDuplicates) return;
    SameClass& same = classes_[id];
    int p = positionOf_[d];
    const std::vector<int>& m = same.Members;
    const std::vector<int>& l = same.Labels;
    if (p == 0) {
        same.Group = ++lastGroup_;
        Report(m[0], same.Group);
        for (size_t t = 1; t < m.size(); ++t) {
            if (l[t] != l[0]) Report(m[t], same.Group);
        }
    } else if (p < same.FirstOther) {
        Report(d, same.Group);
    } else if (p == same.FirstOther) {
        for (size_t t = p + 1; t < m.size(); ++t) {
            if (l[t] == l[0]) Report(m[t], same.Group);
        }
    }
}

void DuplicatePlan::Pass() {
    EngineCallbacks& callbacks = engine_.Callbacks;
    if (!KeepGoing()) return;
    const SearchCriteria& criteria = engine_.Criteria;
    mode_ = criteria.SearchMode;
    namesMode_ = criteria.DuplicateNamesMode;
    compareMode_ = criteria.DuplicateNamesCompareMode;
    lastGroup_ = 0;
    nextContentClass_ = 0;
    classes_.clear();
    buckets_.clear();

    int n = engine_.Candidates.Count();
    BuildBuckets();
    classOf_.assign(n, -1);
    positionOf_.assign(n, 0);
    dropped_.assign(n, 0);
    folderSerials_.clear();
    folderIndexes_.clear();

    for (int d = 0; d + 1 < n; ++d) {
        callbacks.DuplicateCheckProgress(d, n);
        if (!KeepGoing()) return;
        const Bucket& bucket = buckets_[bucketOf_[d]];
        if (bucket.Count >= 2 && bucketMembers_[bucket.Start] == d) {
            if (!Resolve(bucket)) return;
        }
        Step(d);
    }
    if (mode_ == kModeNonDuplicates) {
        for (int d = 0; d < n; ++d) {
            callbacks.DuplicateCheckProgress(d, n);
            if (engine_.Candidates.At(d)->HasDuplicate == 0 && !dropped_[d]) Report(d, 0);
        }
    }
}

// --- Engine entry points ---

void SearchEngine::Collect(const DirEntry& entry, const wchar_t* folder) {
    if (!duplicatePlan_) duplicatePlan_ = std::make_unique<DuplicatePlan>(*this);
    duplicatePlan_->Collect(entry, folder);
}

void SearchEngine::DuplicatePass() {
    if (!duplicatePlan_) duplicatePlan_ = std::make_unique<DuplicatePlan>(*this);
    duplicatePlan_->Pass();
    duplicatePlan_->Release();
}
