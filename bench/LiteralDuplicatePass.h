#pragma once
// The duplicate pass written the plain way: every pair of candidates of equal size (every
// pair for duplicate names) is compared, re-reading the files for each pair, with the
// first-block cache of the reference file. Before that, every candidate that is one file
// with an earlier candidate of its size (or name) is left out: compared with nothing and
// reported nowhere. Kept as the yardstick that the real pass (engine/Duplicates.cpp) must
// agree with row for row, and as the benchmark's baseline. Works on an engine whose
// candidates, names and folders were collected by Collect.
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Duplicates.h"
#include "engine/FoundFile.h"
#include "engine/SearchEngine.h"

namespace literal {

constexpr DWORD kBlock = 65536;


class Pass {
public:
    explicit Pass(SearchEngine& engine) : e_(engine), block1_(new uint8_t[kBlock]), block2_(new uint8_t[kBlock]) {}

    uint64_t Opens = 0;

    // Finds the candidates that are one file with an earlier one; Run does it when it was
    // not done before.
    void Prepare() {
        DropOneFileTwice();
        prepared_ = true;
    }

    void Run() {
        EngineCallbacks& cb = e_.Callbacks;
        cb.PumpMessages();
        if (e_.StopFlag) return;
        int mode = e_.Criteria.SearchMode;
        int n = e_.Candidates.Count();
        if (!prepared_) Prepare();
        for (int d = 0; d <= n - 2; ++d) {
            cb.DuplicateCheckProgress(d, n);
            cacheValid_ = false;
            if (dropped_[d]) continue;
            for (int i = d + 1; i <= n - 1; ++i) {
                cb.PumpMessages();
                if (e_.StopFlag) return;
                if (dropped_[i]) continue;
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
                if (Cand(d).HasDuplicate == 0 && !dropped_[d]) Report(d, 0);
            }
        }
    }

private:
    // Two candidates are one file when their volume serials and file indexes agree; when
    // either cannot be opened, when their paths are one path to the system.
    void DropOneFileTwice() {
        int n = e_.Candidates.Count();
        dropped_.assign(n, 0);
        index_.assign(n, 0);
        asked_.assign(n, 0);
        serial_.assign(n, -2);
        keys_.assign(n, std::wstring());
        names_.assign(n, std::wstring());
        for (int i = 0; i < n; ++i) {
            wchar_t path[kPathCapacity];
            Path(i, path);
            keys_[i] = SamePathKey(path);
            names_[i] = DuplicateNameKey(Name(i), e_.Criteria.DuplicateNamesCompareMode);
        }
        bool names = e_.Criteria.SearchMode == kModeDuplicateNames;
        for (int i = 1; i < n; ++i) {
            for (int j = 0; j < i; ++j) {
                if (dropped_[j]) continue;
                if (names ? names_[j] != names_[i] : Cand(j).Size() != Cand(i).Size()) continue;
                if (OneFile(j, i)) {
                    dropped_[i] = 1;
                    break;
                }
            }
        }
    }
    bool OneFile(int a, int b) {
        uint64_t ia = Index(a), ib = Index(b);
        if (ia && ib) return ia == ib && Serial(a) >= 0 && Serial(a) == Serial(b);
        return !keys_[a].empty() && keys_[a] == keys_[b];
    }
    uint64_t Index(int i) {
        if (!asked_[i]) {
            wchar_t path[kPathCapacity];
            Path(i, path);
            index_[i] = path[0] ? FileIndexOf(path) : 0;
            asked_[i] = 1;
        }
        return index_[i];
    }
    int64_t Serial(int i) {
        if (serial_[i] == -2) {
            wchar_t path[kPathCapacity];
            Path(i, path);
            uint32_t serial = 0;
            serial_[i] = VolumeSerialOf(path, serial) ? serial : -1;
        }
        return serial_[i];
    }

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
            bool e = Cand(r).Size() == Cand(s).Size() && FilesEqual(pr, ps, Cand(r).Size(), false);
            return names == 3 ? e : !e;
        }
        return FilesEqual(pr, ps, Cand(r).Size(), cacheValid_);
    }

    void CutName(const wchar_t* name, wchar_t* out) {
        size_t length = std::min<size_t>(std::wcslen(name), 1023);
        std::memcpy(out, name, length * sizeof(wchar_t));
        out[length] = 0;
        if (e_.Criteria.DuplicateNamesCompareMode == 2) {
            if (wchar_t* dot = std::wcsrchr(out, L'.')) *dot = 0;
        }
    }

    // Both files are read as every found file is (FoundFile), up to their listed size.
    bool FilesEqual(const wchar_t* path1, const wchar_t* path2, uint64_t size, bool withCache) {
        uint8_t* cache = e_.FirstBlockCache.get();
        if (withCache) {
            FoundFile f2(path2, size);
            ++Opens;
            if (f2.IsOpen()) {
                long got = f2.Read(block2_.get(), kBlock);
                if (got > 0) {
                    if (std::memcmp(block2_.get(), cache, static_cast<size_t>(got)) != 0) return false;
                    if (e_.ReferenceSize < kBlock) return true;
                }
            }
        }
        FoundFile f1(path1, size);
        FoundFile f2(path2, size);
        Opens += 2;
        if (!f1.IsOpen() || !f2.IsOpen()) return false;
        for (bool firstPass = true;; firstPass = false) {
            e_.Callbacks.PumpMessages();
            long got1 = f1.Read(block1_.get(), kBlock);
            long got2 = f2.Read(block2_.get(), kBlock);
            if (firstPass && !withCache && got1 > 0) {
                std::memcpy(cache, block1_.get(), static_cast<size_t>(got1));
                filled_ = true;
            }
            if (got1 < 0 || got2 < 0 || got1 != got2) return false;
            if (got1 == 0) return true;
            if (std::memcmp(block1_.get(), block2_.get(), static_cast<size_t>(got1)) != 0) return false;
        }
    }

    SearchEngine& e_;
    std::unique_ptr<uint8_t[]> block1_, block2_;
    bool cacheValid_ = false;
    bool filled_ = false;
    bool prepared_ = false;
    int lastGroup_ = 0;
    std::vector<char> dropped_, asked_;
    std::vector<uint64_t> index_;
    std::vector<int64_t> serial_;  // -2: not asked, -1: not readable
    std::vector<std::wstring> keys_, names_;
};

}  // namespace literal
