#include "engine/Duplicates.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/DirectoryEnumerator.h"
#include "engine/FileDetails.h"
#include "engine/SameContent.h"
#include "engine/SearchEngine.h"

// How the pass reports, and why it can do so without comparing every pair.
//
// The rule the results follow: for every reference candidate d in walk order and every
// later candidate i that is the same as d, d and i are placed in a group (a new one when
// neither has one, else the group of the one that has it, nothing when both have one)
// and each newly placed candidate is reported at once. "The same" is, in the content
// modes, "identical content and a different path" (a file reached twice is not its own
// duplicate); for duplicate names, "equal names" refined by identical or non-identical
// content. Each of these relations is "members of one class whose labels differ": a
// class of identical files labelled by path, a class of equal names labelled by
// candidate or by content. Replaying the rule on one class c0 < c1 < ... (labels L) whose
// labels are not all equal, with f the first position labelled unlike c0, gives:
//   - at reference c0: a new group; report c0, then every member labelled unlike c0;
//   - at each reference cj, 0 < j < f: report cj;
//   - at reference cf: report every member after cf labelled like c0.
// Classes never meet, so the pass walks the references in order and plays each class's
// part at its step; group numbers follow from the order of the c0s. The classes of one
// bucket (equal sizes, or equal names) are worked out when the walk reaches the bucket's
// first member, so the progress shown follows the work done.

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
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(fullPath, &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) continue;
        EntryFromFindData(data, entry);
        break;
    } while (FindNextFileW(find, &data));
    FindClose(find);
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
    seen.Attributes = entry.Attributes;
    seen.Reserved0 = entry.Reserved0;
    seen.Reserved1 = entry.Reserved1;
    seen.CreationTime = entry.CreationTime;
    seen.LastAccessTime = entry.LastAccessTime;
    seen.LastWriteTime = entry.LastWriteTime;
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

// Content classes of members (ascending candidate indexes); classOf[k] for members[k].
bool DuplicatePlan::ContentClasses(const std::vector<int>& members, std::vector<int>& classOf) {
    std::vector<std::unique_ptr<wchar_t[]>> storage;
    std::vector<const wchar_t*> paths;
    for (int m : members) {
        const DuplicateCandidate* c = engine_.Candidates.At(m);
        storage.emplace_back(new wchar_t[kPathCapacity]);
        JoinFullPath(engine_.Folders.Text(c->FolderIndex), engine_.Names.Text(c->NameIndex), storage.back().get());
        paths.push_back(storage.back().get());
    }
    SameContentSorter sorter([this] { return KeepGoing(); });
    return sorter.Sort(paths, classOf, nextContentClass_);
}

bool DuplicatePlan::Resolve(const Bucket& bucket) {
    std::vector<int> members(bucketMembers_.begin() + bucket.Start, bucketMembers_.begin() + bucket.Start + bucket.Count);
    const RecordArray<DuplicateCandidate>& candidates = engine_.Candidates;

    if (mode_ != kModeDuplicateNames) {
        // Identical content; a file reached twice under one path (ignoring case) is not
        // its own duplicate, so members are labelled by path.
        std::vector<int> contentOf;
        if (!ContentClasses(members, contentOf)) return false;
        for (std::vector<int>& same : GroupByContent(members, contentOf)) {
            std::unordered_map<std::wstring, int> pathLabels;
            std::vector<int> labels;
            wchar_t path[kPathCapacity];
            for (int m : same) {
                const DuplicateCandidate* c = candidates.At(m);
                JoinFullPath(engine_.Folders.Text(c->FolderIndex), engine_.Names.Text(c->NameIndex), path);
                std::wstring folded = FoldCase(path, std::wcslen(path));
                labels.push_back(pathLabels.try_emplace(std::move(folded), static_cast<int>(pathLabels.size())).first->second);
            }
            AddClass(std::move(same), std::move(labels));
        }
        return true;
    }

    if (namesMode_ == 1 || namesMode_ == 2) {
        std::vector<int> labels(members.size());
        for (size_t k = 0; k < labels.size(); ++k) labels[k] = static_cast<int>(k);
        AddClass(std::move(members), std::move(labels));
        return true;
    }

    // Names refined by content: only equal sizes can hold identical content.
    std::vector<int> contentOf(members.size(), -1);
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
        if (!ContentClasses(sameSize, classes)) return false;
        for (size_t j = 0; j < positions.size(); ++j) contentOf[positions[j]] = classes[j];
    }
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
        entry.Attributes = seen->Attributes;
        entry.CreationTime = seen->CreationTime;
        entry.LastAccessTime = seen->LastAccessTime;
        entry.LastWriteTime = seen->LastWriteTime;
        entry.SizeHigh = c->SizeHigh;
        entry.SizeLow = c->SizeLow;
        entry.Reserved0 = seen->Reserved0;
        entry.Reserved1 = seen->Reserved1;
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
            if (engine_.Candidates.At(d)->HasDuplicate == 0) Report(d, 0);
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
