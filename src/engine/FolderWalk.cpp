#include "engine/FolderWalk.h"

#include <windows.h>

#include <cwchar>

#include "base/ListTokenizer.h"
#include "engine/FileDetails.h"
#include "engine/FullPath.h"
#include "engine/HeldListing.h"
#include "engine/SearchEngine.h"
#include "engine/Wildcard.h"

namespace {

constexpr uint32_t kAttrReadOnly = 0x1;
constexpr uint32_t kAttrHidden = 0x2;
constexpr uint32_t kAttrSystem = 0x4;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrReparsePoint = 0x400;
constexpr uint32_t kAttrCompressed = 0x800;

constexpr int kTokenCapacity = kPathCapacity;  // tokens of 259 characters

void CopyCut(wchar_t* out, int capacity, const wchar_t* from, size_t length) {
    if (capacity <= 0) return;
    if (length > static_cast<size_t>(capacity - 1)) length = capacity - 1;
    wmemcpy(out, from, length);
    out[length] = 0;
}

bool EqualFolded(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (FoldUpper(*a) != FoldUpper(*b)) return false;
    return *a == *b;
}

bool StartsWithFolded(const wchar_t* text, const wchar_t* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (!*text || FoldUpper(*text) != FoldUpper(*prefix)) return false;
    return true;
}

const wchar_t* LastElement(const wchar_t* path) {
    const wchar_t* last = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') last = p + 1;
    return last;
}

bool IsDotName(const wchar_t* name) { return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)); }

ListingPlan gListingPlan = ListingPlan::Shared;

}  // namespace

void DeriveRootPath(const wchar_t* folder, wchar_t* root, int capacity) {
    if (!folder) folder = L"";
    size_t len = wcslen(folder);
    if (folder[0] == L'\\' && folder[1] == L'\\') {
        const wchar_t* server = wcschr(folder + 2, L'\\');
        if (!server) {
            CopyCut(root, capacity, folder, len);
            return;
        }
        const wchar_t* share = wcschr(server + 1, L'\\');
        if (share) {
            CopyCut(root, capacity, folder, share + 1 - folder);
            return;
        }
        CopyCut(root, capacity, folder, len);
        size_t n = wcslen(root);
        if (static_cast<int>(n) + 1 < capacity) {
            root[n] = L'\\';
            root[n + 1] = 0;
        }
        return;
    }
    CopyCut(root, capacity, folder, len < 3 ? len : 3);
}

// --- Excluded folders ---

void ExcludedFolders::Prepare(const wchar_t* list) {
    tokens_.clear();
    ListTokenizer tok(list, L";,");
    wchar_t text[kTokenCapacity];
    while (tok.Next(text, kTokenCapacity)) {
        // An empty token (two delimiters in a row) would equal the empty last element of
        // a drive root such as "D:\" and so hide a whole drive; it names nothing.
        if (!text[0]) continue;
        Token t;
        CopyCut(t.Text, kPathCapacity + 1, text, wcslen(text));
        if (wcschr(text, L'%')) {
            wchar_t expanded[kPathCapacity + 1];
            DWORD n = ExpandEnvironmentStringsW(text, expanded, kPathCapacity + 1);
            if (n > 0 && n <= static_cast<DWORD>(kPathCapacity + 1)) CopyCut(t.Text, kPathCapacity + 1, expanded, wcslen(expanded));
        }
        UseBackslashes(t.Text);
        t.HasPath = wcschr(t.Text, L'\\') != nullptr;
        t.HasWildcard = wcspbrk(t.Text, L"*?") != nullptr;
        tokens_.push_back(t);
    }
}

bool ExcludedFolders::Hits(const wchar_t* folder) const {
    for (const Token& t : tokens_) {
        bool hit;
        if (t.HasPath)
            hit = t.HasWildcard ? PlainMatch(folder, t.Text) : StartsWithFolded(folder, t.Text);
        else
            hit = t.HasWildcard ? PlainMatch(LastElement(folder), t.Text) : EqualFolded(LastElement(folder), t.Text);
        if (hit) return true;
    }
    return false;
}

// --- One depth of the walk ---

// Everything a folder visit needs lives here rather than on the stack, reused from folder
// to folder at the same depth.
struct FolderWalk::Level {
    wchar_t Path[kEnumPathLimit + 1];  // the folder visited at this depth (below the base)
    DirectoryEnumerator Enumerator;
    DirEntry Current;                  // the entry being handled at this depth
    // What the folder's single listing of "*" left for the passes after the first one
    // it served: one per file pattern, one per subfolder pattern, then the pass through
    // all subfolders.
    bool Listed = false;
    HeldEntries Held;
    std::vector<HeldPass> FilePasses;
    std::vector<HeldPass> SubfolderPasses;
};

void SetListingPlan(ListingPlan plan) { gListingPlan = plan; }

FolderWalk::FolderWalk(SearchEngine& engine) : engine_(engine), plan_(gListingPlan) {}

FolderWalk::~FolderWalk() = default;

FolderWalk::Level& FolderWalk::At(int depth) {
    while (static_cast<int>(levels_.size()) <= depth) {
        levels_.push_back(std::make_unique<Level>());
        levels_.back()->FilePasses.resize(filePatterns_.size());
        levels_.back()->SubfolderPasses.resize(subfolderPatterns_.size() + 1);
    }
    return *levels_[depth];
}

bool FolderWalk::Stopped() const { return engine_.StopFlag != 0; }

// As many PumpMessages calls as the entries a listing of its own would have returned
// there, each followed by the check for a stop.
bool FolderWalk::Pump(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        engine_.Callbacks.PumpMessages();
        if (Stopped()) return false;
    }
    return true;
}

template <class Each>
bool FolderWalk::EachListed(Level& level, const wchar_t* folder, const wchar_t* pattern, bool patterned, Each each) {
    level.Enumerator.Open(folder, pattern, patterned);
    while (level.Enumerator.Next(level.Current)) {
        engine_.Callbacks.PumpMessages();
        if (Stopped()) {
            level.Enumerator.Close();
            return false;
        }
        each();
    }
    return true;
}

bool FolderWalk::Qualifies(uint32_t attributes, const wchar_t* name) const {
    if (!(attributes & kAttrDirectory) || IsDotName(name)) return false;
    // Junctions, symbolic links and mount points can loop or reach the same files twice.
    return engine_.Criteria.ScanNTFSLinks || !(attributes & kAttrReparsePoint);
}

bool FolderWalk::MayDescend(int depth) const {
    const SearchCriteria& c = engine_.Criteria;
    return c.ScanSubfolders && (c.SubFolderDepth == 0 || depth < c.SubFolderDepth);
}

// Whether folder\pattern stays within the enumeration limit; a pattern that does not
// yields nothing in that folder.
bool FolderWalk::Fits(size_t folderLength, bool separator, const Pattern& pattern) {
    return folderLength + (separator ? 1 : 0) + pattern.Length <= static_cast<size_t>(kEnumPathLimit);
}

bool FolderWalk::Matches(const wchar_t* name, const Pattern& pattern) {
    return pattern.From == Pattern::Source::Star || FileNameMatch(name, pattern.Text);
}

void FolderWalk::Run() {
    const SearchCriteria& c = engine_.Criteria;
    const bool separate = plan_ == ListingPlan::Separate;

    auto split = [separate](const wchar_t* text, std::vector<Pattern>& out) {
        out.clear();
        ListTokenizer tok(text, L";,");
        Pattern p{};
        while (tok.Next(p.Text, kTokenCapacity)) {
            p.Length = wcslen(p.Text);
            if (separate)
                p.From = Pattern::Source::System;
            else if (wcscmp(p.Text, L"*") == 0)
                p.From = Pattern::Source::Star;
            else
                p.From = LongNameFilterDecides(p.Text) ? Pattern::Source::Filter : Pattern::Source::System;
            out.push_back(p);
        }
    };
    split(c.FilesWildcard, filePatterns_);
    split(c.SubfoldersWildcard, subfolderPatterns_);
    allStars_ = wcscmp(c.SubfoldersWildcard, L"*") == 0;
    excluded_.Prepare(c.ExcludedFolder);

    // Several patterns can match one name ("*.txt;*.TXT"), which is handled once. Of the
    // patterns served by the single listing, a name goes to the first that matches; the
    // names-seen list is needed only where a pattern lists the folder on its own.
    bool systemBefore = false;
    seenInUse_ = false;
    for (size_t k = 0; k < filePatterns_.size(); ++k) {
        Pattern& p = filePatterns_[k];
        p.LookUpSeen = k > 0 && (systemBefore || p.From == Pattern::Source::System);
        systemBefore = systemBefore || p.From == Pattern::Source::System;
        seenInUse_ = seenInUse_ || p.LookUpSeen;
    }
    bool lookUpAfter = false;
    for (size_t k = filePatterns_.size(); k-- > 0;) {
        filePatterns_[k].KeepSeen = lookUpAfter;
        lookUpAfter = lookUpAfter || filePatterns_[k].LookUpSeen;
    }
    subfoldersFromListing_ = !separate && !allStars_;
    for (const Pattern& p : subfolderPatterns_)
        subfoldersFromListing_ = subfoldersFromListing_ || p.From != Pattern::Source::System;
    levels_.clear();

    std::unique_ptr<wchar_t[]> bases(new wchar_t[kTextCapacity]);
    bases[0] = 0;
    bool expanded = false;
    if (wcschr(c.BaseFolder, L'%')) {
        DWORD n = ExpandEnvironmentStringsW(c.BaseFolder, bases.get(), kTextCapacity);
        expanded = n > 0 && n <= static_cast<DWORD>(kTextCapacity);
    }
    // Without references, or when the expansion does not fit, the list is taken as written.
    if (!expanded) CopyCut(bases.get(), kTextCapacity, c.BaseFolder, wcslen(c.BaseFolder));

    ListTokenizer tok(bases.get(), L";,");
    wchar_t base[kTokenCapacity];
    wchar_t root[kPathCapacity + 1];
    while (!Stopped() && tok.Next(base, kTokenCapacity)) {
        // An empty token (two delimiters in a row) names no folder; walking it would list
        // whatever the current directory happens to be.
        if (!base[0]) continue;
        UseBackslashes(base);
        DeriveRootPath(base, root, kPathCapacity + 1);
        engine_.ClusterSize = DetermineClusterSize(root);
        path_.StartBase(base);
        FolderTotals discarded{};
        FolderVisit(base, 0, true, discarded, nullptr);
    }
    for (auto& level : levels_) level->Enumerator.Close();
}

// --- Names already handled in this folder (several file patterns) ---

namespace {
uint32_t HashName(const wchar_t* s) {
    uint32_t h = 2166136261u;
    for (; *s; ++s) h = (h ^ static_cast<uint16_t>(*s)) * 16777619u;
    return h;
}
}  // namespace

void FolderWalk::ResetSeen() {
    engine_.FolderNamesSeen.Clear();
    seenCount_ = 0;
    if (++seenGeneration_ == 0) {
        for (auto& s : seenSlots_) s.Generation = 0;
        seenGeneration_ = 1;
    }
}

bool FolderWalk::SeenBefore(const wchar_t* name) {
    if (seenSlots_.empty()) return false;
    size_t mask = seenSlots_.size() - 1;
    for (size_t i = HashName(name) & mask;; i = (i + 1) & mask) {
        const SeenSlot& s = seenSlots_[i];
        if (s.Generation != seenGeneration_) return false;
        if (wcscmp(engine_.FolderNamesSeen.Text(s.Index), name) == 0) return true;
    }
}

void FolderWalk::RememberSeen(const wchar_t* name) {
    int index = engine_.FolderNamesSeen.Append(name);
    if (static_cast<size_t>(seenCount_ + 1) * 2 > seenSlots_.size()) {
        // Grow and re-insert this folder's names.
        std::vector<SeenSlot> bigger(seenSlots_.empty() ? 1024 : seenSlots_.size() * 2, SeenSlot{0, 0});
        seenSlots_.swap(bigger);
        seenGeneration_ = 1;
        seenCount_ = 0;
        for (int i = 0; i < index; ++i) {
            size_t mask = seenSlots_.size() - 1;
            size_t j = HashName(engine_.FolderNamesSeen.Text(i)) & mask;
            while (seenSlots_[j].Generation == seenGeneration_) j = (j + 1) & mask;
            seenSlots_[j] = {i, seenGeneration_};
            ++seenCount_;
        }
    }
    size_t mask = seenSlots_.size() - 1;
    size_t j = HashName(name) & mask;
    while (seenSlots_[j].Generation == seenGeneration_) j = (j + 1) & mask;
    seenSlots_[j] = {index, seenGeneration_};
    ++seenCount_;
}

// --- The walk ---

void FolderWalk::FolderVisit(const wchar_t* folder, int depth, bool subfolderPass, FolderTotals& parent,
                             const DirEntry* self) {
    if (excluded_.Hits(folder)) return;
    engine_.Callbacks.FolderStarted(folder);

    Level& level = At(depth);
    level.Listed = false;
    if (seenInUse_) ResetSeen();
    FolderTotals own{}, subtree{};
    if (!FilePasses(level, folder, subfolderPass, own) || Stopped()) return;

    if (subfolderPass) SubfolderPass(folder, depth, subtree, &own);

    // Summary rows come after the subtree (post-order), also when the subfolder pass was
    // stopped, with whatever was counted so far.
    if (engine_.Criteria.SearchMode == kModeSummary) {
        subtree.Add(own);
        ReportSummary(folder, depth, own, subtree, self);
        parent.Add(subtree);
    }
}

// The file passes, one per FilesWildcard pattern in order; false when stopped.
bool FolderWalk::FilePasses(Level& level, const wchar_t* folder, bool subfolderPass, FolderTotals& own) {
    const int findFiles = engine_.Criteria.FindFiles;
    for (size_t k = 0; k < filePatterns_.size(); ++k) {
        const Pattern& pattern = filePatterns_[k];
        if (pattern.From == Pattern::Source::System) {
            const bool listed = EachListed(level, folder, pattern.Text, true, [&] {
                if (level.Current.IsDirectory() || !findFiles) return;
                if (pattern.LookUpSeen && SeenBefore(level.Current.Name)) return;
                if (pattern.KeepSeen) RememberSeen(level.Current.Name);
                HandleEntry(level.Current, folder, own);
            });
            if (!listed) return false;
            continue;
        }
        if (!level.Listed) {
            if (!ListOnce(level, folder, static_cast<int>(k), subfolderPass, &own)) return false;
            continue;
        }
        const HeldPass& pass = level.FilePasses[k];
        for (const HeldPass::Item& item : pass.Items) {
            if (!Pump(item.CountedBefore + 1)) return false;
            level.Held.Get(item.Ref, level.Current);
            if (pattern.LookUpSeen && SeenBefore(level.Current.Name)) continue;
            if (pattern.KeepSeen) RememberSeen(level.Current.Name);
            HandleEntry(level.Current, folder, own);
        }
        if (!Pump(pass.Counted)) return false;
    }
    return true;
}

// Lists the folder once with "*". The file pattern inlinePattern (if any) is served as
// the listing goes, exactly as a listing of its own would; for the later file patterns
// and, when subfolders is set, for the subfolder passes, what they will handle is held
// and what they would merely meet is counted. False when stopped.
bool FolderWalk::ListOnce(Level& level, const wchar_t* folder, int inlinePattern, bool subfolders, FolderTotals* own) {
    level.Listed = true;
    level.Held.Clear();
    for (HeldPass& pass : level.FilePasses) pass.Clear();
    for (HeldPass& pass : level.SubfolderPasses) pass.Clear();

    const size_t folderLength = wcslen(folder);
    const bool separator = folderLength > 0 && folder[folderLength - 1] != L'\\';
    const Pattern* inlined = nullptr;
    laterFilePasses_.clear();
    if (inlinePattern >= 0) {
        if (Fits(folderLength, separator, filePatterns_[inlinePattern])) inlined = &filePatterns_[inlinePattern];
        for (size_t k = inlinePattern + 1; k < filePatterns_.size(); ++k) {
            const Pattern& p = filePatterns_[k];
            if (p.From != Pattern::Source::System && Fits(folderLength, separator, p)) laterFilePasses_.push_back(static_cast<int>(k));
        }
    }
    listedSubfolderPasses_.clear();
    const bool allSubfolders = subfolders && subfoldersFromListing_ && !allStars_;
    if (subfolders && subfoldersFromListing_) {
        for (size_t j = 0; j < subfolderPatterns_.size(); ++j) {
            const Pattern& p = subfolderPatterns_[j];
            if (p.From != Pattern::Source::System && Fits(folderLength, separator, p)) listedSubfolderPasses_.push_back(static_cast<int>(j));
        }
    }
    if (!inlined && laterFilePasses_.empty() && listedSubfolderPasses_.empty() && !allSubfolders) return true;

    const int findFiles = engine_.Criteria.FindFiles;
    if (!level.Enumerator.Open(folder, L"*", false)) return true;
    while (const WIN32_FIND_DATAW* data = level.Enumerator.NextData()) {
        const wchar_t* name = data->cFileName;
        const bool file = !(data->dwFileAttributes & kAttrDirectory);
        constexpr uint32_t kNotHeld = ~uint32_t{0};
        uint32_t ref = kNotHeld;
        auto hold = [&] {
            if (ref == kNotHeld) ref = level.Held.Add(*data);
            return ref;
        };

        const bool inlineMatch = inlined && Matches(name, *inlined);
        bool claimed = inlineMatch;  // a name is handled by the first pattern that matches it
        for (int k : laterFilePasses_) {
            if (!Matches(name, filePatterns_[k])) continue;
            HeldPass& pass = level.FilePasses[k];
            if (file && findFiles && !claimed)
                pass.Hold(hold());
            else
                pass.Count();
            claimed = true;
        }
        if (subfolders) {
            const bool qualifies = Qualifies(data->dwFileAttributes, name);
            for (int j : listedSubfolderPasses_) {
                if (!Matches(name, subfolderPatterns_[j])) continue;
                if (qualifies)
                    level.SubfolderPasses[j].Hold(hold());
                else
                    level.SubfolderPasses[j].Count();
            }
            if (allSubfolders) {
                if (qualifies)
                    level.SubfolderPasses.back().Hold(hold());
                else
                    level.SubfolderPasses.back().Count();
            }
        }

        if (!inlineMatch) continue;
        engine_.Callbacks.PumpMessages();
        if (Stopped()) {
            level.Enumerator.Close();
            return false;
        }
        if (!file || !findFiles) continue;
        if (inlined->LookUpSeen && SeenBefore(name)) continue;
        if (inlined->KeepSeen) RememberSeen(name);
        EntryFromFindData(*data, level.Current);
        HandleEntry(level.Current, folder, *own);
    }
    return true;
}

__attribute__((noinline)) void FolderWalk::ReportSummary(const wchar_t* folder, int depth,
                                                         const FolderTotals& own, const FolderTotals& subtree,
                                                         const DirEntry* self) {
    // A subfolder's own entry is the one its parent's listing returned. A base folder's
    // comes from listing its path; a drive root has none.
    DirEntry listed{};
    if (!self || plan_ == ListingPlan::Separate) {
        ListOwnEntry(folder, listed);
        self = &listed;
    }
    FolderSummaryInput input{folder, &own, &subtree, self, depth};
    engine_.Callbacks.AddFolderSummary(input);
}

void FolderWalk::SubfolderPass(const wchar_t* folder, int depth, FolderTotals& totals, FolderTotals* own) {
    Level& level = At(depth);
    if (!level.Listed && subfoldersFromListing_) ListOnce(level, folder, -1, true, nullptr);

    for (size_t j = 0; j < subfolderPatterns_.size(); ++j) {
        const Pattern& pattern = subfolderPatterns_[j];
        if (pattern.From == Pattern::Source::System) {
            const bool listed = EachListed(level, folder, pattern.Text, true, [&] {
                if (Qualifies(level.Current.Attributes, level.Current.Name))
                    MatchedSubfolder(level, folder, depth, totals, own);
            });
            if (!listed) return;
            continue;
        }
        const HeldPass& pass = level.SubfolderPasses[j];
        for (const HeldPass::Item& item : pass.Items) {
            if (!Pump(item.CountedBefore + 1)) return;
            level.Held.Get(item.Ref, level.Current);
            MatchedSubfolder(level, folder, depth, totals, own);
        }
        if (!Pump(pass.Counted)) return;
    }
    if (allStars_) return;

    // Only matching folders are visited, but every folder is passed through on the way to
    // matching ones further down.
    if (!subfoldersFromListing_) {
        EachListed(level, folder, L"*", false, [&] {
            if (Qualifies(level.Current.Attributes, level.Current.Name)) PassedSubfolder(level, folder, depth, totals);
        });
        return;
    }
    const HeldPass& pass = level.SubfolderPasses.back();
    for (const HeldPass::Item& item : pass.Items) {
        if (!Pump(item.CountedBefore + 1)) return;
        level.Held.Get(item.Ref, level.Current);
        PassedSubfolder(level, folder, depth, totals);
    }
    Pump(pass.Counted);
}

// A qualifying subfolder in level.Current that a SubfoldersWildcard pattern matched:
// handled as an entry, then visited.
void FolderWalk::MatchedSubfolder(Level& level, const wchar_t* folder, int depth, FolderTotals& totals,
                                  FolderTotals* own) {
    const SearchCriteria& c = engine_.Criteria;
    const DirEntry& e = level.Current;
    const bool summary = c.SearchMode == kModeSummary;
    if (c.FindFolders || summary) {
        FolderTotals counted{};
        HandleEntry(e, folder, counted);
        if (summary && own) own->Add(counted);
    }
    if (!MayDescend(depth)) return;
    Level& child = At(depth + 1);
    // Deeper than the enumeration can reach, or back on the folder's own path: listed,
    // but not entered.
    if (JoinEnumPath(folder, e.Name, child.Path) < 0 || path_.Step(depth, child.Path, e)) return;
    FolderVisit(child.Path, depth + 1, allStars_, totals, &e);
}

// A qualifying subfolder in level.Current that the pass through all subfolders met.
void FolderWalk::PassedSubfolder(Level& level, const wchar_t* folder, int depth, FolderTotals& totals) {
    if (!MayDescend(depth)) return;
    const DirEntry& e = level.Current;
    Level& child = At(depth + 1);
    if (JoinEnumPath(folder, e.Name, child.Path) < 0 || path_.Step(depth, child.Path, e)) return;
    child.Listed = false;
    SubfolderPass(child.Path, depth + 1, totals, nullptr);
}

// Kept out of the recursive frames: the FoundEntry built here is large.
__attribute__((noinline)) void FolderWalk::HandleEntry(const DirEntry& entry, const wchar_t* folder, FolderTotals& totals) {
    SearchEngine& e = engine_;
    const SearchCriteria& c = e.Criteria;
    const bool limited = c.UseMaxNumOfFiles && c.SearchMode != kModeSummary;
    if (limited && static_cast<int64_t>(e.EntryCount) >= c.MaxNumOfFiles) return;

    e.LastMatchFromEntry = false;
    if (!e.PassesFilter(entry, folder)) return;

    switch (c.SearchMode) {
    case kModeDuplicates:
    case kModeNonDuplicates:
        if (entry.IsDirectory() || entry.Size() == 0) return;
        e.Collect(entry, folder);
        return;
    case kModeDuplicateNames:
        if (entry.IsDirectory() && c.DuplicateNamesMode != 1) return;
        e.Collect(entry, folder);
        return;
    case kModeSummary:
        if (entry.IsDirectory()) {
            totals.FoldersCount += 1;
        } else {
            uint64_t wasted = 0;
            uint64_t onDisk = e.ComputeSizeOnDisk(entry, folder, &wasted);
            totals.TotalSize += entry.Size();
            totals.SizeOnDisk += onDisk;
            totals.FilesCount += 1;
            if (entry.Attributes & kAttrHidden) totals.HiddenCount += 1;
            if (entry.Attributes & kAttrCompressed) totals.CompressedCount += 1;
            if (entry.Attributes & kAttrReadOnly) totals.ReadOnlyCount += 1;
            if (entry.Attributes & kAttrSystem) totals.SystemCount += 1;
            totals.WastedSpace += wasted;
        }
        break;
    default: {
        FoundEntry found;
        static_cast<DirEntry&>(found) = entry;
        found.Folder = folder;
        found.DuplicateGroup = 0;
        found.Match = e.LastMatchFromEntry ? &e.LastMatch : nullptr;
        found.SizeOnDisk = e.ComputeSizeOnDisk(entry, folder, nullptr);
        e.Callbacks.AddEntry(found);
        break;
    }
    }

    e.EntryCount += 1;
    if (limited && static_cast<int64_t>(e.EntryCount) >= c.MaxNumOfFiles) e.StopFlag = 1;
}
