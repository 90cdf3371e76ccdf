// Duplicate searches over entries that a plain path misreads, Unix devices and FIFOs, and
// files reached by two paths: every search finishes, every file is read as itself, and no
// file is listed twice or found to be a duplicate of itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "OddTree.h"
#include "TempTree.h"
#include "base/Handles.h"
#include "engine/FoundFile.h"
#include "engine/SearchEngine.h"

using namespace testsupport;

namespace {

struct Row {
    std::wstring Path;
    int Group;
};

struct Rows : EngineCallbacks {
    std::vector<Row> Found;
    void PumpMessages() override {}
    void FolderStarted(const wchar_t*) override {}
    void DuplicateCheckStarted() override {}
    void DuplicateCheckProgress(int, int) override {}
    void AddEntry(const FoundEntry& e) override {
        Found.push_back({std::wstring(e.Folder) + L"\\" + e.Name, e.DuplicateGroup});
    }
    void AddFolderSummary(const FolderSummaryInput&) override {}
};

// The file behind a reported path, named as it lies in data: a file reached through the
// folder link or through a base folder written another way gets its own name.
class RealNames {
public:
    explicit RealNames(const std::wstring& data) : data_(data) { Index(data, L""); }

    std::wstring Of(const std::wstring& path) const {
        auto it = byIndex_.find(FileIndexOf(path.c_str()));
        if (it != byIndex_.end() && it->first != 0) return it->second;
        // Unix devices and FIFOs tell no index: their path names them.
        return path.rfind(data_ + L"\\", 0) == 0 ? path.substr(data_.size() + 1) : L"?" + path;
    }

private:
    void Index(const std::wstring& folder, const std::wstring& prefix) {
        WIN32_FIND_DATAW fd;
        FindHandle h(FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &fd));
        if (!h) return;
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L".." || (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
            // A file of two names (a hard link) goes by the first.
            byIndex_.try_emplace(FileIndexOf((folder + L"\\" + name).c_str()), prefix + name);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Index(folder + L"\\" + name, prefix + name + L"\\");
        } while (FindNextFileW(h.get(), &fd));
    }

    std::wstring data_;
    std::map<uint64_t, std::wstring> byIndex_;
};

using Groups = std::set<std::vector<std::wstring>>;

// The reported files by group, each group sorted; group 0 (non-duplicates) is one group.
Groups ByGroup(const Rows& rows, const RealNames& names) {
    std::map<int, std::vector<std::wstring>> groups;
    for (const Row& r : rows.Found) groups[r.Group].push_back(names.Of(r.Path));
    Groups out;
    for (auto& [group, members] : groups) {
        std::sort(members.begin(), members.end());
        out.insert(members);
    }
    return out;
}

std::string Show(const Groups& groups) {
    std::string out;
    for (const auto& g : groups) {
        out += "{";
        for (const auto& m : g) out += " [" + Narrow(m) + "]";
        out += " } ";
    }
    return out;
}

}  // namespace

TEST(OddEntries, DuplicateSearchesReadEachFileAsItselfAndListItOnce) {
    OddEntries odd;
    if (!odd.Made) GTEST_SKIP() << "this file system cannot hold the names, or a hard link";
    const std::wstring data = odd.Data();
    const RealNames names(data);

    struct Bases {
        const char* Label;
        std::wstring Second;  // a second base folder reaching sub again
        bool Links;           // ScanNTFSLinks: sub is reached again through the link
    };
    std::vector<Bases> bases = {
        {"data alone", L"", false},
        {"and sub with \\.\\", data + L"\\.\\sub", false},
        {"and sub with \\..\\", data + L"\\none\\..\\sub", false},
        {"and sub with a doubled backslash", data + L"\\\\sub", false},
        {"and sub in the \\\\?\\ form", L"\\\\?\\" + data + L"\\sub", false},
    };
    if (odd.UnixEntries) bases.push_back({"data, following the link to sub", L"", true});

    Groups sameNames = {{L"copy.txt", L"sub\\copy.txt"}};
    if (odd.UnixEntries) {
        // A device and a FIFO cannot be read: never identical to an empty file.
        sameNames.insert({L"sub\\zero", L"zero"});
        sameNames.insert({L"fifo", L"sub\\fifo"});
    }
    struct Mode {
        int Search, Names;
        Groups Expected;
    } modes[] = {
        {kModeDuplicates, 1, {{L"copy.txt", L"report.txt."}, {L"aux.txt", L"nul.txt"}, {L"com1.txt", L"lpt1.txt"}}},
        {kModeNonDuplicates, 1,
         {{L"con.txt", L"hard.txt", L"report.txt", L"report.txt ", L"sub\\copy.txt", L"sub\\twice.txt"}}},
        {kModeDuplicateNames, 1, sameNames},
        {kModeDuplicateNames, 2, sameNames},
        {kModeDuplicateNames, 3, {}},
        {kModeDuplicateNames, 4, sameNames},
    };

    for (const Bases& b : bases) {
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(b.Label) + ", mode " + std::to_string(m.Search) + "/" + std::to_string(m.Names));
            Rows rows;
            SearchEngine engine(rows);
            SearchCriteria& c = engine.Criteria;
            std::wstring list = L"\"" + data + L"\"";
            if (!b.Second.empty()) list += L";\"" + b.Second + L"\"";
            wcsncpy(c.BaseFolder, list.c_str(), kTextCapacity - 1);
            c.SearchMode = m.Search;
            c.DuplicateNamesMode = m.Names;
            c.DuplicateNamesCompareMode = 1;
            c.FindFolders = 1;
            c.ScanNTFSLinks = b.Links ? 1 : 0;
            engine.Run();
            Groups got = ByGroup(rows, names);
            EXPECT_EQ(got, m.Expected) << "got " << Show(got) << "\nwant " << Show(m.Expected);
            std::set<std::wstring> files;
            for (const Row& r : rows.Found) EXPECT_TRUE(files.insert(names.Of(r.Path)).second) << Narrow(r.Path);
        }
    }
}
