/*
 * Checks that `TempTree` writes file contents byte for byte, including embedded NULs, and creates
 * a folder from an entry ending in a backslash.
 */
#include <gtest/gtest.h>

#include "TempTree.h"

using namespace testsupport;

TEST(TempTree, BuildsFilesAndFolders) {
    TempTree tree({{L"a.txt", "abc"}, {L"sub\\", ""}, {L"sub\\b.bin", std::string("\0\1", 2)}});
    EXPECT_EQ(tree.Read(L"a.txt"), "abc");
    EXPECT_EQ(tree.Read(L"sub\\b.bin"), std::string("\0\1", 2));
    EXPECT_NE(GetFileAttributesW(tree.Path(L"sub").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}
