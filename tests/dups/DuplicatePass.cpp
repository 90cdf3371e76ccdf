// The duplicate modes on small trees whose answer is known.
#include <gtest/gtest.h>

#include "Harness.h"
#include "base/Handles.h"
#include "engine/FullPath.h"

using namespace testsupport;


namespace {

// Joins the names of the reported "folder|name" strings with commas, keeping what follows the
// first '|'; "C:\t|a.bin" gives "a.bin". A string without '|' is kept whole, because npos + 1
// wraps to 0.
std::wstring Names(const std::vector<std::wstring>& reported) {
    std::wstring out;
    for (const auto& r : reported) {
        if (!out.empty()) out += L",";
        out += r.substr(r.find(L'|') + 1);
    }
    return out;
}

// Lists every reported name in report order, so one string comparison checks both the set and the
// order.
std::wstring AllNames(const dups::PassRun& run) { return Names(run.Calls.Paths); }

std::string Bytes(size_t n, char fill) { return std::string(n, fill); }

}  // namespace

// Only the three files holding "same" are reported, in walk order, and they share group 1; b.bin,
// whose content differs, appears nowhere.
TEST(DuplicatePass, ThreeIdenticalFilesFormOneGroupInWalkOrder) {
    TempTree tree({{L"a.bin", "same"}, {L"b.bin", "diff"}, {L"c.bin", "same"}, {L"d.bin", "same"}});
    dups::PassRun run(kModeDuplicates);
    run.CollectTree(tree.Root(), tree.Root());
    run.Engine.DuplicatePass();
    EXPECT_EQ(AllNames(run), L"a.bin,c.bin,d.bin");
    EXPECT_EQ(run.Group(1).size(), 3u);
    std::vector<std::string> expected = {"progress 0/4", "progress 1/4", "progress 2/4"};
    std::vector<std::string> progress;
    // rfind with position 0 matches only at the start, so this keeps just the events that begin
    // with "progress".
    for (const auto& e : run.Calls.Events)
        if (e.rfind("progress", 0) == 0) progress.push_back(e);
    EXPECT_EQ(progress, expected);
}

TEST(DuplicatePass, GroupsAreNumberedByTheirFirstMember) {
    // x1 y1 x2 z1 y2 z2 x3: groups x, y, z; y2 is reported when y1 is the reference.
    TempTree tree({{L"1", "xx"}, {L"2", "yy"}, {L"3", "xx"}, {L"4", "zz"}, {L"5", "yy"}, {L"6", "zz"}, {L"7", "xx"}});
    dups::PassRun run(kModeDuplicates);
    run.CollectTree(tree.Root(), tree.Root());
    run.Engine.DuplicatePass();
    // Each group is reported whole before the next one starts, and groups follow the walk order of
    // their first members: x (1, 3, 7), then y (2, 5), then z (4, 6).
    EXPECT_EQ(AllNames(run), L"1,3,7,2,5,4,6");
    // Group numbers line up one to one with the reported paths.
    EXPECT_EQ(run.Calls.Groups, (std::vector<int>{1, 1, 1, 2, 2, 3, 3}));
}

TEST(DuplicatePass, ContentDecidesNotSizeAlone) {
    std::string big = Bytes(100000, 'q');
    std::string lastDiffers = Bytes(5000, 'r');
    // The two "near" files have the same size of 5000 bytes and differ only in their last byte, so
    // only a full content comparison can separate them.
    std::string other = lastDiffers;
    other.back() = 's';
    TempTree tree({{L"big1", big}, {L"big2", big}, {L"near1", lastDiffers}, {L"near2", other},
                   {L"empty1", ""}, {L"empty2", ""}});
    dups::PassRun dupes(kModeDuplicates);
    dupes.CollectTree(tree.Root(), tree.Root());
    dupes.Engine.DuplicatePass();
    EXPECT_EQ(AllNames(dupes), L"big1,big2");

    dups::PassRun unique(kModeNonDuplicates);
    unique.CollectTree(tree.Root(), tree.Root());
    unique.Engine.DuplicatePass();
    // Empty files are never candidates; non-duplicates carry group 0.
    EXPECT_EQ(AllNames(unique), L"near1,near2");
    EXPECT_EQ(unique.Calls.Groups, (std::vector<int>{0, 0}));
}

TEST(DuplicatePass, OneFileReachedTwiceIsNotItsOwnDuplicate) {
    // Base folders root and root\b (also written with another case and a trailing
    // backslash): x is met three times, y is its real copy. x is listed once, under the
    // path it was met by first, so that no row of the group is the file of another row.
    TempTree tree({{L"y", "copy"}, {L"b\\x", "copy"}, {L"b\\lonely", "solo"}});
    for (int mode : {kModeDuplicates, kModeNonDuplicates}) {
        dups::PassRun run(mode);
        run.CollectTree(tree.Root(), tree.Root());
        // Collects folder b a second time, once with the second argument spelled in another case
        // and then with a trailing backslash, so the same x is met three times in all.
        run.CollectTree(tree.Path(L"b"), tree.Path(L"B"));
        run.CollectTree(tree.Path(L"b"), tree.Path(L"b") + L"\\");
        run.Engine.DuplicatePass();
        if (mode == kModeDuplicates) {
            EXPECT_EQ(run.Calls.Paths, (std::vector<std::wstring>{tree.Root() + L"|y", tree.Path(L"b") + L"|x"}));
        } else {
            EXPECT_EQ(run.Calls.Paths, (std::vector<std::wstring>{tree.Path(L"b") + L"|lonely"}));
        }
    }
    // A single file reached through two base folders has no copy, so nothing may be reported.
    TempTree alone({{L"b\\x", "copy"}});
    dups::PassRun run(kModeDuplicates);
    run.CollectTree(alone.Root(), alone.Root());
    run.CollectTree(alone.Path(L"b"), alone.Path(L"b"));
    run.Engine.DuplicatePass();
    EXPECT_EQ(AllNames(run), L"");
}

TEST(DuplicatePass, UnreadableFileEqualsNothing) {
    TempTree tree({{L"a", "same"}, {L"b", "same"}, {L"c", "same"}});
    // Share mode 0 makes every other open of b fail while this handle lives; the passes below run
    // before the handles are released.
    FileHandle held(CreateFileW(tree.Path(L"b").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    dups::PassRun dupes(kModeDuplicates);
    dupes.CollectTree(tree.Root(), tree.Root());
    dupes.Engine.DuplicatePass();
    dups::PassRun unique(kModeNonDuplicates);
    unique.CollectTree(tree.Root(), tree.Root());
    unique.Engine.DuplicatePass();
    // Two files named a.txt with identical content, one of them held: non-identical.
    TempTree named({{L"p\\a.txt", "same"}, {L"q\\a.txt", "same"}});
    FileHandle heldNamed(
        CreateFileW(named.Path(L"q\\a.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    dups::PassRun names(kModeDuplicateNames, 4);
    names.CollectTree(named.Root(), named.Root());
    names.Engine.DuplicatePass();
    heldNamed.reset();
    held.reset();
    // The unreadable b matches nothing: the duplicates pass pairs only a and c, and the
    // non-duplicates pass lists b alone.
    EXPECT_EQ(AllNames(dupes), L"a,c");
    EXPECT_EQ(AllNames(unique), L"b");
    // In name mode 4, which reports same-named files with differing content, the held file counts
    // as differing, so both a.txt files are listed.
    EXPECT_EQ(AllNames(names), L"a.txt,a.txt");
}

TEST(DuplicatePass, DuplicateNameModes) {
    TempTree tree({{L"one\\report.txt", "1"}, {L"two\\REPORT.doc", "22"}, {L"one\\data\\", ""}, {L"two\\data", "d"},
                   {L"one\\a.txt", "aaa"}, {L"two\\a.txt", "bbbb"}, {L"three\\a.txt", "aaa"}});
    struct Case {
        int NamesMode, CompareMode;
        const wchar_t* Expected;
    } cases[] = {
        {1, 1, L"a.txt,a.txt,a.txt,data,data"},               // folders take part
        {2, 1, L"a.txt,a.txt,a.txt"},                         // the folder is ignored
        {2, 2, L"a.txt,a.txt,a.txt,report.txt,REPORT.doc"},   // extensions cut off
        {3, 1, L"a.txt,a.txt"},                               // identical content only: one\ and three\.
        {4, 1, L"a.txt,a.txt,a.txt"},                         // one\ pairs with two\, three\ with two\.
        {4, 2, L"a.txt,a.txt,report.txt,REPORT.doc,a.txt"},
    };
    for (const Case& c : cases) {
        // The second and third arguments choose the names mode and the compare mode; compare mode
        // 2 drops the extension, and names are matched without regard to case, so report.txt meets
        // REPORT.doc.
        dups::PassRun run(kModeDuplicateNames, c.NamesMode, c.CompareMode);
        run.CollectTree(tree.Root(), tree.Root());
        run.Engine.DuplicatePass();
        EXPECT_EQ(AllNames(run), c.Expected) << c.NamesMode << "/" << c.CompareMode;
    }
    // Mode 4 does not pair two identical a.txt files; mode 3 does.
    TempTree twins({{L"p\\a.txt", "same"}, {L"q\\a.txt", "same"}});
    for (int namesMode : {3, 4}) {
        dups::PassRun run(kModeDuplicateNames, namesMode);
        run.CollectTree(twins.Root(), twins.Root());
        run.Engine.DuplicatePass();
        // Identical twins pass names mode 3, which requires identical content, but not mode 4,
        // which requires differing content.
        EXPECT_EQ(AllNames(run), namesMode == 3 ? L"a.txt,a.txt" : L"") << namesMode;
    }
}

TEST(DuplicatePass, ReportedEntryIsFetchedAfresh) {
    TempTree tree({{L"sub\\a.bin", "same"}, {L"sub\\b.bin", "same"}});
    dups::PassRun run(kModeDuplicates);
    run.CollectTree(tree.Root(), tree.Root());
    // Changed after the walk: the row shows the entry as it is now.
    FileHandle h(CreateFileW(tree.Path(L"sub\\b.bin").c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    FILETIME t{0x12345678, 0x01D00000};
    SetFileTime(h.get(), nullptr, nullptr, &t);
    h.reset();
    run.Engine.DuplicatePass();
    ASSERT_EQ(run.Calls.Paths.size(), 2u);
    // The changed file is still the second row of group 1; its event must carry the new write time
    // rather than the one seen during the walk.
    EXPECT_EQ(run.Calls.Paths[1], tree.Path(L"sub") + L"|b.bin");
    const std::string& last = run.Calls.Events.back();
    EXPECT_NE(last.find(" g=1 "), std::string::npos) << last;
    EXPECT_NE(last.find(" size=4 "), std::string::npos) << last;
    EXPECT_NE(last.find(" w=" + std::to_string(0x01D0000012345678ull) + " "), std::string::npos) << last;
    EXPECT_NE(last.find(" sod=0 match=0"), std::string::npos) << last;

    // A candidate whose file is gone is still reported, with an empty entry.
    dups::PassRun gone(kModeDuplicateNames, 1);
    gone.CollectTree(tree.Root(), tree.Root());
    // Adds sub\a.bin a second time, then deletes the file before the pass runs, so the pass
    // reports a candidate that no longer exists.
    gone.Collect(tree.Path(L"sub"), L"a.bin", tree.Root());
    DeleteFileW(tree.Path(L"sub\\a.bin").c_str());
    gone.Engine.DuplicatePass();
    // Rows for the vanished candidates keep their folders but carry empty names.
    EXPECT_EQ(gone.Calls.Paths, (std::vector<std::wstring>{tree.Path(L"sub") + L"|", tree.Root() + L"|"}));
    for (const auto& e : gone.Calls.Events)
        if (e.rfind("entry", 0) == 0) { EXPECT_NE(e.find(" a=0 size=0 w=0 "), std::string::npos) << e; }
}

// Checks each reported entry against a listing of its path made at that moment.
struct FreshCheck : dups::Recorder {
    int Checked = 0;
    // Records the entry first and then lists its path again at that moment, so every field must
    // match what is on disk when the row is reported.
    void AddEntry(const FoundEntry& e) override {
        dups::Recorder::AddEntry(e);
        wchar_t path[kPathCapacity];
        // A path that is too long leaves an empty string, and the listing made from it then
        // differs from the entry.
        JoinFullPath(e.Folder, e.Name, path);
        DirEntry now;
        FetchDirEntry(path, now);
        SCOPED_TRACE(testsupport::Narrow(path));
        EXPECT_EQ(e.Attributes, now.Attributes);
        EXPECT_EQ(e.CreationTime, now.CreationTime);
        EXPECT_EQ(e.LastAccessTime, now.LastAccessTime);
        EXPECT_EQ(e.LastWriteTime, now.LastWriteTime);
        EXPECT_EQ(e.Size(), now.Size());
        EXPECT_EQ(e.Reserved0, now.Reserved0);
        EXPECT_EQ(e.Reserved1, now.Reserved1);
        EXPECT_EQ(std::wstring(e.Name), std::wstring(now.Name));
        EXPECT_EQ(std::wstring(e.ShortName), std::wstring(now.ShortName));
        ++Checked;
    }
};

TEST(DuplicatePass, ReportedEntryIsTheEntryAsItIsWhenReported) {
    struct Case {
        const char* change;
        void (*apply)(const std::wstring& path);
    } cases[] = {
        {"nothing", [](const std::wstring&) {}},
        {"read-only", [](const std::wstring& p) { SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_READONLY); }},
        {"hidden", [](const std::wstring& p) { SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_HIDDEN); }},
        {"times", [](const std::wstring& p) {
             FileHandle h(
                 CreateFileW(p.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
             FILETIME c{0x11111111, 0x01C00000}, a{0x22222222, 0x01C00000}, w{0x33333333, 0x01C00000};
             SetFileTime(h.get(), &c, &a, &w);
         }},
        {"replaced by another file of the same content", [](const std::wstring& p) {
             std::wstring other = p + L".new";
             FileHandle h(CreateFileW(other.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
             DWORD written = 0;
             WriteFile(h.get(), "same", 4, &written, nullptr);
             FILETIME w{0x44444444, 0x01C00000};
             SetFileTime(h.get(), &w, &w, &w);
             h.reset();
             // Replaces the file by renaming a new one over it; the content stays "same", so the
             // pair is still reported, but the times now differ from those seen during the
             // collection.
             MoveFileExW(other.c_str(), p.c_str(), MOVEFILE_REPLACE_EXISTING);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TempTree tree({{L"sub\\a.bin", "same"}, {L"sub\\a long name.bin", "same"}});
        FreshCheck calls;
        SearchEngine engine(calls);
        engine.Criteria.SearchMode = kModeDuplicates;
        for (const wchar_t* name : {L"a.bin", L"a long name.bin"}) {
            DirEntry entry;
            FetchDirEntry(tree.Path((std::wstring(L"sub\\") + name).c_str()).c_str(), entry);
            engine.Collect(entry, tree.Path(L"sub").c_str());
        }
        // The change happens after collection and before the pass, so only an entry fetched again
        // at report time can pass FreshCheck.
        c.apply(tree.Path(L"sub\\a long name.bin"));
        engine.DuplicatePass();
        EXPECT_EQ(calls.Checked, 2);
        // Clears the attributes set by the read-only and hidden cases before the next case starts.
        SetFileAttributesW(tree.Path(L"sub\\a long name.bin").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(DuplicatePass, StopEndsThePassAtOnce) {
    TempTree tree({{L"a", "x"}, {L"b", "x"}, {L"c", "y"}, {L"d", "y"}, {L"e", "z"}});
    for (int mode : {kModeDuplicates, kModeNonDuplicates}) {
        dups::PassRun full(mode);
        full.CollectTree(tree.Root(), tree.Root());
        full.Engine.DuplicatePass();
        ASSERT_EQ(AllNames(full), mode == kModeDuplicates ? L"a,b,c,d" : L"e");
        // Tries each stop point up to 40 pumps; stopping must leave a prefix of the full run's
        // events and never a different event.
        for (int stopAt = 0; stopAt < 40; ++stopAt) {
            dups::PassRun run(mode);
            run.CollectTree(tree.Root(), tree.Root());
            // Gives the recorder the engine it should stop and the pump count at which to stop it.
            run.Calls.StopEngine = &run.Engine;
            run.Calls.StopAfterPumps = stopAt;
            run.Engine.DuplicatePass();
            const auto& got = run.Calls.Events;
            const auto& all = full.Calls.Events;
            ASSERT_LE(got.size(), all.size());
            EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << stopAt;
            if (run.Engine.StopFlag) {
                if (stopAt == 0) { EXPECT_TRUE(got.empty()); }
                // A stopped non-duplicates search lists nothing.
                if (mode == kModeNonDuplicates) { EXPECT_TRUE(run.Calls.Paths.empty()) << stopAt; }
            } else {
                // When the stop point lies beyond the end of the pass, the run must match the full
                // run exactly.
                EXPECT_EQ(got, all);
            }
        }
    }
}

TEST(DuplicatePass, NameHelpers) {
    wchar_t out[kPathCapacity];
    EXPECT_TRUE(JoinFullPath(L"C:\\", L"a.txt", out));
    EXPECT_STREQ(out, L"C:\\a.txt");
    EXPECT_TRUE(JoinFullPath(L"C:\\x", L"a.txt", out));
    EXPECT_STREQ(out, L"C:\\x\\a.txt");
    std::wstring folder(250, L'f');
    // 250 characters, a backslash and 8 more make 259 characters, which fits.
    EXPECT_TRUE(JoinFullPath(folder.c_str(), L"12345678", out));     // 259 characters
    // Nine characters bring the total to 260, so the join fails and leaves the output empty.
    EXPECT_FALSE(JoinFullPath(folder.c_str(), L"123456789", out));   // would reach 260
    EXPECT_STREQ(out, L"");
    EXPECT_EQ(DuplicateNameKey(L"Report.TXT", 1), L"REPORT.TXT");
    // Compare mode 2 cuts the name at its last dot and upper-cases the rest; a name that begins
    // with its only dot becomes empty, and a name without a dot is kept whole.
    EXPECT_EQ(DuplicateNameKey(L"archive.tar.gz", 2), L"ARCHIVE.TAR");
    EXPECT_EQ(DuplicateNameKey(L".profile", 2), L"");
    EXPECT_EQ(DuplicateNameKey(L"noext", 2), L"NOEXT");
    // Upper-casing also covers non-ASCII letters, so é becomes É.
    EXPECT_EQ(DuplicateNameKey(L"\u00e9t\u00e9", 1), L"\u00c9T\u00c9");
}
