// The built-in string table and GetText with its cache and a language file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "TempTree.h"
#include "base/Handles.h"
#include "i18n/LanguageFile.h"
#include "i18n/Strings.h"

using namespace testsupport;

namespace {

TEST(GetText, BuiltInEntries) {
    struct Case {
        int id;
        const wchar_t* text;
    };
    const Case cases[] = {
        {4, L"%d files"},
        {26, L"Cannot find the following folders: "},
        {28, L"Warning !!!  You chose to delete all copies of files instead of deleting the duplicates and "
             L"leaving one copy of file without delete. Do you want to continue ? (It's recommended to choose No)"},
        {29, L"Error %d: %s"},
        {101, L"Bytes"},
        {142, L"File Doesn't Contain..."},
        {601, L"Burrowlantern Config File"},
        {1001, L"Filename"},
        {1115, L"Wasted Space"},
    };
    for (const auto& c : cases) EXPECT_STREQ(GetText(c.id), c.text) << c.id;
    // The same entry comes back from the cache, at the same place.
    EXPECT_EQ(GetText(4), GetText(4));
}

TEST(GetText, MissingNumbersGiveEmptyText) {
    for (int id : {0, 3, 33, 105, 1116, 65535, -1, 0x10000 + 3, 0x20000 + 4, 0x7FFFFFFF}) {
        EXPECT_STREQ(GetText(id), L"") << id;
    }
}

TEST(GetText, TableHoldsExactly108Entries) {
    int count = 0;
    wchar_t text[4096];
    for (int id = 0; id <= 0xFFFF; ++id) {
        if (LoadStringW(GetModuleHandleW(nullptr), id, text, 4095) > 0) ++count;
    }
    EXPECT_EQ(count, 108);
}

// Threads asking for the same new entries at once each get the one cached text.
TEST(GetText, ThreadsShareOneEntryPerNumber) {
    struct Job {
        HANDLE start;  // lent by the test
        std::vector<const wchar_t*> texts;
        static DWORD WINAPI Run(void* self) {
            Job& job = *static_cast<Job*>(self);
            WaitForSingleObject(job.start, INFINITE);  // all at once
            for (int round = 0; round < 50; ++round) {
                for (int id = 1101; id <= 1115; ++id) job.texts.push_back(GetText(id + kBuiltInText));
            }
            return 0;
        }
    };
    KernelHandle start(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Job jobs[4];
    KernelHandle threads[4];
    HANDLE waited[4];
    for (int i = 0; i < 4; ++i) {
        jobs[i].start = start.get();
        threads[i].reset(CreateThread(nullptr, 0, &Job::Run, &jobs[i], 0, nullptr));
        waited[i] = threads[i].get();
    }
    Sleep(50);
    SetEvent(start.get());
    WaitForMultipleObjects(4, waited, TRUE, INFINITE);
    for (const Job& job : jobs) {
        ASSERT_EQ(job.texts.size(), 50u * 15u);
        for (size_t i = 0; i < job.texts.size(); ++i) {
            const int id = 1101 + static_cast<int>(i % 15);
            wchar_t expected[256];
            LoadStringW(GetModuleHandleW(nullptr), id, expected, 256);
            ASSERT_EQ(job.texts[i], GetText(id + kBuiltInText)) << id;
            ASSERT_STREQ(job.texts[i], expected) << id;
        }
    }
}

TEST(GetText, LanguageFileTranslatesAndBuiltInBitBypassesIt) {
    TempTree tree;
    // Written as UTF-16 with a byte-order mark, as translators' files may arrive.
    const std::wstring ini = L"\xFEFF[strings]\r\n1002=Ordner\r\n1003=\r\n1007=Attribute \x00C4\r\n";
    tree.Write(L"lang_lng.ini", Utf16Bytes(ini));
    ASSERT_TRUE(LoadLanguageFrom(tree.Path(L"lang_lng.ini").c_str()));

    const wchar_t* translated = GetText(1002);
    const wchar_t* builtIn = GetText(1002 + kBuiltInText);
    EXPECT_STREQ(translated, L"Ordner");
    EXPECT_STREQ(builtIn, L"Folder");
    EXPECT_NE(translated, builtIn);                     // two cache entries
    EXPECT_STREQ(GetText(1003), L"Size");               // empty translation: built-in text
    EXPECT_STREQ(GetText(1007), L"Attribute \x00C4");

    wchar_t value[64];
    EXPECT_FALSE(ReadTranslatedString(1004, value, 64));
    EXPECT_STREQ(value, L"");

    // Cached texts stay as first fetched, even when the language state changes.
    UnloadLanguage();
    EXPECT_STREQ(GetText(1002), L"Ordner");
    EXPECT_FALSE(ReadTranslatedString(1002, value, 64));
}

}  // namespace
