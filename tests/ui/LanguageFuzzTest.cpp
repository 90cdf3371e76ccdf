// Language files are a third party's drop-in files: generated files of every kind (INI
// text with hostile values, binary garbage, both UTF-16 byte orders, UTF-8, huge files)
// must load or be refused without a crash, and whatever loads may only ever give texts
// that take the built-in text's format arguments.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>

#include "TempTree.h"
#include "base/Handles.h"
#include "i18n/LanguageFile.h"
#include "i18n/Strings.h"
#include "resources/resource.h"
#include "ui/Translation.h"

using testsupport::TempTree;

namespace {

constexpr int kGeneratedFiles = 2000;

const char* const kSections[] = {"general", "GENERAL", "strings", "menu_102", "menu_104", "menu_110", "menu_",
                                 "dialog_1096", "dialog_109", "dialog_107", "", "strings]", "[strings"};
const char* const kKeys[] = {"rtl", "RTL", "charset", "TranslatorName", "TranslatorURL", "caption", "4", "5", "20",
                             "29", "13", "1001", "40014", "70001", "71004", "40087", "-1", "65536", "99999999999",
                             "0x10", ""};
const char* const kValues[] = {"%d", "%s", "%s%s%s%s%s%s", "%n", "%99999999d", "%", "%*.*ls", "%%", "1", "0",
                               "\xEF\xBB\xBF", "\"", "\"\"", "=", "[", "\t", "http://x", "file:///c:/x.exe",
                               "\xC3\x28", "\xFF\xFE", "\x1A", "caf\xC3\xA9"};

std::string Generated(std::mt19937& random, int index) {
    auto pick = [&](auto& table) { return std::string(table[random() % std::size(table)]); };
    std::string text;
    switch (index % 5) {
        case 0: {  // binary garbage
            size_t n = random() % 4096;
            for (size_t i = 0; i < n; ++i) text += static_cast<char>(random() & 0xFF);
            return text;
        }
        default:
            break;
    }
    int lines = static_cast<int>(random() % 60);
    for (int i = 0; i < lines; ++i) {
        switch (random() % 4) {
            case 0: text += "[" + pick(kSections) + "]"; break;
            case 1: text += pick(kKeys) + "=" + pick(kValues) + pick(kValues); break;
            case 2: text += pick(kKeys) + "=" + std::string(random() % 9000, static_cast<char>('A' + random() % 26));
                break;
            default: text += std::to_string(random() % 70000) + "=" + pick(kValues) + " text " + pick(kValues); break;
        }
        text += (random() % 7 == 0) ? "\r" : (random() % 2 ? "\r\n" : "\n");
    }
    if (index % 5 == 1) {  // UTF-16, either byte order, with or without a mark
        bool big = random() % 2;
        std::string wide = random() % 2 ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (unsigned char c : text) {
            wide += big ? '\0' : static_cast<char>(c);
            wide += big ? static_cast<char>(c) : '\0';
        }
        if (random() % 3 == 0) wide += 'x';  // an odd byte at the end
        return wide;
    }
    if (index % 5 == 2) return "\xEF\xBB\xBF" + text;
    return text;
}

// Everything the program asks of a language file, checked for what must always hold.
void UseLanguage(int index) {
    wchar_t text[4096];
    for (int id : {4, 5, 13, 14, 17, 18, 20, 21, 29, 1001}) {
        if (!ReadTranslatedString(id, text, 4096)) continue;
        wchar_t builtIn[4096];
        LoadStringW(GetModuleHandleW(nullptr), id, builtIn, 4096);
        ASSERT_TRUE(SameFormatArguments(builtIn, text)) << "file " << index << " string " << id;
    }
    ASSERT_LT(wcslen(gLanguage.Charset), 63u);
    ASSERT_LT(wcslen(gLanguage.TranslatorName), 63u);
    ASSERT_LT(wcslen(gLanguage.TranslatorURL), 255u);
    for (int menuId : {IDR_MAIN_MENU, IDR_LIST_CONTEXT_MENU, IDR_STOP_MENU}) {
        HMENU menu = LoadTranslatedMenu(GetModuleHandleW(nullptr), menuId);
        ASSERT_TRUE(menu) << "file " << index;
        DestroyMenu(menu);
    }
}

}  // namespace

TEST(LanguageFuzz, GeneratedFilesLoadOrAreRefusedAndNeverChangeFormatArguments) {
    TempTree tree;
    std::wstring path = tree.Path(L"fuzz_lng.ini");
    std::mt19937 random(20261214);
    int loaded = 0;
    for (int i = 0; i < kGeneratedFiles; ++i) {
        tree.Write(L"fuzz_lng.ini", Generated(random, i));
        if (LoadLanguageFrom(path.c_str())) ++loaded;
        UseLanguage(i);
        if (HasFatalFailure()) break;
        // Every twentieth file also translates a real dialog.
        if (i % 20 == 0) {
            HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_COLUMN_SETTINGS), nullptr,
                                             [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
            TranslateDialog(dialog, IDD_COLUMN_SETTINGS);
            ApplyRightToLeft(dialog, kMirrorPositions | kMirrorChildren);
            if (dialog) DestroyWindow(dialog);
        }
        UnloadLanguage();
    }
    EXPECT_EQ(loaded, kGeneratedFiles);  // every file of a readable size loads
    std::printf("%d generated language files loaded and used\n", kGeneratedFiles);
}

TEST(LanguageFuzz, AFileOfHundredsOfMegabytesIsNotRead) {
    TempTree tree;
    std::wstring path = tree.Path(L"huge_lng.ini");
    {
        FileHandle file{CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)};
        ASSERT_TRUE(file);
        const char head[] = "[strings]\r\n4=%d Dateien\r\n";
        DWORD wrote = 0;
        WriteFile(file.get(), head, sizeof(head) - 1, &wrote, nullptr);
        LARGE_INTEGER size;
        size.QuadPart = 300ll << 20;  // sparse on the host: no 300 MB are written
        ASSERT_TRUE(SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file.get()));
    }
    EXPECT_FALSE(LoadLanguageFrom(path.c_str()));
    wchar_t text[64];
    EXPECT_FALSE(ReadTranslatedString(4, text, 64));
    EXPECT_EQ(gLanguage.File[0], 0);
}
