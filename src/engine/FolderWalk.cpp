#include "engine/FolderWalk.h"

#include <windows.h>

#include <cwchar>

#include "engine/FileDetails.h"
#include "engine/ListTokenizer.h"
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

// Stands in for listing entries that no pass after the first needs to look at.
const DirEntry kSkippedEntry = [] {
    DirEntry e{};
    e.Attributes = kAttrDirectory;
    e.Name[0] = L'.';
    return e;
}();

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
// to folder at the same depth. A listing made with the pattern "*" is remembered as the
// qualifying subfolders plus the count of other entries between them, so that later
// passes over the same folder replay it (same entries, same order, same number of
// PumpMessages calls) instead of asking the file system again.
struct FolderWalk::Level {
    struct CachedFolder {
        DirEntry Entry;
        uint32_t SkippedBefore;
    };

    DirectoryEnumerator Enumerator;
    DirEntry Current;
    wchar_t Path[kEnumPathLimit + 1];  // the folder visited at this depth (below the base)
    std::vector<CachedFolder> Folders;
    uint32_t SkippedAfter = 0;
    bool CacheValid = false;

    enum class Mode { Live, Capture, Replay } CursorMode = Mode::Live;
    size_t ReplayIndex = 0;
    uint32_t SkipsLeft = 0;
    uint32_t Pending = 0;

    void BeginLive(const wchar_t* folder, const wchar_t* pattern, bool filter) {
        CursorMode = Mode::Live;
        Enumerator.Open(folder, pattern, filter);
    }
    void BeginCapture(const wchar_t* folder, const wchar_t* pattern, bool filter) {
        CursorMode = Mode::Capture;
        Folders.clear();
        Pending = 0;
        CacheValid = false;
        Enumerator.Open(folder, pattern, filter);
    }
    void BeginReplay() {
        CursorMode = Mode::Replay;
        ReplayIndex = 0;
        SkipsLeft = Folders.empty() ? SkippedAfter : Folders[0].SkippedBefore;
    }
    void End() { Enumerator.Close(); }

    template <typename QualifiesFn>
    const DirEntry* Next(QualifiesFn qualifies) {
        if (CursorMode == Mode::Replay) {
            if (SkipsLeft > 0) {
                --SkipsLeft;
                return &kSkippedEntry;
            }
            if (ReplayIndex >= Folders.size()) return nullptr;
            const DirEntry* e = &Folders[ReplayIndex++].Entry;
            SkipsLeft = ReplayIndex < Folders.size() ? Folders[ReplayIndex].SkippedBefore : SkippedAfter;
            return e;
        }
        if (!Enumerator.Next(Current)) {
            if (CursorMode == Mode::Capture) {
                SkippedAfter = Pending;
                CacheValid = true;
            }
            return nullptr;
        }
        if (CursorMode == Mode::Capture) {
            if (qualifies(Current)) {
                Folders.push_back({Current, Pending});
                Pending = 0;
            } else {
                ++Pending;
            }
        }
        return &Current;
    }
};

FolderWalk::FolderWalk(SearchEngine& engine) : engine_(engine) {}

FolderWalk::~FolderWalk() = default;

FolderWalk::Level& FolderWalk::At(int depth) {
    while (static_cast<int>(levels_.size()) <= depth) levels_.push_back(std::make_unique<Level>());
    return *levels_[depth];
}

bool FolderWalk::Stopped() const { return engine_.StopFlag != 0; }

bool FolderWalk::Qualifies(const DirEntry& e) const {
    if (!(e.Attributes & kAttrDirectory) || IsDotName(e.Name)) return false;
    // Junctions, symbolic links and mount points can loop or reach the same files twice.
    return engine_.Criteria.ScanNTFSLinks || !(e.Attributes & kAttrReparsePoint);
}

bool FolderWalk::MayDescend(int depth) const {
    const SearchCriteria& c = engine_.Criteria;
    return c.ScanSubfolders && (c.SubFolderDepth == 0 || depth < c.SubFolderDepth);
}

void FolderWalk::Run() {
    const SearchCriteria& c = engine_.Criteria;

    auto split = [](const wchar_t* text, std::vector<Pattern>& out) {
        out.clear();
        ListTokenizer tok(text, L";,");
        Pattern p;
        while (tok.Next(p.Text, kTokenCapacity)) {
            p.Star = wcscmp(p.Text, L"*") == 0;
            out.push_back(p);
        }
    };
    split(c.FilesWildcard, filePatterns_);
    split(c.SubfoldersWildcard, subfolderPatterns_);
    allStars_ = wcscmp(c.SubfoldersWildcard, L"*") == 0;
    excluded_.Prepare(c.ExcludedFolder);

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
        DeriveRootPath(base, root, kPathCapacity + 1);
        engine_.ClusterSize = DetermineClusterSize(root);
        FolderTotals discarded{};
        FolderVisit(base, 0, true, discarded);
    }
    for (auto& level : levels_) level->End();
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

void FolderWalk::FolderVisit(const wchar_t* folder, int depth, bool subfolderPass, FolderTotals& parent) {
    if (excluded_.Hits(folder)) return;
    engine_.Callbacks.FolderStarted(folder);

    Level& level = At(depth);
    level.CacheValid = false;
    const bool severalPatterns = filePatterns_.size() > 1;
    if (severalPatterns) ResetSeen();
    FolderTotals own{}, subtree{};
    const int findFiles = engine_.Criteria.FindFiles;
    auto qualifies = [this](const DirEntry& e) { return Qualifies(e); };

    for (size_t k = 0; k < filePatterns_.size(); ++k) {
        const Pattern& pattern = filePatterns_[k];
        if (pattern.Star && level.CacheValid)
            level.BeginReplay();
        else if (pattern.Star && subfolderPass)
            level.BeginCapture(folder, pattern.Text, true);
        else
            level.BeginLive(folder, pattern.Text, true);
        const bool lastPattern = k + 1 == filePatterns_.size();
        while (const DirEntry* e = level.Next(qualifies)) {
            engine_.Callbacks.PumpMessages();
            if (Stopped()) {
                level.End();
                return;
            }
            if (e->IsDirectory() || !findFiles) continue;
            if (severalPatterns) {
                // Two patterns can both match one name ("*.txt;*.TXT"): list it once. The
                // last pattern's names are never looked up again, so they are not kept.
                if (k > 0 && SeenBefore(e->Name)) continue;
                if (!lastPattern) RememberSeen(e->Name);
            }
            HandleEntry(*e, folder, own);
        }
    }
    if (Stopped()) return;

    if (subfolderPass) SubfolderPass(folder, depth, subtree, &own);

    // Summary rows come after the subtree (post-order), also when the subfolder pass was
    // stopped, with whatever was counted so far.
    if (engine_.Criteria.SearchMode == kModeSummary) {
        subtree.Add(own);
        ReportSummary(folder, depth, level, own, subtree);
        parent.Add(subtree);
    }
}

__attribute__((noinline)) void FolderWalk::ReportSummary(const wchar_t* folder, int depth, Level& level,
                                                         const FolderTotals& own, const FolderTotals& subtree) {
    // The folder's own entry comes from listing its path; a drive root has none.
    DirEntry self{};
    DirEntry e;
    if (level.Enumerator.Open(L"", folder, false)) {
        while (level.Enumerator.Next(e)) {
            if (!IsDotName(e.Name)) {
                self = e;
                break;
            }
        }
        level.Enumerator.Close();
    }
    FolderSummaryInput input{folder, &own, &subtree, &self, depth};
    engine_.Callbacks.AddFolderSummary(input);
}

void FolderWalk::SubfolderPass(const wchar_t* folder, int depth, FolderTotals& totals, FolderTotals* own) {
    const SearchCriteria& c = engine_.Criteria;
    const bool summary = c.SearchMode == kModeSummary;
    const bool handleFolders = c.FindFolders || summary;
    const bool descend = MayDescend(depth);
    Level& level = At(depth);
    auto qualifies = [this](const DirEntry& e) { return Qualifies(e); };

    for (const Pattern& pattern : subfolderPatterns_) {
        if (pattern.Star && level.CacheValid)
            level.BeginReplay();
        else if (pattern.Star && !allStars_)
            level.BeginCapture(folder, pattern.Text, true);  // step 3 below lists "*" again
        else
            level.BeginLive(folder, pattern.Text, true);
        while (const DirEntry* e = level.Next(qualifies)) {
            engine_.Callbacks.PumpMessages();
            if (Stopped()) {
                level.End();
                return;
            }
            if (!Qualifies(*e)) continue;
            if (handleFolders) {
                FolderTotals counted{};
                HandleEntry(*e, folder, counted);
                if (summary && own) own->Add(counted);
            }
            if (descend) {
                Level& child = At(depth + 1);
                // Deeper than the enumeration can reach: listed, but not entered.
                if (JoinEnumPath(folder, e->Name, child.Path) >= 0) FolderVisit(child.Path, depth + 1, allStars_, totals);
            }
        }
    }
    if (allStars_) return;

    // Only matching folders are visited, but every folder is passed through on the way to
    // matching ones further down.
    if (level.CacheValid)
        level.BeginReplay();
    else
        level.BeginCapture(folder, L"*", false);
    while (const DirEntry* e = level.Next(qualifies)) {
        engine_.Callbacks.PumpMessages();
        if (Stopped()) {
            level.End();
            return;
        }
        if (!Qualifies(*e) || !descend) continue;
        Level& child = At(depth + 1);
        if (JoinEnumPath(folder, e->Name, child.Path) >= 0) {
            child.CacheValid = false;
            SubfolderPass(child.Path, depth + 1, totals, nullptr);
        }
    }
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
