// The content search inside a whole search run: which entries come out, with what match.
#include <map>

#include "ContentFixture.h"

namespace {

struct Found {
    bool hasMatch;
    int64_t position;
    uint64_t sizeOnDisk;
};

class Collector : public TestCallbacks {
public:
    std::map<std::wstring, Found> Entries;
    void AddEntry(const FoundEntry& entry) override {
        Entries[entry.Name] = {entry.Match != nullptr, entry.Match ? entry.Match->Position : -1, entry.SizeOnDisk};
    }
};

}  // namespace

TEST(ContentRun, MatchesAttachedToTheEntriesThatFoundThem) {
    testsupport::TempTree tree({{L"a.txt", "xx needle"},
                                {L"b.txt", "nothing"},
                                {L"sub\\c.txt", std::string(9000, '.') + "NEEDLE"},
                                {L"sub\\d.docx", "plain needle text"},
                                {L"sub\\inner\\"}});
    Collector callbacks;
    SearchEngine engine(callbacks);
    SearchCriteria& c = engine.Criteria;
    wcscpy(c.BaseFolder, tree.Root().c_str());
    c.FindFolders = 1;
    c.FileContains = kContainsText;
    wcscpy(c.FileContainsText, L"needle");

    engine.Run();
    ASSERT_EQ(callbacks.Entries.size(), 3u);
    EXPECT_TRUE(callbacks.Entries[L"a.txt"].hasMatch);
    EXPECT_EQ(callbacks.Entries[L"a.txt"].position, 3);
    EXPECT_EQ(callbacks.Entries[L"c.txt"].position, 9000);
    EXPECT_EQ(callbacks.Entries[L"d.docx"].position, 6);  // not a package: its bytes
    // Sizes on disk come rounded to the volume's clusters (4,096 bytes here).
    EXPECT_EQ(callbacks.Entries[L"a.txt"].sizeOnDisk, 4096u);
    EXPECT_EQ(callbacks.Entries[L"c.txt"].sizeOnDisk, 12288u);

    // "Doesn't contain": the other files and the folders, which cannot be opened, and no
    // match on any of them.
    callbacks.Entries.clear();
    c.FileContainsFlag = 2;
    engine.Run();
    ASSERT_EQ(callbacks.Entries.size(), 3u);
    for (const wchar_t* name : {L"b.txt", L"sub", L"inner"}) {
        ASSERT_EQ(callbacks.Entries.count(name), 1u) << testsupport::Narrow(name);
        EXPECT_FALSE(callbacks.Entries[name].hasMatch);
    }

    // And mode with values far apart in one file.
    callbacks.Entries.clear();
    c.FileContainsFlag = 1;
    c.FileContainsMultiValues = 1;
    c.FileContainsMultiValuesAndOr = 2;
    wcscpy(c.FileContainsText, L"xx, needle");
    engine.Run();
    ASSERT_EQ(callbacks.Entries.size(), 1u);
    EXPECT_EQ(callbacks.Entries.count(L"a.txt"), 1u);
}
