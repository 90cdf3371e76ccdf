// Trees that used to trap the walk: folder links that lead back to an ancestor, and
// folders whose names the system would trim or read as a device.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "WalkTestSupport.h"
#include "engine/AncestorPath.h"

using namespace testsupport;

namespace {

struct Identity {
    uint32_t Volume;
    uint64_t Index;
};
std::map<std::wstring, Identity> gIdentities;
int gReads = 0;
int gVolumeReads = 0;

bool FakeIndex(const wchar_t* folder, uint64_t& index) {
    ++gReads;
    auto it = gIdentities.find(folder);
    if (it == gIdentities.end()) return false;
    index = it->second.Index;
    return true;
}

bool FakeVolume(const wchar_t* folder, uint32_t& volume) {
    ++gVolumeReads;
    auto it = gIdentities.find(folder);
    if (it == gIdentities.end()) return false;
    volume = it->second.Volume;
    return true;
}

DirEntry Entry(uint32_t attributes) {
    DirEntry e{};
    e.Attributes = attributes;
    return e;
}

// Every entry the run reported, as "folder|name", sorted (the duplicate modes report in
// group order).
std::vector<std::wstring> Reported(const Recorder& rec) {
    std::vector<std::wstring> out;
    for (size_t i = 0; i < rec.Entries.size(); ++i)
        out.push_back(rec.Rel(rec.EntryFolders[i].c_str()) + L"|" + rec.Entries[i].Name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(AncestorPath, LinksAgainstThePathPlainFoldersAgainstTheirNames) {
    // B\x\y is a mount of B that lists as a plain folder; B\x\up and B\x\far are links.
    gIdentities = {{L"B", {1, 10}},         {L"B\\x", {1, 11}},      {L"B\\x\\up", {1, 10}},
                   {L"B\\x\\far", {2, 10}}, {L"B\\x\\B", {1, 10}},   {L"B\\x\\y", {1, 10}},
                   {L"B\\x\\y\\x", {1, 11}}, {L"B\\x\\z\\x", {1, 12}}};
    gReads = gVolumeReads = 0;
    AncestorPath path(FakeIndex, FakeVolume);
    path.StartBase(L"B");
    EXPECT_FALSE(path.Step(0, L"B\\x", Entry(0x10)));
    EXPECT_EQ(gReads, 0) << "a plain folder named unlike its ancestors is not opened";
    EXPECT_TRUE(path.Step(1, L"B\\x\\up", Entry(0x410))) << "a link back to the base";
    EXPECT_FALSE(path.Step(1, L"B\\x\\far", Entry(0x410))) << "same index on another volume";
    EXPECT_FALSE(path.Step(1, L"B\\x\\gone", Entry(0x410))) << "no identity: entered";
    EXPECT_TRUE(path.Step(1, L"B\\x\\B", Entry(0x10))) << "a plain folder named like the base, and the base";
    // The plain-looking mount passes under another name; one level further down its
    // folders carry names already on the path.
    const int reads = gReads;
    EXPECT_FALSE(path.Step(1, L"B\\x\\y", Entry(0x10)));
    EXPECT_EQ(gReads, reads);
    EXPECT_TRUE(path.Step(2, L"B\\x\\y\\x", Entry(0x10)));
    // Nothing changes where there is no loop: a folder named like an ancestor is entered.
    EXPECT_FALSE(path.Step(0, L"B\\x", Entry(0x10)));
    EXPECT_FALSE(path.Step(1, L"B\\x\\z", Entry(0x10)));
    const int volumeReads = gVolumeReads;
    EXPECT_FALSE(path.Step(2, L"B\\x\\z\\x", Entry(0x10)));
    EXPECT_EQ(gVolumeReads, volumeReads) << "volumes are read only where the indexes agree";
}

TEST(AncestorPath, RealFoldersByTheirIdentity) {
    TempTree t({{L"a\\b\\", ""}});
    uint64_t base = 0, same = 0, child = 0, none = 0;
    ASSERT_TRUE(ReadFolderIndex(t.Root().c_str(), base));
    ASSERT_TRUE(ReadFolderIndex((t.Path(L"a\\b") + L"\\..\\..").c_str(), same));
    ASSERT_TRUE(ReadFolderIndex(t.Path(L"a").c_str(), child));
    EXPECT_EQ(base, same);
    EXPECT_NE(base, child);
    EXPECT_FALSE(ReadFolderIndex(t.Path(L"missing").c_str(), none));
    uint32_t volume = 0, other = 0;
    ASSERT_TRUE(ReadFolderVolume(t.Root().c_str(), volume));
    ASSERT_TRUE(ReadFolderVolume(t.Path(L"a").c_str(), other));
    EXPECT_EQ(volume, other);
    EXPECT_FALSE(ReadFolderVolume(t.Path(L"missing").c_str(), other));
}

namespace {

// R\top.txt, R\a\f.txt, R\a\b\{g.txt, h.bin, f.txt}, and three links: R\a\self leads to
// R\a, R\a\b\up to R\a, R\a\b\root to R.
class LoopTree : public ::testing::Test {
protected:
    void SetUp() override {
        links_ = {{t.Path(L"a\\self"), t.Path(L"a")}, {t.Path(L"a\\b\\up"), t.Path(L"a")}, {t.Path(L"a\\b\\root"), t.Root()}};
        for (const auto& [link, target] : links_) {
            if (!MakeFolderLink(link, target)) GTEST_SKIP() << "folder links cannot be made here";
            made_.push_back(link);
        }
    }
    void TearDown() override {
        for (const auto& link : made_) RemoveFolderLink(link);
    }

    TempTree t{{{L"top.txt", "other"}, {L"a\\f.txt", "same"}, {L"a\\b\\g.txt", "same"}, {L"a\\b\\h.bin", "uniq1"},
                {L"a\\b\\f.txt", "zz"}}};

private:
    std::vector<std::pair<std::wstring, std::wstring>> links_;
    std::vector<std::wstring> made_;
};

}  // namespace

TEST_F(LoopTree, EveryModeEndsWithEachFolderOnce) {
    for (int scanLinks = 0; scanLinks < 2; ++scanLinks) {
        const std::wstring what = L"ScanNTFSLinks " + std::to_wstring(scanLinks);
        auto setup = [&](int mode) {
            return [=](SearchCriteria& c) {
                c.SearchMode = mode;
                c.ScanNTFSLinks = scanLinks;
                c.FindFolders = 1;
                c.DuplicateNamesMode = 0;
                c.UseMaxNumOfFiles = 0;
            };
        };
        Log standard = Search(t, setup(kModeStandard));
        if (scanLinks) {
            // The links are listed (their entries pass the filters) but not entered.
            EXPECT_EQ(Dump(standard), Dump(Log{L"S R", L"E R|top.txt", L"E R|a\\", L"S R\\a", L"E R\\a|f.txt",
                                               L"E R\\a|b\\", L"S R\\a\\b", L"E R\\a\\b|f.txt", L"E R\\a\\b|g.txt",
                                               L"E R\\a\\b|h.bin", L"E R\\a\\b|root\\", L"E R\\a\\b|up\\",
                                               L"E R\\a|self\\"}))
                << what;
        } else {
            EXPECT_EQ(Dump(standard), Dump(Log{L"S R", L"E R|top.txt", L"E R|a\\", L"S R\\a", L"E R\\a|f.txt",
                                               L"E R\\a|b\\", L"S R\\a\\b", L"E R\\a\\b|f.txt", L"E R\\a\\b|g.txt",
                                               L"E R\\a\\b|h.bin"}))
                << what;
        }

        Recorder dups(t.Root()), unique(t.Root()), names(t.Root()), summary(t.Root());
        Search(t, setup(kModeDuplicates), &dups);
        EXPECT_EQ(Reported(dups), (std::vector<std::wstring>{L"R\\a\\b|g.txt", L"R\\a|f.txt"})) << what;
        Search(t, setup(kModeNonDuplicates), &unique);
        EXPECT_EQ(Reported(unique), (std::vector<std::wstring>{L"R\\a\\b|f.txt", L"R\\a\\b|h.bin", L"R|top.txt"})) << what;
        Search(t, setup(kModeDuplicateNames), &names);
        EXPECT_EQ(Reported(names), (std::vector<std::wstring>{L"R\\a\\b|f.txt", L"R\\a|f.txt"})) << what;

        Search(t, setup(kModeSummary), &summary);
        ASSERT_EQ(summary.Rows.size(), 3u) << what;
        EXPECT_EQ(summary.Rows[0].Folder, L"R\\a\\b");
        EXPECT_EQ(summary.Rows[0].Own.FilesCount, 3u);
        EXPECT_EQ(summary.Rows[0].Own.FoldersCount, scanLinks ? 2u : 0u);
        EXPECT_EQ(summary.Rows[1].Folder, L"R\\a");
        EXPECT_EQ(summary.Rows[1].Own.FoldersCount, scanLinks ? 2u : 1u);
        EXPECT_EQ(summary.Rows[2].Folder, L"R");
        EXPECT_EQ(summary.Rows[2].Subtree.FilesCount, 5u);
        EXPECT_EQ(summary.Rows[2].Subtree.TotalSize, 5u + 4 + 4 + 5 + 2);
    }
}

namespace {

// Folders named "foo." (a trailing dot), "sp " (a trailing blank) and "aux" (a device
// name) beside a plain "foo", each with a file of its own; made through the "\\?\" form,
// as only that form can make them.
class OddNames : public ::testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* folder : {L"foo.", L"sp ", L"aux", L"foo"}) {
            const std::wstring path = L"\\\\?\\" + t.Path(folder);
            if (!CreateDirectoryW(path.c_str(), nullptr)) GTEST_SKIP() << "cannot make folder '" << folder << "'";
        }
        for (const auto& [file, bytes] : std::vector<std::pair<const wchar_t*, std::string>>{
                 {L"foo.\\in_dot.txt", "1"}, {L"sp \\in_sp.txt", "22"}, {L"aux\\in_aux.txt", "333"}, {L"foo\\in_foo.txt", "4444"}}) {
            ASSERT_TRUE(WriteFileBytes(L"\\\\?\\" + t.Path(file), bytes));
        }
    }
    void TearDown() override {
        for (const wchar_t* file : {L"foo.\\in_dot.txt", L"sp \\in_sp.txt", L"aux\\in_aux.txt"})
            DeleteFileW((L"\\\\?\\" + t.Path(file)).c_str());
        for (const wchar_t* folder : {L"foo.", L"sp ", L"aux"}) RemoveDirectoryW((L"\\\\?\\" + t.Path(folder)).c_str());
    }

    TempTree t;
};

}  // namespace

TEST_F(OddNames, EachFolderIsListedAsItself) {
    Log log = Search(t, [](SearchCriteria& c) { c.FindFolders = 1; });
    EXPECT_EQ(Dump(log), Dump(Log{L"S R", L"E R|aux\\", L"S R\\aux", L"E R\\aux|in_aux.txt", L"E R|foo\\", L"S R\\foo",
                                  L"E R\\foo|in_foo.txt", L"E R|foo.\\", L"S R\\foo.", L"E R\\foo.|in_dot.txt",
                                  L"E R|sp \\", L"S R\\sp ", L"E R\\sp |in_sp.txt"}));

    Recorder summary(t.Root());
    Search(t, [](SearchCriteria& c) { c.SearchMode = kModeSummary; }, &summary);
    ASSERT_EQ(summary.Rows.size(), 5u);
    for (const SummaryRow& row : summary.Rows) {
        EXPECT_NE(row.Entry.Attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << row.Folder;
        if (row.Folder != L"R") {
            EXPECT_EQ(row.Own.FilesCount, 1u) << row.Folder;
        }
    }
    EXPECT_EQ(summary.Rows.back().Subtree.TotalSize, 10u);

    // As base folders, each lists its own file, and its row its own folder entry.
    for (const wchar_t* folder : {L"foo.", L"sp ", L"aux"}) {
        Recorder base(t.Root());
        Search(t, [&](SearchCriteria& c) {
            SetText(c.BaseFolder, L"\"" + t.Path(folder) + L"\"");  // quoted: the blank is kept
            c.SearchMode = kModeSummary;
        }, &base);
        ASSERT_EQ(base.Rows.size(), 1u) << folder;
        EXPECT_EQ(base.Rows[0].Own.FilesCount, 1u) << folder;
        EXPECT_STREQ(base.Rows[0].Entry.Name, folder);
        EXPECT_NE(base.Rows[0].Entry.Attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << folder;
    }

    // The duplicate modes collect the files of every folder. (The entry of each reported
    // file is fetched again by the duplicate pass, by its plain path.)
    Recorder unique(t.Root());
    Search(t, [&](SearchCriteria& c) { c.SearchMode = kModeNonDuplicates; }, &unique);
    std::vector<std::wstring> folders(unique.EntryFolders.size());
    std::transform(unique.EntryFolders.begin(), unique.EntryFolders.end(), folders.begin(),
                   [&](const std::wstring& f) { return unique.Rel(f.c_str()); });
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"R\\aux", L"R\\foo", L"R\\foo.", L"R\\sp "}));
}
