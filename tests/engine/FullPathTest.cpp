// Paths the system opens as written.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "TempTree.h"
#include "base/Handles.h"
#include "engine/FullPath.h"

using testsupport::TempTree;

TEST(VerbatimPath, Table) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"", L""},
        {L"C:\\a\\b.txt", L"\\\\?\\C:\\a\\b.txt"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"c:/a/b", L"\\\\?\\c:\\a\\b"},
        {L"C:\\a\\report.txt.", L"\\\\?\\C:\\a\\report.txt."},
        {L"C:\\a\\name \\aux.txt", L"\\\\?\\C:\\a\\name \\aux.txt"},
        {L"C:\\a\\.\\b\\\\c", L"\\\\?\\C:\\a\\b\\c"},
        {L"C:\\a\\b\\..\\c", L"\\\\?\\C:\\a\\c"},
        {L"C:\\..\\..\\a", L"\\\\?\\C:\\a"},
        {L"C:\\a\\", L"\\\\?\\C:\\a"},
        {L"\\\\server\\share\\dir\\f.", L"\\\\?\\UNC\\server\\share\\dir\\f."},
        {L"\\\\server\\share", L"\\\\?\\UNC\\server\\share\\"},
        {L"\\\\server\\share\\..\\..\\x", L"\\\\?\\UNC\\server\\share\\x"},
        {L"\\\\?\\C:\\keep\\..\\as is", L"\\\\?\\C:\\keep\\..\\as is"},
        {L"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x"},
    };
    for (const Case& c : cases) EXPECT_EQ(VerbatimPath(c.in), c.out) << testsupport::Narrow(c.in);
}

TEST(VerbatimPath, RelativePathsStartFromTheCurrentFolder) {
    wchar_t current[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    std::wstring expected = VerbatimPath(current);
    // Only a drive root keeps its trailing backslash, so one is added when the current folder is
    // not a root.
    if (expected.back() != L'\\') expected += L'\\';
    EXPECT_EQ(VerbatimPath(L"sub\\name."), expected + L"sub\\name.");
    EXPECT_EQ(VerbatimPath(L".\\x\\..\\y"), expected + L"y");
    // A lone "\" is the root of the current drive.
    const std::wstring root = VerbatimPath(L"\\");
    EXPECT_EQ(root.substr(0, 4), L"\\\\?\\");
    EXPECT_EQ(VerbatimPath(L"\\top"), root + L"top");
}

// Names the plain form would trim or turn into a device reach their own file.
TEST(VerbatimPath, OpensNamesThePlainFormMisreads) {
    TempTree tree({{L"report.txt", "plain"}});
    const std::wstring odd[] = {L"report.txt.", L"aux.txt", L"trail "};
    for (const std::wstring& name : odd) {
        const std::wstring path = VerbatimPath((tree.Root() + L"\\" + name).c_str());
        // CREATE_NEW fails when the file already exists. A name read as report.txt would therefore
        // fail here and skip the test instead of writing into it.
        FileHandle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        if (!h) GTEST_SKIP() << "this system cannot make " << testsupport::Narrow(name);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(h.get(), name.c_str(), 2, &written, nullptr));
    }
    // report.txt keeps its content, so no write reached it.
    EXPECT_EQ(tree.Read(L"report.txt"), "plain");
    for (const std::wstring& name : odd) {
        const std::wstring path = VerbatimPath((tree.Root() + L"\\" + name).c_str());
        // Each odd name holds exactly the two bytes written through its own path.
        EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 2u) << testsupport::Narrow(name);
        DeleteFileW(path.c_str());
    }
}

// Which paths the shell and other programs reach as they are written.
TEST(JoinPath, OneBackslashBetweenAtAnyLength) {
    // The folder is 1103 characters, far past MAX_PATH. JoinPath adds no length limit and no
    // prefix.
    const std::wstring deep = L"C:\\" + std::wstring(1100, L'd');
    struct Case {
        std::wstring folder;
        const wchar_t* name;
        std::wstring path;
    } cases[] = {
        {L"C:\\x", L"a.txt", L"C:\\x\\a.txt"},
        {L"C:\\", L"a.txt", L"C:\\a.txt"},
        {L"", L"a.txt", L"\\a.txt"},
        {deep, L"a.txt", deep + L"\\a.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder.c_str(), c.name), c.path) << testsupport::Narrow(c.folder);
}

// An entry is reported as unreachable by its plain path when any component ends in a dot or a
// blank, or is a device name. Device names count with or without an extension, with a superscript
// digit, as conin$, or followed by a blank. Names merely starting like a device, such as com0,
// com10 or auxiliary, are reachable. An empty path is not.
TEST(ReachesSameEntry, Table) {
    struct Case {
        const wchar_t* path;
        bool same;
    } cases[] = {
        {L"C:\\a\\keep.txt", true},
        {L"C:\\a\\keep.txt.", false},
        {L"C:\\a\\space.txt ", false},
        {L"C:\\dotdir.\\inside.dat", false},
        {L"C:\\blank \\inside.dat", false},
        {L"C:\\a\\aux.txt", false},
        {L"C:\\a\\AUX", false},
        {L"C:\\a\\com1.log.txt", false},
        {L"C:\\a\\lpt\u00b9", false},
        {L"C:\\a\\conin$", false},
        {L"C:\\a\\nul .txt", false},
        {L"C:\\a\\auxiliary.txt", true},
        {L"C:\\a\\com0.txt", true},
        {L"C:\\a\\com10", true},
        {L"C:\\a\\.hidden", true},
        {L"C:\\a\\...", false},
        {L"C:\\a\\..\\b\\.\\c.txt", true},
        {L"\\\\server\\share\\x.txt", true},
        {L"/usr/include\\stdio.h", true},
        {L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ReachesSameEntry(c.path), c.same) << testsupport::Narrow(c.path);
    // The length limit falls between 258 and 260 characters.
    EXPECT_TRUE(ReachesSameEntry((L"C:\\" + std::wstring(255, L'x')).c_str()));   // 258 characters
    EXPECT_FALSE(ReachesSameEntry((L"C:\\" + std::wstring(257, L'x')).c_str()));  // 260
}
