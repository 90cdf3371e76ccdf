// The grouped pass against the plain pairwise pass on generated trees: every callback,
// in order, must agree.
#include <gtest/gtest.h>

#include <random>

#include "../../bench/LiteralDuplicatePass.h"
#include "Harness.h"
#include "base/Handles.h"

using namespace testsupport;

namespace {

// Names chosen to collide under every name rule: case, extensions, no extension, a
// leading dot, and letters outside ASCII whose cases differ.
const wchar_t* const kNames[] = {L"a.txt", L"A.TXT", L"a.doc", L"a", L"report.txt", L"REPORT.doc", L"report",
                                 L".profile", L".bashrc", L"\u00e9t\u00e9.txt", L"\u00c9T\u00c9.TXT",
                                 L"\u03c3.bin", L"\u03a3.BIN", L"data", L"x.tar.gz", L"X.TAR", L"b.txt"};
const size_t kSizes[] = {1, 3, 64, 4096, 65535, 65536, 65537, 131077};

std::string Content(size_t size, int variant, uint32_t seed) {
    std::mt19937 gen(seed * 977u + static_cast<uint32_t>(size));
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    if (size == 0) return s;
    if (variant == 1) s.back() ^= 0x5A;                       // differs in its last byte only
    if (variant == 2) s.front() ^= 0x5A;                      // differs in its first byte
    if (variant == 3 && size > 65536) s[65536 + 7] ^= 0x5A;   // differs just past the first block
    return s;
}

struct Generated {
    std::unique_ptr<TempTree> Tree;
    std::vector<std::wstring> Held;   // files to hold open without sharing
};

Generated Generate(uint32_t seed, int files) {
    Generated g;
    g.Tree = std::make_unique<TempTree>();
    std::mt19937 gen(seed);
    const wchar_t* folders[] = {L"", L"sub1\\", L"sub2\\", L"sub1\\deep\\", L"sub3\\", L"Data\\"};
    std::vector<std::vector<std::wstring>> used(std::size(folders));
    for (int i = 0; i < files; ++i) {
        size_t f = gen() % std::size(folders);
        // A folder cannot hold two names that differ only in case.
        std::wstring name;
        for (int attempt = 0; attempt < 40 && name.empty(); ++attempt) {
            std::wstring candidate = attempt < 20 ? kNames[gen() % std::size(kNames)] : L"n" + std::to_wstring(i) + L".dat";
            std::wstring folded = FoldCase(candidate.c_str(), candidate.size());
            bool clash = false;
            for (const auto& u : used[f]) clash |= FoldCase(u.c_str(), u.size()) == folded;
            if (!clash) name = candidate;
        }
        if (name.empty()) continue;
        used[f].push_back(name);
        int pick = gen() % 10;
        size_t size = pick == 0 ? 0 : kSizes[gen() % std::size(kSizes)];
        int variant = gen() % 6;
        if (variant > 3) variant = 0;  // many identical files
        g.Tree->Write(std::wstring(folders[f]) + name, Content(size, variant, seed));
        if (i % 11 == 5) g.Held.push_back(g.Tree->Path(std::wstring(folders[f]) + name));
    }
    return g;
}

// Collects the tree the way a search with the base folders "root" and "root\sub1" (in
// another letter case, and once more with a trailing backslash) would: the files below
// sub1 are met two or three times. One more folder text is too long for a full path.
void CollectAll(dups::PassRun& run, const TempTree& tree) {
    run.CollectTree(tree.Root(), tree.Root());
    std::wstring sub = tree.Path(L"sub1");
    std::wstring shouted = sub;
    for (size_t i = sub.size() - 4; i < sub.size(); ++i) shouted[i] = towupper(shouted[i]);
    run.CollectTree(sub, shouted);
    run.CollectTree(tree.Path(L"sub2"), tree.Path(L"sub2") + L"\\");
    std::wstring longFolder = tree.Path(L"sub3");
    while (longFolder.size() < 262) longFolder += L"\\.";
    run.CollectTree(tree.Path(L"sub3"), longFolder);
}

struct Holder {
    std::vector<FileHandle> Handles;
    explicit Holder(const std::vector<std::wstring>& paths) {
        for (const auto& p : paths) {
            FileHandle h(CreateFileW(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            if (h) Handles.push_back(std::move(h));
        }
    }
};

struct ModeCase {
    int Mode, NamesMode, CompareMode;
};

const ModeCase kModes[] = {{2, 1, 1}, {3, 1, 1}, {5, 1, 1}, {5, 2, 1}, {5, 3, 1}, {5, 4, 1},
                           {5, 1, 2}, {5, 2, 2}, {5, 3, 2}, {5, 4, 2}};

}  // namespace

TEST(DuplicateEquivalence, HeldFileCannotBeOpenedForComparison) {
    // What the generated trees rely on: a file held open without sharing cannot be opened
    // for reading by the pass, on Windows and under Wine alike.
    TempTree tree({{L"held.bin", "abc"}});
    Holder held({tree.Path(L"held.bin")});
    ASSERT_EQ(held.Handles.size(), 1u);
    FileHandle h(CreateFileW(tree.Path(L"held.bin").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(h);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST(DuplicateEquivalence, GroupedPassAgreesWithPairwisePass) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        Generated g = Generate(seed, 70);
        Holder held(g.Held);
        for (const ModeCase& m : kModes) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " mode " + std::to_string(m.Mode) + " names " +
                         std::to_string(m.NamesMode) + " compare " + std::to_string(m.CompareMode));
            dups::PassRun fast(m.Mode, m.NamesMode, m.CompareMode);
            dups::PassRun plain(m.Mode, m.NamesMode, m.CompareMode);
            CollectAll(fast, *g.Tree);
            CollectAll(plain, *g.Tree);
            ASSERT_GT(fast.Engine.Candidates.Count(), 40);
            fast.Engine.DuplicatePass();
            literal::Pass(plain.Engine).Run();
            ASSERT_EQ(fast.Calls.Events.size(), plain.Calls.Events.size());
            for (size_t i = 0; i < fast.Calls.Events.size(); ++i) ASSERT_EQ(fast.Calls.Events[i], plain.Calls.Events[i]) << i;
            size_t entries = 0;
            for (const auto& e : fast.Calls.Events) entries += e.rfind("entry", 0) == 0;
            EXPECT_GT(entries, 0u);
        }
    }
}

TEST(DuplicateEquivalence, ManyFilesOfOneSize) {
    // Forty files of one size in pairs, triples and singles, some differing only in their
    // last byte or just past the first block.
    TempTree tree;
    for (int i = 0; i < 40; ++i) {
        int variant = i % 7 == 0 ? 1 : (i % 5 == 0 ? 3 : 0);
        std::string body = Content(70000, variant, 9);
        body[100] = static_cast<char>(i % 13);   // thirteen families of identical files
        tree.Write(L"f" + std::to_wstring(i) + L".bin", body);
    }
    for (int mode : {2, 3}) {
        dups::PassRun fast(mode), plain(mode);
        fast.CollectTree(tree.Root(), tree.Root());
        plain.CollectTree(tree.Root(), tree.Root());
        fast.Engine.DuplicatePass();
        literal::Pass(plain.Engine).Run();
        EXPECT_EQ(fast.Calls.Events, plain.Calls.Events);
    }
}
