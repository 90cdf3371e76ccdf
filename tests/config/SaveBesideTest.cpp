// Saving a file beside its name: which names are temporary files of a save, and what a
// later save removes of those that killed saves left behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "TempTree.h"
#include "settings/IniFile.h"
#include "settings/SaveBeside.h"

using namespace testsupport;

namespace {

int64_t HoursAgo(int hours) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const int64_t ticks = (static_cast<int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return ticks - hours * 36000000000ll;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

TEST(SaveBeside, TemporaryNamesOfAFile) {
    const struct {
        const wchar_t* name;
        bool temporary;
    } cases[] = {
        {L"app.cfg.0123abcd.tmp", true},
        {L"APP.CFG.0123abcd.tmp", true},  // the file's own name in any case, as the system finds it
        {L"app.cfg.0123ABCD.tmp", false},  // saves write lower-case digits
        {L"app.cfg.0123abc.tmp", false},
        {L"app.cfg.0123abcde.tmp", false},
        {L"app.cfg.0123abcg.tmp", false},
        {L"app.cfg.backup.tmp", false},
        {L"app.cfg.0123abcd.tmp.keep", false},
        {L"app.cfg.0123abcd.TMP", false},
        {L"app.cfg0123abcd.tmp", false},
        {L"xapp.cfg.0123abcd.tmp", false},
        {L"pp.cfg.0123abcd.tmp", false},
        {L"app.cfg", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNameBeside(c.name, L"app.cfg"), c.temporary) << Narrow(c.name);
}

TEST(SaveBeside, ASaveRemovesOnlyTheStaleTemporaryFilesOfItsFile) {
    const int64_t old = HoursAgo(2);
    TempTree tree({
        {L"burrowlantern.cfg", "[General]\r\n"},
        {L"burrowlantern.cfg.0badc0de.tmp", "killed", 0, old},  // stale: goes
        {L"BURROWLANTERN.CFG.0000beef.tmp", "killed", 0, old},  // stale too
        {L"burrowlantern.cfg.00000001.tmp", "in progress", 0, 0},  // written just now: stays
        {L"burrowlantern.cfg.00000002.tmp", "held", 0, old},  // open in a process: stays
        {L"burrowlantern.cfg.backup.tmp", "a user's", 0, old},
        {L"burrowlantern.cfg.ABCDEF12.tmp", "a user's", 0, old},
        {L"burrowlantern.cfg.1234567.tmp", "a user's", 0, old},
        {L"other.cfg.0badc0de.tmp", "another file's", 0, old},
        {L"burrowlantern.cfg.12345678.tmp\\"},  // a folder
    });
    FileHandle held(CreateFileW(tree.Path(L"burrowlantern.cfg.00000002.tmp").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    const bool saved = ReplaceFileContents(tree.Path(L"burrowlantern.cfg").c_str(), "new", 3);
    held.reset();
    ASSERT_TRUE(saved);
    EXPECT_EQ(tree.Read(L"burrowlantern.cfg"), "new");
    EXPECT_FALSE(Exists(tree.Path(L"burrowlantern.cfg.0badc0de.tmp")));
    EXPECT_FALSE(Exists(tree.Path(L"BURROWLANTERN.CFG.0000beef.tmp")));
    for (const wchar_t* kept : {L"burrowlantern.cfg.00000001.tmp", L"burrowlantern.cfg.00000002.tmp",
                                L"burrowlantern.cfg.backup.tmp", L"burrowlantern.cfg.ABCDEF12.tmp",
                                L"burrowlantern.cfg.1234567.tmp", L"other.cfg.0badc0de.tmp",
                                L"burrowlantern.cfg.12345678.tmp"})
        EXPECT_TRUE(Exists(tree.Path(kept))) << Narrow(kept);
    // Nothing else beside it: the save's own temporary file took the file's place.
    int files = 0;
    WIN32_FIND_DATAW found;
    FindHandle find(FindFirstFileW(tree.Path(L"*").c_str(), &found));
    ASSERT_TRUE(find);
    do {
        if (found.cFileName[0] != L'.') ++files;
    } while (FindNextFileW(find.get(), &found));
    EXPECT_EQ(files, 8);
}

TEST(SaveBeside, TheFullPathOfALongName) {
    TempTree tree;
    const std::wstring shortPath = tree.Path(L"a.csv");
    EXPECT_EQ(FullPathBeside(shortPath.c_str()), shortPath);
    // A name beside this one would pass MAX_PATH: the extended form, which the file
    // functions take at any length.
    const std::wstring longPath = tree.Path(std::wstring(MAX_PATH - tree.Root().size() - 8, L'n'));
    EXPECT_EQ(FullPathBeside(longPath.c_str()), L"\\\\?\\" + longPath);
    std::wstring temp;
    FileHandle h = CreateFileBeside(FullPathBeside(longPath.c_str()), 0, temp);
    ASSERT_TRUE(h);
    h.reset();
    EXPECT_TRUE(MoveBesideOver(temp, FullPathBeside(longPath.c_str())));
    EXPECT_TRUE(Exists(L"\\\\?\\" + longPath));
    DeleteFileW((L"\\\\?\\" + longPath).c_str());
}
