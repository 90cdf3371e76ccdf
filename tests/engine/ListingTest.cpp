// The walk's single listing per folder against the walk that lists every wildcard on its
// own: which wildcards may be filtered from a listing of "*", a model of how Windows
// matches a listing's pattern, and the two walks compared entry by entry on real trees.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "WalkTestSupport.h"
#include "engine/DirectoryEnumerator.h"
#include "engine/FolderWalk.h"
#include "engine/Wildcard.h"

using namespace testsupport;

namespace {

// How FindFirstFileW on Windows matches its pattern: "?" becomes DOS_QM (one character,
// never a dot, or nothing before a dot or at the end), "." before "?" or "*" becomes
// DOS_DOT (a dot, or nothing at the end), as does a final ".", "*" before "." becomes DOS_STAR (any run that
// does not take the name's last dot), "*.*" becomes "*"; the result is matched as
// FsRtlIsNameInExpression does, ignoring letter case.
bool WindowsMatchFrom(const wchar_t* name, const wchar_t* n, const std::wstring& e, size_t i) {
    if (i == e.size()) return *n == 0;
    const wchar_t c = e[i];
    if (c == L'*') {
        for (const wchar_t* k = n;; ++k) {
            if (WindowsMatchFrom(name, k, e, i + 1)) return true;
            if (!*k) return false;
        }
    }
    if (c == L'<') {
        const wchar_t* lastDot = wcsrchr(name, L'.');
        for (const wchar_t* k = n;; ++k) {
            if (WindowsMatchFrom(name, k, e, i + 1)) return true;
            if (!*k || k == lastDot) return false;
        }
    }
    if (c == L'>') {
        if (*n == 0 || *n == L'.') return WindowsMatchFrom(name, n, e, i + 1);
        return WindowsMatchFrom(name, n + 1, e, i + 1);
    }
    if (c == L'"') {
        if (*n == L'.') return WindowsMatchFrom(name, n + 1, e, i + 1);
        return *n == 0 && WindowsMatchFrom(name, n, e, i + 1);
    }
    return *n && FoldUpper(*n) == FoldUpper(c) && WindowsMatchFrom(name, n + 1, e, i + 1);
}

bool WindowsMatch(const wchar_t* name, const std::wstring& pattern) {
    if (pattern == L"*.*") return true;
    std::wstring e = pattern;
    for (size_t i = 0; i < e.size(); ++i) {
        const wchar_t next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
        if (pattern[i] == L'?')
            e[i] = L'>';
        else if (pattern[i] == L'.' && (next == L'?' || next == L'*' || next == 0))
            e[i] = L'"';
        else if (pattern[i] == L'*' && next == L'.')
            e[i] = L'<';
    }
    return WindowsMatchFrom(name, name, e, 0);
}

std::wstring RandomText(std::mt19937& rng, const wchar_t* alphabet, int minLength, int maxLength) {
    const size_t n = wcslen(alphabet);
    std::wstring s(std::uniform_int_distribution<int>(minLength, maxLength)(rng), L' ');
    for (wchar_t& c : s) c = alphabet[std::uniform_int_distribution<size_t>(0, n - 1)(rng)];
    return s;
}

}  // namespace

TEST(LongNameFilter, WhichWildcardsItDecides) {
    struct Case {
        const wchar_t* pattern;
        bool decides;
    } cases[] = {
        {L"*", true},          {L"*.h", true},        {L"*.TXT", true},       {L"readme.txt", true},
        {L"a*b*c", true},      {L"**", true},         {L"*.*", true},         {L"*.tar.gz", true},
        {L"", true},           {L" a*", true},        {L"[x]+=~*", true},
        {L"a?c", false},       {L"*?txt", false},      // "?" never matches a dot on Windows
        {L"*.", false},        {L"abc.", false},      {L"abc ", false},        // trimmed or special
        {L"sub\\*.h", false},  {L"sub/*.h", false},   {L"a:b", false},        {L"a<b", false},
        {L"a>b", false},       {L"a\"b", false},      {L"a|b", false},        {L"\u00e9*", false},
        {L"*aa", false},       {L"*.c.c", false},     {L"*abA", false},        // an overlapping tail
        {L"aa*", true},        {L"*ab", true},        {L"*a*aa*", true},
    };
    for (const auto& c : cases) EXPECT_EQ(LongNameFilterDecides(c.pattern), c.decides) << c.pattern;
}

TEST(LongNameFilter, WindowsModelAgreesWithKnownListings) {
    struct Case {
        const wchar_t* name;
        const wchar_t* pattern;
        bool listed;
    } cases[] = {
        {L"a.txt", L"*.txt", true},  {L"a.b.txt", L"*.txt", true}, {L"a.txt2", L"*.txt", false},
        {L"a.b", L"a?b", false},     {L"axb", L"a?b", true},       {L"a", L"a?", true},
        {L"abc", L"*.", true},       {L"a.b", L"*.", false},       {L"abc", L"*.*", true},
        {L"a", L"a.*", true},        {L"A.TXT", L"*.txt", true},   {L"x.c", L"*.c*", true},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowsMatch(c.name, c.pattern), c.listed) << c.name << L" " << c.pattern;
}

TEST(LongNameFilter, WindowsListsEveryNameTheFilterKeeps) {
    // For every wildcard the filter decides, a name whose long name matches is one that
    // Windows' own pattern listing returns: the listing of "*" filtered in memory loses
    // nothing, and the long-name check drops the rest as it always did.
    std::mt19937 rng(20261214);
    int checked = 0;
    for (int round = 0; round < 200000; ++round) {
        const std::wstring pattern = RandomText(rng, L"aAbB.*x*~ 1", 0, 6);
        if (!LongNameFilterDecides(pattern.c_str())) continue;
        const std::wstring name = RandomText(rng, L"aAbB..x~ 1", 1, 8);
        if (!FileNameMatch(name.c_str(), pattern.c_str())) continue;
        ++checked;
        ASSERT_TRUE(WindowsMatch(name.c_str(), pattern)) << L"'" << name << L"' '" << pattern << L"'";
    }
    EXPECT_GT(checked, 1000);
}

namespace {

// A tree full of corners: names only their 8.3 alias matches, names without an
// extension or with several dots, letter cases, overlapping tails, folders named like
// files and like their parents, and a few random names.
std::vector<TreeItem> CornerTree() {
    const wchar_t* files[] = {L"a.txt",   L"b.TXT",      L"c.Txt",      L"e.txt2",   L"page.html", L"noext",
                              L".profile", L"a.b.c",     L"abc",        L"aaa",      L"x.c.c",     L"ab",
                              L"file.txt", L"filextxt",  L"READ ME.md", L"UPPER.H",  L"lower.h",   L"mixed.Hpp",
                              L"a b.c",   L"~tilde",     L"long_name_of_a_file.txt", L"z.h",       L"Sub1.txt"};
    const wchar_t* folders[] = {L"",          L"Sub1\\",        L"sub2.d\\",    L"S\\",           L"deep\\lvl2\\",
                                L"deep\\lvl2\\lvl3\\", L"Sub1\\Sub1\\", L"x.d\\sub3\\", L"noext_dir\\", L"deep\\Sub9\\"};
    std::vector<TreeItem> items;
    int n = 0;
    for (const wchar_t* folder : folders) {
        items.push_back({std::wstring(folder).empty() ? L"" : folder, ""});
        for (const wchar_t* file : files)
            if (++n % 3 != 0) items.push_back({std::wstring(folder) + file, std::string(n % 7, 'x')});
    }
    items.erase(items.begin());  // the root itself
    std::mt19937 rng(7);
    for (int i = 0; i < 30; ++i)
        items.push_back({L"deep\\" + RandomText(rng, L"abAB.x_~", 1, 9) + L"z", "r"});
    return items;
}

struct RunResult {
    std::wstring Log;  // events and pumps, in order
    std::vector<std::wstring> Entries;
    std::vector<std::wstring> Rows;
};

std::wstring Describe(const DirEntry& e, bool withAccess) {
    wchar_t text[200];
    swprintf(text, 200, L"%x %llx %llx %llx %x:%x %x %x", e.Attributes, static_cast<unsigned long long>(e.CreationTime),
             static_cast<unsigned long long>(withAccess ? e.LastAccessTime : 0),
             static_cast<unsigned long long>(e.LastWriteTime), e.SizeHigh, e.SizeLow, e.Reserved0, e.Reserved1);
    return std::wstring(text) + L" [" + e.Name + L"] [" + e.ShortName + L"]";
}

RunResult RunWith(ListingPlan plan, const TempTree& tree, const std::function<void(SearchCriteria&)>& setup,
                  int stopAtPump = 0) {
    SetListingPlan(plan);
    Recorder rec(tree.Root());
    rec.OnPump = [&] {
        rec.Log.push_back(L".");
        if (stopAtPump && rec.Pumps == stopAtPump) rec.Engine->StopFlag = 1;
    };
    Search(tree, setup, &rec);
    SetListingPlan(ListingPlan::Shared);
    RunResult r;
    for (const auto& line : rec.Log) r.Log += line == L"." ? line : L"\n" + line;
    // Reading a folder may update its access time, and the walks read folders at
    // different moments: only a file's access time is compared.
    for (size_t i = 0; i < rec.Entries.size(); ++i)
        r.Entries.push_back(rec.Rel(rec.EntryFolders[i].c_str()) + L"|" +
                            Describe(rec.Entries[i], !rec.Entries[i].IsDirectory()));
    for (const SummaryRow& row : rec.Rows) {
        wchar_t text[300];
        swprintf(text, 300, L"%ls d%d own %llu/%llu/%llu/%llu sub %llu/%llu/%llu/%llu entry %x %llx %llx",
                 row.Folder.c_str(), row.Depth, row.Own.TotalSize, row.Own.FilesCount, row.Own.FoldersCount,
                 row.Own.HiddenCount, row.Subtree.TotalSize, row.Subtree.FilesCount, row.Subtree.FoldersCount,
                 row.Subtree.HiddenCount, row.Entry.Attributes, row.Entry.CreationTime, row.Entry.LastWriteTime);
        r.Rows.push_back(text);
    }
    return r;
}

void ExpectSameRuns(const TempTree& tree, const std::function<void(SearchCriteria&)>& setup, const std::wstring& what,
                    int stopAtPump = 0) {
    RunResult separate = RunWith(ListingPlan::Separate, tree, setup, stopAtPump);
    RunResult shared = RunWith(ListingPlan::Shared, tree, setup, stopAtPump);
    EXPECT_EQ(shared.Log, separate.Log) << what;
    EXPECT_EQ(shared.Entries, separate.Entries) << what;
    EXPECT_EQ(shared.Rows, separate.Rows) << what;
}

}  // namespace

TEST(SingleListing, SameEntriesAsListingEveryWildcard) {
    TempTree tree(CornerTree());
    const wchar_t* files[] = {L"*",          L"*.txt",      L"*.txt;*.TXT", L"*.h;*.c;*.hpp", L"*.",
                              L"a?c*",       L"*.t?t",      L"?",           L"*x*",           L"b*;*.c;*.txt",
                              L"*.txt2",     L"**",         L"*.*",         L";*.h",          L"*aa",
                              L"*.c.c;*.c", L"*?txt", L"a*?",  L"a*;*.txt;??", L"\"READ ME.md\"", L"noext;*.",  L"Sub1\\*",
                              L"*.TXT;a?b*;*.txt;*", L"*.htm", L"z.h;*;z.h"};
    const wchar_t* subfolders[] = {L"*", L"S*", L"*.d;s?b*", L"Sub*;*", L"lvl?", L"x*;deep"};
    for (const wchar_t* f : files) {
        for (const wchar_t* s : subfolders) {
            ExpectSameRuns(
                tree,
                [&](SearchCriteria& c) {
                    SetText(c.FilesWildcard, f);
                    SetText(c.SubfoldersWildcard, s);
                    c.FindFolders = 1;
                    c.UseMaxNumOfFiles = 0;
                },
                std::wstring(f) + L" / " + s);
        }
    }
}

TEST(SingleListing, SameRowsInEveryModeDepthAndStop) {
    TempTree tree(CornerTree());
    struct Variant {
        const wchar_t* files;
        const wchar_t* subfolders;
        int mode, depth, findFiles, findFolders, scan;
    } variants[] = {
        {L"*.txt;*.TXT", L"*", kModeSummary, 0, 1, 0, 1},    {L"*.h;a?c*", L"Sub*", kModeSummary, 0, 1, 1, 1},
        {L"*", L"*.d;S*", kModeSummary, 2, 1, 0, 1},         {L"*.txt", L"*", kModeStandard, 1, 1, 1, 1},
        {L"*.txt;*.h", L"S*;*", kModeStandard, 2, 1, 1, 1},   {L"*.*;?", L"*", kModeStandard, 0, 0, 1, 1},
        {L"*.c;*", L"lvl?", kModeStandard, 0, 1, 1, 0},       {L"*.txt;*.TXT", L"*", kModeDuplicateNames, 0, 1, 1, 1},
        {L"*", L"Sub*", kModeDuplicates, 0, 1, 0, 1},
    };
    for (const auto& v : variants) {
        auto setup = [&](SearchCriteria& c) {
            SetText(c.FilesWildcard, v.files);
            SetText(c.SubfoldersWildcard, v.subfolders);
            c.SearchMode = v.mode;
            c.SubFolderDepth = v.depth;
            c.FindFiles = v.findFiles;
            c.FindFolders = v.findFolders;
            c.ScanSubfolders = v.scan;
            c.DuplicateNamesMode = 1;
            c.UseMaxNumOfFiles = 0;
        };
        const std::wstring what = std::wstring(v.files) + L" / " + v.subfolders + L" mode " + std::to_wstring(v.mode);
        ExpectSameRuns(tree, setup, what);
        // Stopped at a few points: the same events up to there.
        for (int stop : {1, 7, 40, 150}) ExpectSameRuns(tree, setup, what + L" stop " + std::to_wstring(stop), stop);
    }
    // The result limit stops the run from within the entry handling.
    ExpectSameRuns(tree, [](SearchCriteria& c) {
        SetText(c.FilesWildcard, L"*.txt;*.h;*");
        c.MaxNumOfFiles = 25;
    }, L"limit");
}
