// The Search Options dialog's rules without a window: history and drive entries, a
// browsed folder joining a list, numbers typed into an edit, and the missing folders.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "settings/SearchOptions.h"
#include "ui/SearchOptionsRules.h"

using Texts = std::vector<std::wstring>;

// By default the result is capped at ten entries, newest first: from twelve entries, entry12 down
// to entry3. The second argument sets a smaller cap.
TEST(SearchOptionsRules, HistoryIsOfferedNewestFirstAndAtMostTen) {
    StringList history;
    EXPECT_TRUE(HistoryNewestFirst(history).empty());
    for (int i = 1; i <= 12; ++i) history.Append((L"entry" + std::to_wstring(i)).c_str());
    Texts offered = HistoryNewestFirst(history);
    ASSERT_EQ(offered.size(), 10u);
    EXPECT_EQ(offered.front(), L"entry12");
    EXPECT_EQ(offered.back(), L"entry3");
    EXPECT_EQ(HistoryNewestFirst(history, 2), (Texts{L"entry12", L"entry11"}));
}

// A " " separator comes first only when there is history. Every drive root is listed. A joined " ;
// " entry is added only when two or more drives have the second field true.
TEST(SearchOptionsRules, DriveEntriesFollowTheHistory) {
    const struct {
        const char* name;
        bool history;
        std::vector<DriveRoot> drives;
        Texts entries;
    } cases[] = {
        {"no drives", false, {}, {}},
        {"separator only after history", true, {{L'C', true}}, {L" ", L"C:\\"}},
        {"one fixed disk: no joined entry", false, {{L'C', true}, {L'E', false}}, {L"C:\\", L"E:\\"}},
        {"fixed disks joined", false,
         {{L'C', true}, {L'D', false}, {L'F', true}, {L'Z', true}},
         {L"C:\\", L"D:\\", L"F:\\", L"Z:\\", L"C:\\ ; F:\\ ; Z:\\"}},
    };
    for (const auto& c : cases) EXPECT_EQ(DriveEntries(c.history, c.drives), c.entries) << c.name;
}

// This checks only the letter range, so it holds whatever drives the machine has.
TEST(SearchOptionsRules, PresentDrivesAreCToZ) {
    for (const DriveRoot& drive : PresentDrives()) {
        EXPECT_GE(drive.Letter, L'C');
        EXPECT_LE(drive.Letter, L'Z');
    }
}

// Outer blanks and a trailing semicolon are trimmed before "; " and the quoted folder are added.
// An empty or blank list gets only a leading space.
TEST(SearchOptionsRules, ABrowsedFolderIsAppendedQuotedAfterASemicolon) {
    const struct {
        const wchar_t* before;
        const wchar_t* after;
    } cases[] = {
        {L"", L" \"C:\\new\""},
        {L"   ", L" \"C:\\new\""},
        {L"C:\\a", L"C:\\a; \"C:\\new\""},
        {L"  C:\\a;  ", L"C:\\a; \"C:\\new\""},
        {L"\"C:\\a b\", D:\\c", L"\"C:\\a b\", D:\\c; \"C:\\new\""},
    };
    for (const auto& c : cases) {
        OptionText text;
        wcscpy(text, c.before);
        EXPECT_TRUE(AppendQuotedFolder(text, kTextCapacity, L"C:\\new")) << c.before;
        EXPECT_STREQ(text, c.after) << c.before;
    }
}

TEST(SearchOptionsRules, ABrowsedFolderThatDoesNotFitWholeIsNotAppendedAtAll) {
    const std::wstring folder = L"C:\\" + std::wstring(200, L'f');
    // " \"" + folder + "\"" plus the ";" is folder.size() + 4 characters; the text must stay
    // below 4,095 characters.
    for (size_t room : {folder.size() + 3, folder.size() + 4, folder.size() + 5}) {
        // Here the folder is 203 characters and the append costs 207. With room 206, 207 and 208
        // the list is 3888, 3887 and 3886 characters. Only the first gives 4095 and fails; 4094
        // still fits.
        std::wstring list(4094 - room, L'x');
        OptionText text;
        wcscpy(text, list.c_str());
        bool fits = list.size() + folder.size() + 4 <= 4094;
        EXPECT_EQ(AppendQuotedFolder(text, kTextCapacity, folder.c_str()), fits) << room;
        if (fits) {
            EXPECT_EQ(std::wstring(text), list + L"; \"" + folder + L"\"");
        } else {
            // On failure the buffer keeps its old text, with no part of the folder added.
            EXPECT_EQ(std::wstring(text), list) << "changed although it did not fit";
        }
    }
}

// Entries split on ";" or "," outside quotes and come back trimmed and unquoted. A quoted "D:\b;c"
// stays whole, and a 403-character entry is cut to 259.
TEST(SearchOptionsRules, TheBrowserStartsAtTheLastFolderOfTheList) {
    EXPECT_EQ(LastListEntry(L""), L"");
    EXPECT_EQ(LastListEntry(L"C:\\a; D:\\b ,E:\\c "), L"E:\\c");
    EXPECT_EQ(LastListEntry(L"C:\\a; \"D:\\b;c\""), L"D:\\b;c");
    EXPECT_EQ(LastListEntry((L"C:\\" + std::wstring(400, L'x')).c_str()).size(), 259u);
}

// A blank-padded or signed number within the int range reads as Ok. NotANumber sets the value to
// 0, while TooLarge leaves it as it was. The lowest value is written -2147483647 - 1 because the
// literal 2147483648 does not fit an int.
TEST(SearchOptionsRules, NumbersTypedIntoAnEdit) {
    const struct {
        const wchar_t* text;
        NumberRead read;
        int value;
    } cases[] = {
        {L"0", NumberRead::Ok, 0},
        {L"1234", NumberRead::Ok, 1234},
        {L"  42 ", NumberRead::Ok, 42},
        {L"-17", NumberRead::Ok, -17},
        {L"+5", NumberRead::Ok, 5},
        {L"2147483647", NumberRead::Ok, 2147483647},
        {L"-2147483648", NumberRead::Ok, -2147483647 - 1},
        {L"", NumberRead::NotANumber, 0},
        {L"abc", NumberRead::NotANumber, 0},
        {L"12abc", NumberRead::NotANumber, 0},
        {L"-", NumberRead::NotANumber, 0},
        {L"2147483648", NumberRead::TooLarge, 99},
        {L"3000000000", NumberRead::TooLarge, 99},
        {L"-2147483649", NumberRead::TooLarge, 99},
        {L"99999999999999999999999999", NumberRead::TooLarge, 99},
    };
    for (const auto& c : cases) {
        // The 99 shows which results leave the value untouched.
        int value = 99;
        EXPECT_EQ(ReadEditNumber(c.text, value), c.read) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(value, c.value) << testing::PrintToString(std::wstring(c.text));
    }
}

// Entries split on ";" and "," outside quotes, and empty entries are skipped. Each missing folder
// is reported once, in first-seen order. Paths under the GLOBALROOT HarddiskVolumeShadowCopy
// device are never reported, in either letter case, while a plain HarddiskVolume path is checked
// like any other.
TEST(SearchOptionsRules, MissingFoldersOnceEachInOrderAndNeverAShadowCopy) {
    std::set<std::wstring> existing = {L"C:\\here", L"D:\\there"};
    // This lambda stands in for the file system check, with only the two folders in `existing`
    // counting as present.
    auto exists = [&](const wchar_t* path) { return existing.count(path) > 0; };
    const struct {
        const wchar_t* list;
        Texts missing;
    } cases[] = {
        {L"", {}},
        {L"C:\\here", {}},
        {L"C:\\gone; C:\\here, \"E:\\a, b\" ;C:\\gone;; F:\\x", {L"C:\\gone", L"E:\\a, b", L"F:\\x"}},
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy3\\data;"
         L"\\\\?\\globalroot\\device\\harddiskvolumeshadowcopy",
         {}},
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume3\\data", {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume3\\data"}},
    };
    for (const auto& c : cases) EXPECT_EQ(MissingFolders(c.list, exists), c.missing) << testing::PrintToString(std::wstring(c.list));
}

TEST(SearchOptionsRules, MissingFoldersExpandEnvironmentVariables) {
    // The variable is set in this process's environment, which is where the expansion reads it.
    SetEnvironmentVariableW(L"BL_TEST_FOLDER", L"C:\\from\\variable");
    Texts seen;
    // The callback answers false for every path, so it sees each expanded entry in list order.
    MissingFolders(L"%BL_TEST_FOLDER%\\sub; C:\\plain", [&](const wchar_t* path) {
        seen.emplace_back(path);
        return false;
    });
    EXPECT_EQ(seen, (Texts{L"C:\\from\\variable\\sub", L"C:\\plain"}));
    // The text is the prefix, a blank line, then each folder on its own CRLF-ended line.
    EXPECT_EQ(MissingFoldersText(L"Cannot find the following folders: ", {L"C:\\a", L"D:\\b"}),
              L"Cannot find the following folders: \r\n\r\nC:\\a\r\nD:\\b\r\n");
}
