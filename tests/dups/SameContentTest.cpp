// The content sort on its own: classes must be exactly the sets of identical files, also
// when files become unreadable while the sort runs.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "TempTree.h"
#include "base/Handles.h"
#include "engine/SameContent.h"

using namespace testsupport;

namespace {

struct Sorted {
    std::vector<int> ClassOf;
    bool Finished;
    uint64_t Opened;
};

Sorted SortFiles(const std::vector<std::wstring>& files, std::function<bool(int)> onCall = {}) {
    std::vector<const wchar_t*> paths;
    for (const auto& f : files) paths.push_back(f.c_str());
    int calls = 0;
    SameContentSorter sorter([&] { return onCall ? onCall(calls++) : true; });
    Sorted s;
    int next = 0;
    s.Finished = sorter.Sort(paths, s.ClassOf, next);
    s.Opened = sorter.FilesOpened();
    return s;
}

}  // namespace

TEST(SameContent, ClassesAreTheSetsOfIdenticalFiles) {
    std::mt19937 gen(7);
    for (size_t size : {size_t{3}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{200000}}) {
        TempTree tree;
        std::vector<std::wstring> files;
        std::vector<std::string> contents;
        std::string base(size, '\0');
        for (char& c : base) c = static_cast<char>(gen());
        for (int i = 0; i < 24; ++i) {
            std::string body = base;
            int family = gen() % 6;  // six contents: same start, differing at the end or early
            if (family & 1) body.back() ^= static_cast<char>(family);
            if (family & 2) body[size / 2] ^= static_cast<char>(family);
            if (family & 4) body[0] ^= 1;
            files.push_back(tree.Path(L"f" + std::to_wstring(i)));
            contents.push_back(body);
            tree.Write(L"f" + std::to_wstring(i), body);
        }
        files.push_back(L"");                          // a path too long to build
        files.push_back(tree.Path(L"missing"));        // gone since the walk
        contents.push_back("");
        contents.push_back("");
        Sorted s = SortFiles(files);
        ASSERT_TRUE(s.Finished);
        EXPECT_EQ(s.ClassOf[24], -1);
        EXPECT_EQ(s.ClassOf[25], -1);
        for (size_t a = 0; a < 24; ++a) {
            int twins = 0;
            for (size_t b = 0; b < 24; ++b) {
                bool same = contents[a] == contents[b];
                if (a != b) twins += same;
                if (a != b && s.ClassOf[a] >= 0) { EXPECT_EQ(s.ClassOf[a] == s.ClassOf[b], same) << size << " " << a << " " << b; }
            }
            EXPECT_EQ(s.ClassOf[a] >= 0, twins > 0) << size << " " << a;
        }
        // Each file opened once, plus one more opening per file that met an earlier one of
        // its first block (small files kept in memory need none).
        EXPECT_LE(s.Opened, size < 65536 ? 24u : 48u) << size;
    }
}

TEST(SameContent, FilesThatFailDuringTheSort) {
    // Four identical files; one of them is locked at some point during the sort. Whatever
    // the moment, files in one class are identical and the untouched ones stay together.
    for (size_t size : {size_t{10}, size_t{100000}}) {
        TempTree tree;
        std::vector<std::wstring> files;
        for (int i = 0; i < 4; ++i) {
            files.push_back(tree.Path(L"f" + std::to_wstring(i)));
            tree.Write(L"f" + std::to_wstring(i), std::string(size, 'z'));
        }
        for (int victim = 0; victim < 4; ++victim) {
            for (int at = 0; at < 20; ++at) {
                FileHandle lock;
                Sorted s = SortFiles(files, [&](int call) {
                    if (call == at)
                        lock.reset(CreateFileW(files[victim].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
                    return true;
                });
                lock.reset();
                ASSERT_TRUE(s.Finished);
                std::vector<int> others;
                for (int i = 0; i < 4; ++i)
                    if (i != victim) others.push_back(s.ClassOf[i]);
                EXPECT_GE(others[0], 0) << size << " " << victim << " " << at;
                EXPECT_EQ(others[0], others[1]) << size << " " << victim << " " << at;
                EXPECT_EQ(others[1], others[2]) << size << " " << victim << " " << at;
                if (s.ClassOf[victim] >= 0) { EXPECT_EQ(s.ClassOf[victim], others[0]); }
            }
        }
    }
}

TEST(SameContent, StopsWhenAsked) {
    TempTree tree({{L"a", "x"}, {L"b", "x"}});
    Sorted s = SortFiles({tree.Path(L"a"), tree.Path(L"b")}, [](int call) { return call < 1; });
    EXPECT_FALSE(s.Finished);
}
