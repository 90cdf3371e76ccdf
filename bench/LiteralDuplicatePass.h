#pragma once
// The duplicate pass written the plain way: every pair of candidates of equal size (every
// pair for duplicate names) is compared, re-reading the files for each pair, with the
// first-block cache of the reference file. Kept as the yardstick that the real pass
// (engine/Duplicates.cpp) must agree with row for row, and as the benchmark's baseline.
// Works on an engine whose candidates, names and folders were collected by Collect.
#include <windows.h>

#include <cstring>
#include <memory>

#include "engine/Duplicates.h"
#include "engine/SearchEngine.h"

namespace literal {

constexpr DWORD kBlock = 65536;

struct Handle {
    HANDLE h;
    explicit Handle(const wchar_t* path)
        : h(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    bool Ok() const { return h != INVALID_HANDLE_VALUE; }
};

class Pass {
public:
    explicit Pass(SearchEngine& engine) : e_(engine), block1_(new uint8_t[kBlock]), block2_(new uint8_t[kBlock]) {}

    uint64_t Opens = 0;

    void Run() {
        EngineCallbacks& cb = e_.Callbacks;
        cb.PumpMessages();
        if (e_.StopFlag) return;
        int mode = e_.Criteria.SearchMode;
        int n = e_.Candidates.Count();
        for (int d = 0; d <= n - 2; ++d) {
            cb.DuplicateCheckProgress(d, n);
            cacheValid_ = false;
            for (int i = d + 1; i <= n - 1; ++i) {
                cb.PumpMessages();
                if (e_.StopFlag) return;
                if (!(Cand(d).Size() == Cand(i).Size() || mode == kModeDuplicateNames)) continue;
                if (mode == kModeNonDuplicates) {
                    filled_ = false;
                    if (Same(d, i)) {
                        Cand(d).HasDuplicate = 1;
                        Cand(i).HasDuplicate = 1;
                    }
                    e_.ReferenceSize = Cand(d).Size();
                    if (filled_) cacheValid_ = true;
                } else if (Same(d, i)) {
                    e_.ReferenceSize = Cand(d).Size();
                    cacheValid_ = true;
                    Place(d, i);
                }
            }
        }
        if (mode == kModeNonDuplicates) {
            for (int d = 0; d < n; ++d) {
                cb.DuplicateCheckProgress(d, n);
                if (Cand(d).HasDuplicate == 0) Report(d, 0);
            }
        }
    }

private:
    DuplicateCandidate& Cand(int i) { return *e_.Candidates.At(i); }
    const wchar_t* Folder(int i) { return e_.Folders.Text(Cand(i).FolderIndex); }
    const wchar_t* Name(int i) { return e_.Names.Text(Cand(i).NameIndex); }
    void Path(int i, wchar_t* out) { JoinFullPath(Folder(i), Name(i), out); }

    // The last assignment of a candidate counts; -1 when it has none.
    int GroupOf(int candidate) {
        int group = -1;
        for (const GroupAssignment& a : e_.GroupAssignments)
            if (a.Candidate == static_cast<uint32_t>(candidate)) group = static_cast<int>(a.Group);
        return group;
    }

    void Place(int d, int i) {
        int gd = GroupOf(d), gi = GroupOf(i);
        if (gd >= 0 && gi >= 0) return;
        if (gd >= 0) {
            e_.GroupAssignments.Append({static_cast<uint32_t>(i), static_cast<uint32_t>(gd)});
            Report(i, gd);
        } else if (gi >= 0) {
            e_.GroupAssignments.Append({static_cast<uint32_t>(d), static_cast<uint32_t>(gi)});
            Report(d, gi);
        } else {
            int g = ++lastGroup_;
            e_.GroupAssignments.Append({static_cast<uint32_t>(d), static_cast<uint32_t>(g)});
            e_.GroupAssignments.Append({static_cast<uint32_t>(i), static_cast<uint32_t>(g)});
            Report(d, g);
            Report(i, g);
        }
    }

    void Report(int candidate, int group) {
        wchar_t path[kPathCapacity];
        Path(candidate, path);
        FoundEntry found{};
        FetchDirEntry(path, found);
        found.Folder = Folder(candidate);
        found.DuplicateGroup = group;
        found.Match = nullptr;
        found.SizeOnDisk = 0;
        e_.Callbacks.AddEntry(found);
    }

    bool Same(int r, int s) {
        int mode = e_.Criteria.SearchMode;
        wchar_t pr[kPathCapacity], ps[kPathCapacity];
        Path(r, pr);
        Path(s, ps);
        if (mode == kModeDuplicateNames) {
            wchar_t nr[1024], ns[1024];
            CutName(Name(r), nr);
            CutName(Name(s), ns);
            if (CompareStringOrdinal(nr, -1, ns, -1, TRUE) != CSTR_EQUAL) return false;
            int names = e_.Criteria.DuplicateNamesMode;
            if (names == 1 || names == 2) return true;
            bool e = Cand(r).Size() == Cand(s).Size() && FilesEqual(pr, ps, false);
            return names == 3 ? e : !e;
        }
        if (CompareStringOrdinal(pr, -1, ps, -1, TRUE) == CSTR_EQUAL) return false;
        return FilesEqual(pr, ps, cacheValid_);
    }

    void CutName(const wchar_t* name, wchar_t* out) {
        size_t length = std::min<size_t>(std::wcslen(name), 1023);
        std::memcpy(out, name, length * sizeof(wchar_t));
        out[length] = 0;
        if (e_.Criteria.DuplicateNamesCompareMode == 2) {
            if (wchar_t* dot = std::wcsrchr(out, L'.')) *dot = 0;
        }
    }

    bool FilesEqual(const wchar_t* path1, const wchar_t* path2, bool withCache) {
        uint8_t* cache = e_.FirstBlockCache.get();
        if (withCache) {
            Handle f2(path2);
            ++Opens;
            if (f2.Ok()) {
                DWORD got = 0;
                if (ReadFile(f2.h, block2_.get(), kBlock, &got, nullptr) && got > 0) {
                    if (std::memcmp(block2_.get(), cache, got) != 0) return false;
                    if (e_.ReferenceSize < kBlock) return true;
                }
            }
        }
        Handle f1(path1);
        Handle f2(path2);
        Opens += 2;
        if (!f1.Ok() || !f2.Ok()) return false;
        for (bool firstPass = true;; firstPass = false) {
            e_.Callbacks.PumpMessages();
            DWORD got1 = 0, got2 = 0;
            BOOL ok1 = ReadFile(f1.h, block1_.get(), kBlock, &got1, nullptr);
            BOOL ok2 = ReadFile(f2.h, block2_.get(), kBlock, &got2, nullptr);
            if (firstPass && !withCache && ok1 && got1 > 0) {
                std::memcpy(cache, block1_.get(), got1);
                filled_ = true;
            }
            if (!ok1 || !ok2 || got1 != got2) return false;
            if (got1 == 0) return true;
            if (std::memcmp(block1_.get(), block2_.get(), got1) != 0) return false;
        }
    }

    SearchEngine& e_;
    std::unique_ptr<uint8_t[]> block1_, block2_;
    bool cacheValid_ = false;
    bool filled_ = false;
    int lastGroup_ = 0;
};

}  // namespace literal
