// Content searches over entries that a plain path misreads and over Unix devices and FIFOs:
// every search finishes, and every file is searched as itself.
#include <algorithm>
#include <set>

#include "ContentFixture.h"
#include "OddTree.h"

using namespace testsupport;

namespace {

// Records each found entry relative to the data folder, along with its match position.
class Found : public TestCallbacks {
public:
    explicit Found(const std::wstring& data) : data_(data) {}
    std::set<std::wstring> Names;
    std::vector<int64_t> Positions;
    void AddEntry(const FoundEntry& e) override {
        std::wstring path = std::wstring(e.Folder) + L"\\" + e.Name;
        // Drops the data folder and its backslash: folder "root\sub" and name "zero" under data
        // "root" give "sub\zero".
        Names.insert(path.substr(data_.size() + 1));
        // -1 marks an entry found without a match, which fails the position check on a "contains"
        // run.
        Positions.push_back(e.Match ? e.Match->Position : -1);
    }

private:
    std::wstring data_;
};

// The brackets make trailing dots and spaces in names visible.
std::string Show(const std::set<std::wstring>& names) {
    std::string out;
    for (const auto& n : names) out += " [" + Narrow(n) + "]";
    return out;
}

}  // namespace

TEST(OddEntries, ContentSearchesReadEachFileAsItself) {
    OddEntries odd;
    if (!odd.Made) GTEST_SKIP() << "this file system cannot hold the names, or a hard link";
    std::set<std::wstring> all = {L"report.txt",    L"report.txt.",    L"report.txt ",   L"copy.txt",
                                  L"aux.txt",       L"nul.txt",        L"con.txt",       L"com1.txt",
                                  L"lpt1.txt",      L"sub\\twice.txt", L"sub\\zero",     L"sub\\fifo",
                                  L"sub\\copy.txt", L"hard.txt",       L"sub\\hard.txt"};
    // The Unix device and FIFO at the top level exist only when the tree could make them.
    if (odd.UnixEntries) all.insert({L"zero", L"fifo"});
    // Works because std::set keeps both ranges sorted, as set_difference needs; it gives the
    // expected names for "doesn't contain".
    auto allBut = [&](std::set<std::wstring> found) {
        std::set<std::wstring> rest;
        std::set_difference(all.begin(), all.end(), found.begin(), found.end(), std::inserter(rest, rest.end()));
        return rest;
    };

    struct Case {
        int Mode;
        const wchar_t* Value;
        int Streams;
        std::set<std::wstring> Contains;
    } cases[] = {
        {kContainsText, L"bravo", 1, {L"report.txt.", L"copy.txt"}},
        {kContainsText, L"alpha", 1, {L"report.txt"}},
        {kContainsText, L"charl", 1, {L"report.txt "}},
        {kContainsText, L"delta", 1, {L"aux.txt", L"nul.txt"}},
        {kContainsText, L"echo1", 1, {L"con.txt"}},
        {kContainsText, L"foxtr", 1, {L"com1.txt", L"lpt1.txt"}},
        {kContainsText, L"bravo", 2, {L"report.txt.", L"copy.txt"}},  // with every stream listed
        {kContainsBinary, L"64 65 6C 74 61", 1, {L"aux.txt", L"nul.txt"}},
        {kContainsWildcard, L"b?av*", 1, {L"report.txt.", L"copy.txt"}},
        {kContainsWildcard, L"fox", 1, {L"com1.txt", L"lpt1.txt"}},
    };
    for (const Case& c : cases) {
        // Each case runs as "contains" (1) and as "doesn't contain" (2).
        for (int flag : {1, 2}) {
            SCOPED_TRACE(Narrow(c.Value) + " mode " + std::to_string(c.Mode) + " flag " + std::to_string(flag) +
                         " streams " + std::to_string(c.Streams));
            Found found(odd.Data());
            // A fresh engine and collector for each run, so names from one run never carry into
            // the next.
            SearchEngine engine(found);
            SearchCriteria& k = engine.Criteria;
            wcscpy(k.BaseFolder, odd.Data().c_str());
            k.FileContains = c.Mode;
            wcscpy(k.FileContainsText, c.Value);
            k.FileContainsFlag = flag;
            k.FileContainsStreamsMode = c.Streams;
            engine.Run();
            // With flag 2, every other entry is expected, including devices, FIFOs and the
            // lookalike names.
            std::set<std::wstring> expected = flag == 1 ? c.Contains : allBut(c.Contains);
            EXPECT_EQ(found.Names, expected) << "got" << Show(found.Names) << "\nwant" << Show(expected);
            if (flag == 1) {
                for (int64_t p : found.Positions) EXPECT_EQ(p, 0);  // each file holds only its value
            }
        }
    }
}

TEST_F(ContentTest, DevicesAndFifosAreNeverRead) {
    // Opened without a listed size, as a stream or a test does: the open of a FIFO does
    // not wait for a writer, and neither a device nor a FIFO is read.
    OddTree odd;
    if (!odd.AddUnixLink(L"zero", "/dev/zero") || !odd.AddUnixLink(L"null.txt", "/dev/null") ||
        !odd.AddFifo(L"fifo"))
        GTEST_SKIP() << "no Unix devices or FIFOs on this system";
    // ContentFilter is called directly on each path, outside a search run.
    for (int mode : {kContainsText, kContainsWildcard}) {
        for (const wchar_t* name : {L"zero", L"null.txt", L"fifo"}) {
            SCOPED_TRACE(Narrow(name));
            // Flag 1 must fail, because an entry that is never read holds nothing.
            Use({mode, L"x", 1});
            EXPECT_FALSE(engine.ContentFilter(odd.Path(name).c_str()));
            // Flag 2 must pass for the same reason: an unread entry counts as not containing the
            // value.
            Use({mode, L"x", 2});
            EXPECT_TRUE(engine.ContentFilter(odd.Path(name).c_str()));
        }
    }
}
