/*
 * Tests the whole settings save and load. This covers SaveSettings and LoadSettings through a
 * SettingsOwner, SaveConfigFile and LoadConfigFile for a search-only file, the recent-file list,
 * and the column and sort data of the result lists. FakeOwner stands in for the windows: it counts
 * each placement and recent-list call and returns a dialog placement the test sets. Fixture joins
 * a TempTree, a SearchOptions on the heap and that owner, with the settings path inside the tree.
 * Files the code writes are decoded with DecodeTextBytes and parsed with IniDocument, so the tests
 * can check layout, order and values.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TempTree.h"
#include "results/FileResultsList.h"
#include "results/SummaryResultsList.h"
#include "settings/IniFile.h"
#include "settings/KeyTable.h"
#include "settings/ProfileExchange.h"
#include "settings/Settings.h"

using namespace testsupport;

namespace {

// Records what the settings code asks of the windows.
class FakeOwner : public SettingsOwner {
public:
    // The two null arguments leave the owner without result lists. SettingsPath points into the
    // temporary tree, so every save in these tests stays inside it.
    explicit FakeOwner(SearchOptions& options, const std::wstring& path) : SettingsOwner(options, nullptr, nullptr) {
        SettingsPath = path;
    }
    // While false, the save writes no SearchOptionsWinPos key, as the layout test checks.
    bool dialogExists = false;
    WINDOWPLACEMENT dialog{};
    int mainApplied = 0, dialogApplied = 0, recentChanged = 0;
    // Hands the stored placement to the settings code and reports whether it counts.
    bool CaptureDialogPlacement(WINDOWPLACEMENT& wp) override {
        wp = dialog;
        return dialogExists;
    }
    void ApplyMainPlacement() override { ++mainApplied; }
    void ApplyDialogPlacement() override { ++dialogApplied; }
    void RecentConfigFilesChanged() override { ++recentChanged; }
};

struct Fixture {
    TempTree tree;
    // The owner takes a reference to *options, so options must be declared before owner: members
    // are built in declaration order.
    std::unique_ptr<SearchOptions> options = std::make_unique<SearchOptions>();
    FakeOwner owner{*options, tree.Path(L"burrowlantern.cfg")};

    std::wstring FileText(const wchar_t* name = L"burrowlantern.cfg") {
        std::string bytes = tree.Read(name);
        // Turns the raw bytes of the saved file into text for parsing, whatever encoding they use.
        return DecodeTextBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    IniDocument Parsed(const wchar_t* name = L"burrowlantern.cfg") {
        IniDocument doc;
        doc.Parse(FileText(name));
        return doc;
    }
};

std::vector<std::wstring> List(const StringList& list) {
    std::vector<std::wstring> out;
    // Copies entries from index 0 to Count() - 1. After a load, index 0 holds the oldest entry and
    // the last index the newest.
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Text(i));
    return out;
}

std::wstring Section(const std::wstring& name, const std::vector<std::wstring>& values) {
    std::wstring s = L"[" + name + L"]\r\n";
    // Builds the expected text of one history section: keys 0, 1, 2, ... in order, each line
    // ending in CR LF.
    for (size_t k = 0; k < values.size(); ++k) s += std::to_wstring(k) + L"=" + values[k] + L"\r\n";
    return s;
}

}  // namespace

TEST(SettingsFile, PathIsTheProgramPathWithCfg) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring expected = self;
    // The expected path replaces everything from the last dot of the module name with ".cfg".
    expected = expected.substr(0, expected.rfind(L'.')) + L".cfg";
    EXPECT_EQ(SettingsFilePath(), expected);
}

TEST(SettingsFile, SavedFileHasTheLayoutAndOrder) {
    Fixture f;
    f.options->MaxMRU = 3;
    // Five entries with MaxMRU 3: only the three newest are saved, the newest under key 0.
    for (const wchar_t* v : {L"A", L"B", L"C", L"D", L"E"}) f.options->History.BaseFolderMRU.Append(v);
    f.options->History.WildcardMRU.Append(L"*.txt");
    f.owner.RecentConfigFiles.Append(L"C:\\one.cfg");
    f.owner.RecentConfigFiles.Append(L"C:\\two.cfg");
    // length 44 and showCmd 3 appear in WinPos as the bytes 2C and 03, the low bytes of the first
    // and third little-endian fields of the 44-byte record.
    f.owner.MainPlacement.length = 44;
    f.owner.MainPlacement.showCmd = 3;
    SaveSettings(f.owner);

    std::string bytes = f.tree.Read(L"burrowlantern.cfg");
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    IniDocument doc = f.Parsed();
    // [General]: every key of the table in table order, then WinPos; no dialog placement
    // because the dialog was never created.
    ASSERT_GE(doc.Sections().size(), 1u);
    const auto& general = doc.Sections()[0];
    EXPECT_EQ(general.Name, L"General");
    int count = 0;
    const OptionKey* keys = OptionKeys(&count);
    // One entry for each option key, then WinPos. There is no SearchOptionsWinPos, since
    // dialogExists is false.
    ASSERT_EQ(general.Entries.size(), static_cast<size_t>(count) + 1);
    for (int i = 0; i < count; ++i) EXPECT_EQ(general.Entries[i].Key, keys[i].Name);
    EXPECT_EQ(general.Entries[count].Key, L"WinPos");
    // WinPos holds all 44 bytes of the placement as hex pairs: length, then flags, then showCmd,
    // then the zeroed points and rectangle.
    EXPECT_EQ(general.Entries[count].Value,
              L"2C 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              L"00 00 00 00 00 00 00 00 00 00 00 00");

    std::wstring text = f.FileText();
    // Each history section is written with MaxMRU keys (here 3), padded with empty values, in a
    // fixed order. RecentConfigFiles has ten keys here, the two paths first.
    std::wstring tail = text.substr(text.find(L"[BaseFolderMRU]"));
    EXPECT_EQ(tail, Section(L"BaseFolderMRU", {L"E", L"D", L"C"}) + Section(L"ExecludedFoldersMRU", {L"", L"", L""}) +
                        Section(L"FolderWildcardMRU", {L"", L"", L""}) + Section(L"WildcardMRU", {L"*.txt", L"", L""}) +
                        Section(L"FileContainsTextMRU", {L"", L"", L""}) +
                        Section(L"FileContainsBinaryMRU", {L"", L"", L""}) +
                        Section(L"ExecludeExtensions", {L"", L"", L""}) +
                        Section(L"RecentConfigFiles", {L"C:\\one.cfg", L"C:\\two.cfg", L"", L"", L"", L"", L"", L"",
                                                       L"", L""}));

    // Reading it back: the three newest, E newest; the recent list; the placement applied.
    auto other = std::make_unique<SearchOptions>();
    // A second owner over a fresh SearchOptions reads the same file, so nothing comes from the
    // writer's memory.
    FakeOwner reader(*other, f.owner.SettingsPath);
    LoadSettings(reader);
    // Loading puts key 0 last, so the list reads C, D, E, with the newest at the end.
    EXPECT_EQ(List(other->History.BaseFolderMRU), (std::vector<std::wstring>{L"C", L"D", L"E"}));
    EXPECT_EQ(List(reader.RecentConfigFiles), (std::vector<std::wstring>{L"C:\\one.cfg", L"C:\\two.cfg"}));
    EXPECT_EQ(reader.MainPlacement.showCmd, 3u);
    EXPECT_EQ(reader.mainApplied, 1);
    // The dialog placement is applied on load, although no dialog placement was saved.
    EXPECT_EQ(reader.dialogApplied, 1);
    EXPECT_EQ(other->MaxMRU, 3);
}

TEST(SettingsFile, HistoryRules) {
    Fixture f;
    f.options->History.ExecludeExtensions.Append(L"only");
    f.options->History.FileContainsTextMRU.Append(L"text");
    f.owner.dialogExists = true;
    // The ninth byte of the saved SearchOptionsWinPos must read 01: a show command of 0 is stored
    // as 1.
    f.owner.dialog.length = 44;  // show command 0 becomes 1
    SaveSettings(f.owner);
    IniDocument doc = f.Parsed();
    const auto* ext = doc.FindSection(L"ExecludeExtensions");
    ASSERT_NE(ext, nullptr);
    // The single entry goes under key 0, and the other nine keys are written empty.
    ASSERT_EQ(ext->Entries.size(), 10u);
    EXPECT_EQ(ext->Entries[0].Value, L"only");
    for (int k = 1; k < 10; ++k) EXPECT_EQ(ext->Entries[k].Value, L"") << k;
    ASSERT_NE(doc.Find(L"General", L"SearchOptionsWinPos"), nullptr);
    EXPECT_EQ(doc.Find(L"General", L"SearchOptionsWinPos")->substr(0, 26), L"2C 00 00 00 00 00 00 00 01");

    // DontSaveMRULists: every history key empty, the list in memory untouched, the
    // recent files still written.
    f.options->DontSaveMRULists = 1;
    f.owner.RecentConfigFiles.Append(L"x.cfg");
    SaveSettings(f.owner);
    doc = f.Parsed();
    EXPECT_EQ(*doc.Find(L"ExecludeExtensions", L"0"), L"");
    EXPECT_EQ(*doc.Find(L"FileContainsTextMRU", L"0"), L"");
    EXPECT_EQ(*doc.Find(L"RecentConfigFiles", L"0"), L"x.cfg");
    // Only the written file is emptied; the list in memory keeps its entry.
    EXPECT_EQ(f.options->History.ExecludeExtensions.Count(), 1);

    // MaxMRU 0: no history key is written and reading empties the lists.
    f.options->MaxMRU = 0;
    SaveSettings(f.owner);
    doc = f.Parsed();
    // Either form passes: the section may be missing, or present with no keys.
    EXPECT_TRUE(doc.FindSection(L"BaseFolderMRU") == nullptr || doc.FindSection(L"BaseFolderMRU")->Entries.empty());
    LoadSettings(f.owner);
    EXPECT_EQ(f.options->History.ExecludeExtensions.Count(), 0);
}

TEST(SettingsFile, AFilesOwnMaxMruGovernsItsHistoryKeys) {
    Fixture f;
    // MaxMRU 2 in the file limits the keys to 0 and 1, so key 2 is ignored. "01" is not read as
    // key 1, and " 0 " trims to a second 0 that loses to the first. Lines may come in any order.
    f.tree.Write(L"burrowlantern.cfg", "[General]\r\nMaxMRU=2\r\n[WildcardMRU]\r\n2=too far\r\n1=older\r\n0=newest\r\n"
                                       "01=not a key\r\n 0 = duplicate\r\n");
    LoadSettings(f.owner);
    // Key 1 is older than key 0, so "older" comes first.
    EXPECT_EQ(List(f.options->History.WildcardMRU), (std::vector<std::wstring>{L"older", L"newest"}));

    // An absurd count neither hangs the reader nor bloats the written file.
    f.tree.Write(L"burrowlantern.cfg", "[General]\r\nMaxMRU=2000000000\r\n[WildcardMRU]\r\n1999999999=oldest\r\n5=x\r\n"
                                       "0=newest\r\n");
    // The load must finish with only the three keys present, ordered from the highest key down to
    // 0.
    LoadSettings(f.owner);
    EXPECT_EQ(f.options->MaxMRU, 2000000000);
    EXPECT_EQ(List(f.options->History.WildcardMRU), (std::vector<std::wstring>{L"oldest", L"x", L"newest"}));
    SaveSettings(f.owner);
    IniDocument doc = f.Parsed();
    const auto* wild = doc.FindSection(L"WildcardMRU");
    ASSERT_NE(wild, nullptr);
    // The save writes 1024 keys while MaxMRU stays 2000000000. The three values fill keys 0 to 2,
    // newest first, so the oldest lands at index 2.
    EXPECT_EQ(wild->Entries.size(), 1024u);
    EXPECT_EQ(wild->Entries[0].Value, L"newest");
    EXPECT_EQ(wild->Entries[2].Value, L"oldest");
}

TEST(SettingsFile, WholeRecordSurvivesSaveAndLoad) {
    Fixture f;
    SearchOptions& o = *f.options;
    wcscpy(o.BaseFolder, L"\"C:\\Program Files\";D:\\\u00fcber \u4e2d");
    wcscpy(o.FilesWildcard, L"*.txt;*.\u0434\u043e\u043a");
    wcscpy(o.FileContainsText, L"  \"quoted\" text  ");
    o.SearchMode = 4;
    o.FileSizeAtMost = -1;
    o.MaxNumOfFiles = 123;
    o.ShowGridLines = 1;
    o.NewWildcardMode = 1;  // a record read from any file has it; 0 would migrate on reading
    // The time is rounded down to a whole second, since the text form keeps seconds only. The
    // check below also divides by 10000000, the FILETIME ticks per second.
    o.FileTimeModified1 = 0x01D0000000000000ULL / 10000000ULL * 10000000ULL;
    SaveSettings(f.owner);

    auto other = std::make_unique<SearchOptions>();
    FakeOwner reader(*other, f.owner.SettingsPath);
    LoadSettings(reader);
    int count = 0;
    const OptionKey* keys = OptionKeys(&count);
    for (int i = 0; i < count; ++i) {
        const OptionKey& k = keys[i];
        // The key table gives each field's kind and a pointer to its member: a wchar_t array for
        // text, a time for times, and an int for every other kind. So one loop compares the whole
        // record.
        switch (k.Op) {
            case KeyOp::Text: EXPECT_STREQ((*other).*(k.Text), o.*(k.Text)) << Narrow(k.Name); break;
            case KeyOp::Time: EXPECT_EQ(((*other).*(k.Time)) / 10000000, (o.*(k.Time)) / 10000000) << Narrow(k.Name); break;
            default: EXPECT_EQ((*other).*(k.Int), o.*(k.Int)) << Narrow(k.Name); break;
        }
    }
}

TEST(SettingsFile, BadFilesGiveTheValuesTheyCanAndNeverCrash) {
    std::string garbage;
    uint32_t seed = 99;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        garbage += static_cast<char>(seed >> 24);
    }
    // Cutting 12 characters from this text removes "card=*.log\r\n". The truncated file ends in
    // "FilesWild", a key line without '=', so the wildcard keeps its default.
    const std::string general = "[General]\r\nSearchMode=4\r\nMaxNumOfFiles=55\r\nFilesWildcard=*.log\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        int searchMode, maxNum;
        const wchar_t* wildcard;
    } cases[] = {
        {"missing file", "", 1, 10000, L"*"},
        {"empty file", std::string(), 1, 10000, L"*"},
        {"truncated", general.substr(0, general.size() - 12), 4, 55, L"*"},
        {"binary garbage", garbage, 1, 10000, L"*"},
        {"UTF-16 with BOM", Utf16Bytes(Widen(general), true), 4, 55, L"*.log"},
        {"UTF-16 without BOM", Utf16Bytes(Widen(general), false), 4, 55, L"*.log"},
        {"absurd numbers", "[General]\r\nSearchMode=-99999999999999\r\nMaxNumOfFiles=4294967297\r\nFilesWildcard=*.log",
         static_cast<int>(static_cast<uint32_t>(0) - static_cast<uint32_t>(99999999999999ULL & 0xFFFFFFFF)), 1,
         L"*.log"},
        {"overlong values", "[General]\r\nFilesWildcard=" + std::string(100000, 'w') + "\r\nSearchMode=4\r\nMaxNumOfFiles=55",
         4, 55, nullptr},
        {"duplicates", "[general]\r\nsearchmode=4\r\nSEARCHMODE=2\r\n[General]\r\nMaxNumOfFiles=9\r\n[GENERAL]\r\n"
                       "MaxNumOfFiles=55\r\nFilesWildcard=*.log\r\n", 4, 10000, L"*"},
    };
    // Each case gets a fresh Fixture, so no value carries over from one file to the next. The
    // defaults are SearchMode 1, MaxNumOfFiles 10000 and wildcard "*".
    for (const Case& c : cases) {
        Fixture f;
        // The missing-file case writes nothing, while the empty-file case writes zero bytes, so
        // the two cases differ.
        if (std::string(c.what) != "missing file") f.tree.Write(L"burrowlantern.cfg", c.bytes);
        LoadSettings(f.owner);
        EXPECT_EQ(f.options->SearchMode, c.searchMode) << c.what;
        EXPECT_EQ(f.options->MaxNumOfFiles, c.maxNum) << c.what;
        if (c.wildcard) EXPECT_STREQ(f.options->FilesWildcard, c.wildcard) << c.what;
        else EXPECT_EQ(std::wstring(f.options->FilesWildcard), std::wstring(kTextMaxChars, L'w')) << c.what;
        EXPECT_EQ(f.options->FileSizeAtMost, 1000) << c.what;  // absent: the read default
        EXPECT_EQ(f.owner.RecentConfigFiles.Count(), 0) << c.what;
    }
}

TEST(SettingsFile, ASaveThatCannotWriteKeepsTheOldFile) {
    Fixture f;
    // The settings path names a folder: the new file cannot take its place.
    f.tree.Write(L"taken.cfg\\inside.txt", "x");
    // The path names a folder that already holds a file, so the save cannot replace it. That file
    // must survive.
    f.owner.SettingsPath = f.tree.Path(L"taken.cfg");
    SaveSettings(f.owner);
    EXPECT_EQ(f.tree.Read(L"taken.cfg\\inside.txt"), "x");

    // With "/nosaveload" nothing is read and nothing is written.
    f.owner.SettingsPath = f.tree.Path(L"burrowlantern.cfg");
    f.tree.Write(L"burrowlantern.cfg", "[General]\r\nSearchMode=3\r\n");
    f.owner.NoSaveLoad = true;
    LoadSettings(f.owner);
    // SearchMode stays 1 from the fresh SearchOptions, not 3 from the file.
    EXPECT_EQ(f.options->SearchMode, 1);
    SaveSettings(f.owner);
    // The file keeps its exact bytes, still ANSI with no byte-order mark, so no save took place.
    EXPECT_EQ(f.tree.Read(L"burrowlantern.cfg"), "[General]\r\nSearchMode=3\r\n");
}

TEST(ConfigFile, SavesAndLoadsTheSearchPartOnly) {
    Fixture f;
    SearchOptions& o = *f.options;
    wcscpy(o.BaseFolder, L"C:\\base");
    o.SearchMode = 2;
    o.MarkDuplicateFiles = 0;
    o.History.BaseFolderMRU.Append(L"history");
    f.owner.MainPlacement.showCmd = 3;
    std::wstring path = f.tree.Path(L"saved.cfg");
    // Writes only the [General] search keys to the given path, and adds that path to the owner's
    // recent list.
    SaveConfigFile(f.owner, path.c_str());
    IniDocument doc = f.Parsed(L"saved.cfg");
    ASSERT_EQ(doc.Sections().size(), 1u);  // no history, placement or recent sections
    EXPECT_EQ(doc.Find(L"General", L"WinPos"), nullptr);
    EXPECT_EQ(*doc.Find(L"General", L"BaseFolder"), L"C:\\base");
    EXPECT_EQ(List(f.owner.RecentConfigFiles), (std::vector<std::wstring>{path}));

    auto other = std::make_unique<SearchOptions>();
    FakeOwner reader(*other, f.tree.Path(L"unused.cfg"));
    other->History.BaseFolderMRU.Append(L"mine");
    // Loading a configuration file leaves the reader's history and placement alone, and adds the
    // path to its recent list.
    LoadConfigFile(reader, path.c_str());
    EXPECT_STREQ(other->BaseFolder, L"C:\\base");
    EXPECT_EQ(other->SearchMode, 2);
    EXPECT_EQ(other->MarkDuplicateFiles, 0);
    EXPECT_EQ(List(other->History.BaseFolderMRU), (std::vector<std::wstring>{L"mine"}));
    EXPECT_EQ(reader.MainPlacement.showCmd, 0u);
    EXPECT_EQ(List(reader.RecentConfigFiles), (std::vector<std::wstring>{path}));

    // A configuration file that is gone: every key to its default, the recent list alone.
    other->SearchMode = 3;
    other->MarkDuplicateFiles = 0;
    std::wstring stale = f.tree.Path(L"gone.cfg");
    // A missing file sets each key to its default instead of keeping the old values: SearchMode
    // goes from 3 back to 1, and MarkDuplicateFiles from 0 back to 1. The stale path is not added
    // to the recent list.
    LoadConfigFile(reader, stale.c_str());
    EXPECT_EQ(other->SearchMode, 1);
    EXPECT_EQ(other->MarkDuplicateFiles, 1);
    EXPECT_STREQ(other->BaseFolder, L"");
    EXPECT_EQ(List(reader.RecentConfigFiles), (std::vector<std::wstring>{path}));
}

TEST(ConfigFile, RecentListKeepsTenNewestIgnoringCase) {
    Fixture f;
    // Eleven paths, f0 to f10: f0, the oldest, is dropped. The list holds ten, with the newest
    // last.
    for (int i = 0; i < 11; ++i) AddRecentConfigFile(f.owner, (L"C:\\f" + std::to_wstring(i) + L".cfg").c_str());
    std::vector<std::wstring> list = List(f.owner.RecentConfigFiles);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), L"C:\\f1.cfg");
    EXPECT_EQ(list.back(), L"C:\\f10.cfg");
    // A path equal without regard to case replaces its old entry and moves to the end in its new
    // spelling. f1 stays first, since the count stays at ten.
    AddRecentConfigFile(f.owner, L"c:\\F3.CFG");
    list = List(f.owner.RecentConfigFiles);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.back(), L"c:\\F3.CFG");
    EXPECT_EQ(std::count(list.begin(), list.end(), L"C:\\f3.cfg"), 0);
    EXPECT_EQ(list.front(), L"C:\\f1.cfg");
    // One change notice per call: eleven adds and the re-add.
    EXPECT_EQ(f.owner.recentChanged, 12);
}

TEST(SettingsFile, ListColumnsAndSortKeysFollowThePlacements) {
    TempTree tree;
    auto options = std::make_unique<SearchOptions>();
    auto files = std::make_unique<FileResultsList>();
    auto summary = std::make_unique<SummaryResultsList>();
    files->Construct(nullptr, 0);
    summary->Construct(nullptr, 0);
    // This owner has real result lists, so the save also writes their column and sort keys.
    SettingsOwner owner(*options, files.get(), summary.get());
    owner.SettingsPath = tree.Path(L"s.cfg");
    // A width of 0 and a position of 0x0102 are values a default list would not hold, so reading
    // them back proves they were stored.
    files->ColumnWidths()[1] = 0;
    files->ColumnPositions()[2] = 0x0102;
    files->SetPrimaryKey(4099);
    summary->SetPrimaryKey(5);
    SaveSettings(owner);

    std::string bytes = tree.Read(L"s.cfg");
    std::wstring text = DecodeTextBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    size_t at = text.find(L"\r\nWinPos=");
    ASSERT_NE(at, std::wstring::npos);
    size_t next = text.find(L"\r\n", at + 2);
    // Columns is the line right after WinPos.
    EXPECT_EQ(text.substr(next, 27), L"\r\nColumns=64 00 00 00 00 00");
    std::wstring rest = text.substr(text.find(L"\r\nSort="));
    rest = rest.substr(0, rest.find(L"[BaseFolderMRU]"));
    // Sort comes before SummaryColumns, and SummarySort is the last line before the history
    // sections.
    EXPECT_EQ(rest.substr(0, 28), L"\r\nSort=4099\r\nSummaryColumns=");
    EXPECT_EQ(rest.substr(rest.find(L"\r\nSummarySort=")), L"\r\nSummarySort=5\r\n");
    // The position 0x0102 appears as the little-endian pair 02 01.
    EXPECT_NE(text.find(L" 64 00 02 01 "), std::wstring::npos);

    auto files2 = std::make_unique<FileResultsList>();
    files2->Construct(nullptr, 0);
    // The reader has no summary list. Loading must still restore the file list's sort key, width
    // and position.
    SettingsOwner reader(*options, files2.get(), nullptr);
    reader.SettingsPath = owner.SettingsPath;
    LoadSettings(reader);
    EXPECT_EQ(files2->PrimaryKey(), 4099);
    EXPECT_EQ(files2->ColumnWidths()[1], 0);
    EXPECT_EQ(files2->ColumnPositions()[2], 0x0102);
}
