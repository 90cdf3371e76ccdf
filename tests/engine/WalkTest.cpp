/*
 * Tests of the folder walk: root-path derivation, excluded-folder tokens, the order of events in
 * the standard and summary walks, limits and stops, the shared listing against separate listings,
 * and paths beyond MAX_PATH. Each test builds a TempTree, runs Search with a lambda that edits
 * SearchCriteria, and compares the returned Log with EXPECT_LOG, where "R" stands for the tree
 * root. Lines are "S" for a folder visit, "E folder|name" for an entry, "Y" for a summary row and
 * "D" for the duplicates pass. A Recorder is passed when a test needs entries, rows, pump counts
 * or callbacks that set the engine's StopFlag.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "WalkTestSupport.h"
#include "base/Handles.h"
#include "engine/FolderWalk.h"

using namespace testsupport;

// A drive path gives its drive with a backslash, and a UNC path gives its server and share with a
// trailing backslash even when the path has none. A bare "C:" or a bare server name comes back
// unchanged.
TEST(RootPath, Table) {
    struct Case {
        const wchar_t* path;
        const wchar_t* root;
    } cases[] = {
        {L"C:\\A\\B", L"C:\\"},
        {L"C:\\", L"C:\\"},
        {L"C:", L"C:"},
        {L"\\\\srv\\share\\dir\\x", L"\\\\srv\\share\\"},
        {L"\\\\srv\\share", L"\\\\srv\\share\\"},
        {L"\\\\srv\\share\\", L"\\\\srv\\share\\"},
        {L"\\\\srv", L"\\\\srv"},
    };
    for (const auto& c : cases) {
        // 261 is MAX_PATH plus one, the room given to DeriveRootPath.
        wchar_t root[261];
        DeriveRootPath(c.path, root, 261);
        EXPECT_STREQ(root, c.root) << c.path;
    }
}

TEST(ExcludedFolderTokens, EveryKind) {
    // Set before Prepare is called, so the "%BL_EXCL%" token can be expanded to "C:\Env\In".
    SetEnvironmentVariableW(L"BL_EXCL", L"C:\\Env");
    ExcludedFolders ex;
    ex.Prepare(L"C:\\Temp; cache ;C:\\W\\*\\x?; sk*p ;%BL_EXCL%\\In;;");
    struct Case {
        const wchar_t* folder;
        bool hit;
    } cases[] = {
        {L"C:\\Temp", true},      {L"c:\\temp2\\deep", true}, {L"C:\\Tem", false},
        {L"C:\\A\\Cache", true},  {L"D:\\x\\y\\CACHE", true}, {L"C:\\Cache2", false},
        {L"C:\\W\\a\\xy", true},  {L"C:\\W\\a\\xyz", false},  {L"C:\\Z\\a\\xy", false},
        {L"C:\\q\\SKIP", true},   {L"C:\\q\\skiplap", true},  {L"C:\\skip\\q", false},
        {L"C:\\env\\in", true},   {L"C:\\env\\inner", true},  {L"C:\\env", false},
        {L"D:\\", false},  // the empty token names nothing
    };
    // From the cases: a full path excludes any folder whose path begins with it, ignoring case, so
    // "C:\Temp" hits "c:\temp2\deep". A bare name such as "cache" or "sk*p" is matched against the
    // last element only, so "C:\skip\q" is not hit. A path wildcard must match the whole path, and
    // spaces around tokens are trimmed.
    for (const auto& c : cases) EXPECT_EQ(ex.Hits(c.folder), c.hit) << c.folder;
}

TEST(Walk, TwoPatternsListEachFileOnceAndRecheckLongNames) {
    TempTree t({{L"a.txt", "1"}, {L"b.TXT", "22"}, {L"c.Txt", ""}, {L"d.doc", ""}, {L"e.txt2", ""}, {L"sub\\f.TXT", ""}});
    // a.txt, b.TXT and c.Txt match both patterns, since case is ignored, yet each appears once.
    Log log = Search(t, [](SearchCriteria& c) { SetText(c.FilesWildcard, L"*.txt;*.TXT"); });
    // Wine also matches "*.txt" against the 8.3 alias of e.txt2; the long name decides.
    EXPECT_LOG(log, L"S R", L"E R|a.txt", L"E R|b.TXT", L"E R|c.Txt", L"S R\\sub", L"E R\\sub|f.TXT");
}

TEST(Walk, EmptyWildcardsMeanEverything) {
    TempTree t({{L"a", ""}, {L"s\\b", ""}});
    Log log = Search(t, [](SearchCriteria& c) {
        // Both wildcards emptied; the log is the one "*" would give.
        c.FilesWildcard[0] = 0;
        c.SubfoldersWildcard[0] = 0;
    });
    EXPECT_LOG(log, L"S R", L"E R|a", L"S R\\s", L"E R\\s|b");
}

TEST(Walk, FilesFirstThenSubfoldersDepthFirstWithEntryData) {
    TempTree t({{L"z.bin", "12345"}, {L"B\\b1", ""}, {L"B\\C\\c1", ""}, {L"a\\a1", ""}, {L"_u\\u1", ""}});
    Recorder rec(t.Root());
    Log log = Search(t, [](SearchCriteria& c) { c.FindFolders = 1; }, &rec);
    // Files come before subfolders, and each folder entry ("a\") is followed at once by that
    // folder's visit. Folders go in the order of their names compared in upper case, so "_u"
    // follows "B".
    EXPECT_LOG(log, L"S R", L"E R|z.bin", L"E R|a\\", L"S R\\a", L"E R\\a|a1", L"E R|B\\", L"S R\\B", L"E R\\B|b1",
               L"E R\\B|C\\", L"S R\\B\\C", L"E R\\B\\C|c1", L"E R|_u\\", L"S R\\_u", L"E R\\_u|u1");
    const FoundEntry& z = rec.Entries[0];
    EXPECT_EQ(z.Size(), 5u);
    EXPECT_NE(z.LastWriteTime, 0u);
    EXPECT_EQ(z.DuplicateGroup, 0);
    // In standard mode an entry belongs to no duplicate group and carries no match.
    EXPECT_EQ(z.Match, nullptr);
    EXPECT_EQ(rec.EntryFolders[0], t.Root());
    EXPECT_EQ(z.Attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_NE(rec.Entries[1].Attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(Walk, SubfolderWildcardVisitsOnlyMatchingFolders) {
    TempTree t({{L"A\\a", ""}, {L"A\\Sub1\\f1", ""}, {L"A\\X\\g", ""}, {L"A\\X\\Sub2\\f2", ""}, {L"A\\X\\Sub2\\Y\\Sub3\\f3", ""}});
    Log log = Search(t, [&](SearchCriteria& c) {
        SetText(c.BaseFolder, t.Path(L"A"));
        SetText(c.SubfoldersWildcard, L"Sub*");
    });
    // Folders not matching "Sub*" (X, Y) are searched through for matching folders deeper down,
    // but they get no visit and their files (g) are not listed.
    EXPECT_LOG(log, L"S R\\A", L"E R\\A|a", L"S R\\A\\Sub1", L"E R\\A\\Sub1|f1", L"S R\\A\\X\\Sub2", L"E R\\A\\X\\Sub2|f2",
               L"S R\\A\\X\\Sub2\\Y\\Sub3", L"E R\\A\\X\\Sub2\\Y\\Sub3|f3");
}

TEST(Walk, DepthAndScanSubfoldersWithFindFolders) {
    TempTree t({{L"f", ""}, {L"C1\\g", ""}, {L"C1\\D1\\h", ""}});
    Log depth1 = Search(t, [](SearchCriteria& c) {
        c.SubFolderDepth = 1;
        c.FindFolders = 1;
    });
    // At depth 1, C1 is visited but D1 is only listed as an entry.
    EXPECT_LOG(depth1, L"S R", L"E R|f", L"E R|C1\\", L"S R\\C1", L"E R\\C1|g", L"E R\\C1|D1\\");
    Log flat = Search(t, [](SearchCriteria& c) {
        c.ScanSubfolders = 0;
        c.FindFolders = 1;
    });
    EXPECT_LOG(flat, L"S R", L"E R|f", L"E R|C1\\");
    Log foldersOnly = Search(t, [](SearchCriteria& c) {
        c.FindFiles = 0;
        c.FindFolders = 1;
    });
    // With FindFiles off, no files are reported, but folders are still listed and entered.
    EXPECT_LOG(foldersOnly, L"S R", L"E R|C1\\", L"S R\\C1", L"E R\\C1|D1\\", L"S R\\C1\\D1");
}

TEST(Walk, ExcludedFoldersOfEveryKind) {
    TempTree t({{L"Temp\\a", ""},
                {L"Temp2\\b", ""},
                {L"Keep\\Cache\\c", ""},
                {L"Keep\\k", ""},
                {L"Keep\\Deep\\x1\\d", ""},
                {L"Keep\\Deep\\e", ""},
                {L"Skipped\\s", ""},
                {L"CACHE\\z", ""}});
    Log log = Search(t, [&](SearchCriteria& c) {
        // "Temp" as a path also hits Temp2, "cache" hits both CACHE and Keep\Cache, "Keep\Deep\*"
        // hits x1 but not Deep itself, and "Sk*ed" hits Skipped.
        SetText(c.ExcludedFolder, t.Path(L"Temp") + L";cache;" + t.Path(L"Keep\\Deep\\*") + L";Sk*ed");
        c.FindFolders = 1;
    });
    // Excluded subfolders are still listed, but never entered.
    EXPECT_LOG(log, L"S R", L"E R|CACHE\\", L"E R|Keep\\", L"S R\\Keep", L"E R\\Keep|k", L"E R\\Keep|Cache\\",
               L"E R\\Keep|Deep\\", L"S R\\Keep\\Deep", L"E R\\Keep\\Deep|e", L"E R\\Keep\\Deep|x1\\", L"E R|Skipped\\",
               L"E R|Temp\\", L"E R|Temp2\\");

    SetEnvironmentVariableW(L"BL_TREE", t.Root().c_str());
    Log base = Search(t, [&](SearchCriteria& c) { SetText(c.ExcludedFolder, L"%BL_TREE%"); });
    // Excluding the base folder itself leaves the log empty, not even its visit.
    EXPECT_LOG(base);
}

TEST(Walk, BaseFolderListForms) {
    TempTree t({{L"My, Folder\\m", ""}, {L"Other\\o", ""}, {L"Other\\Sub\\s", ""}, {L"file.txt", "x"}});
    SetEnvironmentVariableW(L"BL_OTHER", t.Path(L"Other").c_str());
    Log log = Search(t, [&](SearchCriteria& c) {
        // The quotes keep "My, Folder" one item; ';' and ',' both separate, the empty item between
        // ",," is skipped, and the spaces around the Other\Sub path are trimmed.
        SetText(c.BaseFolder, L"\"" + t.Path(L"My, Folder") + L"\";%BL_OTHER%,, " + t.Path(L"Other\\Sub") + L" ;" +
                                  t.Path(L"missing") + L";" + t.Path(L"file.txt"));
    });
    // Overlapping base folders are each walked in full; a missing folder or a file as base
    // folder is announced but yields nothing.
    EXPECT_LOG(log, L"S R\\My, Folder", L"E R\\My, Folder|m", L"S R\\Other", L"E R\\Other|o", L"S R\\Other\\Sub",
               L"E R\\Other\\Sub|s", L"S R\\Other\\Sub", L"E R\\Other\\Sub|s", L"S R\\missing", L"S R\\file.txt");
}

TEST(Walk, ResultLimitCountsFoldersAndStops) {
    std::vector<TreeItem> items;
    for (int i = 0; i < 9; ++i) items.push_back({L"f" + std::to_wstring(i), ""});
    items.push_back({L"d1\\x", ""});
    items.push_back({L"d2\\y", ""});
    TempTree t(items);
    int stop = 0;
    Log log = Search(
        t,
        [](SearchCriteria& c) {
            // Folder entries count toward the limit: nine files plus d1 make ten. The log is then
            // the root visit, 9 file entries, d1's entry and d1's visit, 12 lines.
            c.MaxNumOfFiles = 10;
            c.FindFolders = 1;
        },
        nullptr, &stop);
    // The tenth entry is d1 itself; the visit of d1 still begins but lists nothing.
    ASSERT_EQ(log.size(), 12u) << Dump(log);
    EXPECT_EQ(log[10], L"E R|d1\\");
    EXPECT_EQ(log[11], L"S R\\d1");
    // Search's last argument receives 1 after the limit stopped the run.
    EXPECT_EQ(stop, 1);

    Log limitOff = Search(t, [](SearchCriteria& c) {
        c.MaxNumOfFiles = 3;
        c.UseMaxNumOfFiles = 0;
    });
    // The limit of 3 is ignored. With FindFolders unset, folders are not reported as entries, so
    // 14 = root visit + 9 files + (visit d1, x) + (visit d2, y).
    EXPECT_EQ(limitOff.size(), 14u);
}

TEST(Walk, StopFromCallbacks) {
    TempTree t({{L"a", ""}, {L"b", ""}, {L"c", ""}, {L"s\\d", ""}});
    Recorder rec(t.Root());
    rec.OnEntry = [&](const FoundEntry&) {
        // Stopping while the second entry is handled means c and the subfolder never appear.
        if (rec.Entries.size() == 2) rec.Engine->StopFlag = 1;
    };
    Log log = Search(t, nullptr, &rec);
    EXPECT_LOG(log, L"S R", L"E R|a", L"E R|b");

    Recorder pump(t.Root());
    pump.OnFolder = [&](const wchar_t* folder) {
        // The pump handler is swapped in only once the visit of R\s begins, so the stop lands in
        // that folder's file pass.
        if (pump.Rel(folder) == L"R\\s") pump.OnPump = [&] { pump.Engine->StopFlag = 1; };
    };
    // The same root is given twice as base folder to show the second is never started after a
    // stop.
    Log viaPump = Search(t, [&](SearchCriteria& c) { SetText(c.BaseFolder, t.Root() + L";" + t.Root()); }, &pump);
    // Stopped in the subfolder's file pass: the second base folder is never started.
    EXPECT_LOG(viaPump, L"S R", L"E R|a", L"E R|b", L"E R|c", L"S R\\s");
}

TEST(Walk, ListingSharedBetweenPassesMatchesSeparateListings) {
    // With every pass listing the folder on its own, both runs must report and pump
    // exactly alike.
    TempTree t({{L"a", ""}, {L"B\\b", ""}, {L"B\\C\\c", ""}, {L"B\\Sub\\s", ""}, {L"D\\Sub2\\e", ""}, {L"z", ""}});
    struct Variant {
        const wchar_t* files;
        const wchar_t* subfolders;
    } variants[] = {
        {L"*", L"*"},
        {L"*;*", L"*"},
        {L"*", L"Sub*;*"},
        {L"*.x;*", L"Sub*"},
    };
    for (const auto& v : variants) {
        for (int findFolders = 0; findFolders < 2; ++findFolders) {
            Recorder a(t.Root()), b(t.Root());
            auto setup = [&](SearchCriteria& c) {
                SetText(c.FilesWildcard, v.files);
                SetText(c.SubfoldersWildcard, v.subfolders);
                c.FindFolders = findFolders;
            };
            Log la = Search(t, setup, &a);
            // Separate lists the folder anew for every pass; Shared is restored after the run so
            // later tests see the default plan.
            SetListingPlan(ListingPlan::Separate);
            Log lb = Search(t, setup, &b);
            SetListingPlan(ListingPlan::Shared);
            EXPECT_EQ(Dump(la), Dump(lb)) << v.files << " / " << v.subfolders;
            EXPECT_EQ(a.Pumps, b.Pumps) << v.files << " / " << v.subfolders;
            // Guards against both runs agreeing only because both logged almost nothing.
            EXPECT_GT(la.size(), 3u);
        }
    }
}

TEST(Walk, DuplicateModesCollectAndRunThePass) {
    TempTree t({{L"a", "x"}});
    Log log = Search(t, [](SearchCriteria& c) { c.SearchMode = kModeDuplicates; });
    // Even one file is enough for the duplicates pass ("D") to run after the walk.
    EXPECT_LOG(log, L"S R", L"D");
}

namespace {

// Takes hidden before folders, unlike the field order: Totals(5100, 2, 1, 2) means 5100 bytes, 2
// files, 1 hidden, 2 folders.
FolderTotals Totals(uint64_t size, uint64_t files, uint64_t hidden, uint64_t folders) {
    FolderTotals t{};
    t.TotalSize = size;
    t.FilesCount = files;
    t.HiddenCount = hidden;
    t.FoldersCount = folders;
    return t;
}

// Compares the counters that do not depend on the volume's cluster size; size on disk
// must account for the size plus the space lost to rounding.
void ExpectTotals(const FolderTotals& actual, const FolderTotals& expected, const std::wstring& what) {
    EXPECT_EQ(actual.TotalSize, expected.TotalSize) << what;
    EXPECT_EQ(actual.FilesCount, expected.FilesCount) << what;
    EXPECT_EQ(actual.HiddenCount, expected.HiddenCount) << what;
    EXPECT_EQ(actual.FoldersCount, expected.FoldersCount) << what;
    EXPECT_EQ(actual.CompressedCount, 0u) << what;
    EXPECT_EQ(actual.SizeOnDisk, actual.TotalSize + actual.WastedSpace) << what;
}

}  // namespace

TEST(SummaryWalk, TotalsAndPostOrderRows) {
    // ".b" is reported hidden because of its leading dot.
    TempTree t({{L"S\\a", std::string(100, 'a')},
                {L"S\\.b", std::string(5000, 'b')},
                {L"S\\T\\c", "c"},
                {L"S\\T\\U\\", ""},
                {L"S\\V\\", ""}});
    Recorder rec(t.Root());
    Log log = Search(t, [&](SearchCriteria& c) {
        SetText(c.BaseFolder, t.Path(L"S"));
        c.SearchMode = kModeSummary;
        c.MaxNumOfFiles = 1;  // never applies in Summary mode
    }, &rec);
    // Rows are written post-order: U's row before T's, and T's and V's before S's.
    EXPECT_LOG(log, L"S R\\S", L"S R\\S\\T", L"S R\\S\\T\\U", L"Y R\\S\\T\\U", L"Y R\\S\\T", L"S R\\S\\V", L"Y R\\S\\V",
               L"Y R\\S");
    // One row for each of S, T, U and V; rows[1] is T and rows[3] is S.
    ASSERT_EQ(rec.Rows.size(), 4u);
    const SummaryRow& T = rec.Rows[1];
    ExpectTotals(T.Own, Totals(1, 1, 0, 1), L"T own");
    ExpectTotals(T.Subtree, Totals(1, 1, 0, 1), L"T subtree");
    EXPECT_EQ(T.Depth, 1);
    EXPECT_EQ(rec.Rows[0].Depth, 2);
    const SummaryRow& S = rec.Rows[3];
    // S owns a (100) and .b (5000): 5100 bytes, 2 files, 1 hidden, folders T and V. Its subtree
    // adds T's 1-byte file and U: 5101, 3, 1, 3.
    ExpectTotals(S.Own, Totals(5100, 2, 1, 2), L"S own");
    ExpectTotals(S.Subtree, Totals(5101, 3, 1, 3), L"S subtree");
    EXPECT_EQ(S.Depth, 0);
    EXPECT_NE(S.Entry.Attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_STREQ(S.Entry.Name, L"S");
    EXPECT_NE(S.Entry.LastWriteTime, 0u);
}

TEST(SummaryWalk, MissingFolderAndDriveRootGetZeroEntries) {
    TempTree t;
    Recorder rec(t.Root());
    Search(t, [&](SearchCriteria& c) {
        SetText(c.BaseFolder, t.Path(L"gone"));
        c.SearchMode = kModeSummary;
    }, &rec);
    // A missing base folder still gets one row, with every count and entry field zero.
    ASSERT_EQ(rec.Rows.size(), 1u);
    EXPECT_EQ(rec.Rows[0].Own.FilesCount, 0u);
    EXPECT_EQ(rec.Rows[0].Entry.Attributes, 0u);
    EXPECT_EQ(rec.Rows[0].Entry.CreationTime, 0u);

    // A drive root lists nothing as its own entry; stop at once so the drive is not walked.
    Recorder root(L"");
    // Stops at the first pump, before any of the drive is walked.
    root.OnPump = [&] { root.Engine->StopFlag = 1; };
    Search(t, [&](SearchCriteria& c) {
        SetText(c.BaseFolder, L"C:\\");
        c.SearchMode = kModeSummary;
        c.FindFiles = 0;
    }, &root);
    EXPECT_TRUE(root.Rows.empty());  // stopped in its file pass: no row
}

TEST(SummaryWalk, StopDuringSubfolderPassStillReportsVisitsUnderWay) {
    TempTree t({{L"S\\s", "12"}, {L"S\\T1\\x", "123"}, {L"S\\T2\\y", "1"}, {L"S\\T3\\z", "1"}});
    Recorder rec(t.Root());
    rec.OnFolder = [&](const wchar_t* folder) {
        if (rec.Rel(folder) == L"R\\S\\T2") rec.OnPump = [&] { rec.Engine->StopFlag = 1; };
    };
    Log log = Search(t, [&](SearchCriteria& c) {
        SetText(c.BaseFolder, t.Path(L"S"));
        c.SearchMode = kModeSummary;
    }, &rec);
    // T2 was stopped in its own file pass and has no row; S still ends its visit.
    EXPECT_LOG(log, L"S R\\S", L"S R\\S\\T1", L"Y R\\S\\T1", L"S R\\S\\T2", L"Y R\\S");
    ASSERT_EQ(rec.Rows.size(), 2u);
    // S owns s (2 bytes) and counts T1 and T2 as folders; T3 is never reached. The subtree adds
    // only T1's 3-byte file: 5 bytes, 2 files, as T2 has no row.
    ExpectTotals(rec.Rows[1].Own, Totals(2, 1, 0, 2), L"S own");
    ExpectTotals(rec.Rows[1].Subtree, Totals(5, 2, 0, 2), L"S subtree");
}

TEST(SummaryWalk, NonStarSubfolderWildcardCountsOnlyMatchingFolders) {
    TempTree t({{L"A\\Sub1\\f", "1"}, {L"A\\X\\Sub2\\g", "22"}, {L"A\\X\\h", "333"}});
    Recorder rec(t.Root());
    Log log = Search(t, [&](SearchCriteria& c) {
        SetText(c.BaseFolder, t.Path(L"A"));
        SetText(c.SubfoldersWildcard, L"Sub*");
        c.SearchMode = kModeSummary;
    }, &rec);
    // X matches no wildcard, so it gets no visit and no row; Sub2 below it does.
    EXPECT_LOG(log, L"S R\\A", L"S R\\A\\Sub1", L"Y R\\A\\Sub1", L"S R\\A\\X\\Sub2", L"Y R\\A\\X\\Sub2", L"Y R\\A");
    // Sub2 is reached through the all-subfolders listing: its totals go into A's subtree,
    // but it is counted as a folder nowhere.
    ExpectTotals(rec.Rows[2].Own, Totals(0, 0, 0, 1), L"A own");
    // Rows[2] is A's row. Its subtree takes Sub1's 1 byte and Sub2's 2 bytes; h sits in X, which
    // is never visited, so it is not counted.
    ExpectTotals(rec.Rows[2].Subtree, Totals(3, 2, 0, 1), L"A subtree");
}

namespace {

// Creates nested folders through the "\\?\" form, which is not limited to MAX_PATH.
std::wstring MakeDeep(const std::wstring& base, const std::wstring& element, size_t targetLength) {
    // Appends the element while the path stays within targetLength. With a 10-character element
    // the returned path is at most targetLength and more than targetLength - 11 long; results of
    // CreateDirectoryW are not checked.
    std::wstring path = base;
    while (path.size() + 1 + element.size() <= targetLength) {
        path += L"\\" + element;
        CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr);
    }
    return path;
}

}  // namespace

TEST(Walk, LongPathsUpToTheEnumerationLimit) {
    TempTree t;
    // Folders nest until the path is just under 300 characters, then one more level of a
    // name long enough to pass 322.
    std::wstring deep = MakeDeep(t.Root(), L"dddddddddd", 300);
    ASSERT_GT(deep.size(), 260u);
    // deep + "\" + (322 - deep.size()) characters gives 1 + 322 = 323 characters whatever deep's
    // length.
    std::wstring over = deep + L"\\" + std::wstring(322 - deep.size(), L'o');  // 323 characters
    ASSERT_EQ(over.size(), 323u);
    CreateDirectoryW((L"\\\\?\\" + over).c_str(), nullptr);
    // A file in the deepest folder, so its visit has an entry to report.
    ASSERT_TRUE(FileHandle(
        CreateFileW((L"\\\\?\\" + deep + L"\\f").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)));
    // 1 + 321 characters past deep: exactly 322. Its 'e' name sorts before the 'o' one, which
    // fixes the order of the log's tail.
    std::wstring exact = deep + L"\\" + std::wstring(321 - deep.size(), L'e');  // 322 characters
    CreateDirectoryW((L"\\\\?\\" + exact).c_str(), nullptr);

    Log log = Search(t, [](SearchCriteria& c) { c.FindFolders = 1; });
    std::wstring deepRel = L"R" + deep.substr(t.Root().size());
    std::wstring overName = over.substr(deep.size() + 1), exactName = exact.substr(deep.size() + 1);
    // Wine lists paths beyond MAX_PATH, so the deepest folder is scanned; of its
    // subfolders, the one whose path is exactly 322 characters is entered (its own listing
    // would pass the limit and yields nothing), the one beyond is listed only.
    ASSERT_GE(log.size(), 5u);
    // Only the last five lines are compared; every folder of the chain above adds its own lines.
    std::vector<std::wstring> tail(log.end() - 5, log.end());
    EXPECT_LOG(tail, L"S " + deepRel, L"E " + deepRel + L"|f", L"E " + deepRel + L"|" + exactName + L"\\",
               L"S " + deepRel + L"\\" + exactName, L"E " + deepRel + L"|" + overName + L"\\");
}
