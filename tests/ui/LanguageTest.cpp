// The language file: what it turns on, how menus, dialogs and strings take its texts, and
// the template "/savelangfile" writes (twice, keeping a translator's work).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "TempTree.h"
#include "i18n/LanguageFile.h"
#include "i18n/Strings.h"
#include "resources/resource.h"
#include "settings/IniFile.h"
#include "ui/DialogBase.h"
#include "ui/LanguageTemplate.h"
#include "ui/ProgramVersion.h"
#include "ui/Translation.h"

using testsupport::TempTree;
using testsupport::Utf16Bytes;

namespace {

// Activates a language file with these lines (UTF-8 bytes as written) for one test.
class ActiveLanguage {
public:
    // Writes the bytes to a file in a temporary tree and loads it. The result is kept, not
    // asserted here, so each test can stop with ASSERT_TRUE(Loaded()) instead of going on with a
    // language file that was refused.
    explicit ActiveLanguage(const std::string& bytes) {
        tree_.Write(L"test_lng.ini", bytes);
        loaded_ = LoadLanguageFrom(tree_.Path(L"test_lng.ini").c_str());
    }
    // Runs before tree_ is destroyed, so the language is unloaded before its file goes away. Each
    // test, and each loop pass in GeneralSection, therefore starts with no active language.
    ~ActiveLanguage() { UnloadLanguage(); }
    bool Loaded() const { return loaded_; }

private:
    TempTree tree_;
    bool loaded_ = false;
};

// The buffer starts zeroed, so an item GetMenuStringW cannot find gives an empty string.
// byPosition chooses whether item is a position or a command id.
std::wstring MenuCaption(HMENU menu, UINT item, bool byPosition) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, item, text, 256, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    return text;
}

}  // namespace

// For example, C:\x\prog.exe gives C:\x\prog_lng.ini: only the text after the last dot is
// replaced.
TEST(LanguageFile, NameIsTheProgramPathWithLngIni) {
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring expected = program;
    expected.resize(expected.rfind(L'.'));
    EXPECT_EQ(LanguageFilePath(), expected + L"_lng.ini");
}

// The header is written "[General]" while the template writes "general", and both are read. Only
// the value 1 turns right-to-left on: "yes" and "0" leave it off.
TEST(LanguageFile, GeneralSection) {
    struct Case {
        std::string general;  // owned: the long case is built, not a literal
        bool rtl;
        const wchar_t* charset;
        const wchar_t* name;
        const wchar_t* url;
    } cases[] = {
        {"", false, L"", L"", L""},
        {"rtl=1\r\n", true, L"", L"", L""},
        {"RTL=1\r\n", true, L"", L"", L""},  // as the template writer spells it
        {"Rtl=0\r\n", false, L"", L"", L""},
        {"rtl=yes\r\n", false, L"", L"", L""},
        {"charset=windows-1255\r\nTranslatorName=Dana\r\nTranslatorURL=https://example.org/dana\r\n", false,
         L"windows-1255", L"Dana", L"https://example.org/dana"},
        // A name that would break out of the report's head is dropped.
        {"charset=x'><script>alert(1)</script>\r\n", false, L"", L"", L""},
        // Too long: a name is not cut into another one, a link not into another address.
        {"charset=" + std::string(63, 'c') + "\r\nTranslatorURL=https://" + std::string(250, 'u') + "\r\n", false, L"",
         L"", L""},
    };
    // A fresh ActiveLanguage each pass means no value from an earlier case can carry over into the
    // next one.
    for (const Case& c : cases) {
        ActiveLanguage language("[General]\r\n" + c.general);
        ASSERT_TRUE(language.Loaded());
        SCOPED_TRACE(c.general);
        EXPECT_EQ(gLanguage.RightToLeft, c.rtl);
        EXPECT_STREQ(gLanguage.Charset, c.charset);
        EXPECT_STREQ(gLanguage.TranslatorName, c.name);
        EXPECT_STREQ(gLanguage.TranslatorURL, c.url);
    }
    // The last ActiveLanguage has been destroyed here, so the defaults are back: left-to-right and
    // no file name.
    EXPECT_FALSE(gLanguage.RightToLeft);
    EXPECT_EQ(gLanguage.File[0], 0);
}

// Strings 4 and 13 match their built-in arguments and are read. In 5 the argument differs from the
// built-in one, 29 has an extra %s and 17 brings %n, so these three are refused.
TEST(LanguageFile, TranslatedStringsKeepTheBuiltInFormatArguments) {
    // String 4 is "%d files", 29 "Error %d: %s", 20 holds a percent of its own.
    ActiveLanguage language(
        "[strings]\r\n4=%d Dateien\r\n5=, %s markiert\r\n29=Fehler %d: %s %s\r\n13=Unbegrenzt\r\n"
        "17=%n%n%n\r\n");
    ASSERT_TRUE(language.Loaded());
    wchar_t text[256];
    EXPECT_TRUE(ReadTranslatedString(4, text, 256));
    EXPECT_STREQ(text, L"%d Dateien");
    EXPECT_TRUE(ReadTranslatedString(13, text, 256));
    // A refused string also leaves the buffer empty rather than holding the rejected text.
    for (int id : {5, 29, 17}) {  // other arguments than the built-in text: not used
        EXPECT_FALSE(ReadTranslatedString(id, text, 256)) << id;
        EXPECT_STREQ(text, L"") << id;
    }
    // Only arguments count, in order: the words around them may change.
    EXPECT_TRUE(SameFormatArguments(L"Error %d: %s", L"%d. hiba: %s"));
    // %% is a literal percent and takes no argument, so it may move freely.
    EXPECT_TRUE(SameFormatArguments(L"100%% %d", L"%d (100%%)"));
    EXPECT_FALSE(SameFormatArguments(L"%d", L"%s"));
    // A lone trailing percent counts as a difference.
    EXPECT_FALSE(SameFormatArguments(L"%d", L"%d %"));
    // A * width takes an argument of its own, so "%*X" needs two arguments where "%8.8X" needs
    // one.
    EXPECT_FALSE(SameFormatArguments(L"%8.8X", L"%*X"));
}

// In menu_102, key 99999 names no item and 70009 names no submenu, so neither adds anything. Key
// 40002 is empty, so its item keeps the built-in text.
TEST(LanguageFile, MenusAreTranslatedItemByItemKeepingAcceleratorHints) {
    ActiveLanguage language(
        "[menu_102]\r\n70001=&Datei\r\n40014=&Suchen\r\n71002=Gr\xC3\xB6\xC3\x9F" "eneinheit\r\n40087=Als &Admin\r\n"
        "40002=\r\n99999=Niemand\r\n70009=Auch niemand\r\n[menu_104]\r\n40026=\xC3\x96" "ffnen\r\n");
    ASSERT_TRUE(language.Loaded());
    // The returned menu is the caller's to free; the test frees it with DestroyMenu once the
    // checks are done.
    HMENU menu = LoadTranslatedMenu(GetModuleHandleW(nullptr), IDR_MAIN_MENU);
    ASSERT_TRUE(menu);
    EXPECT_EQ(MenuCaption(menu, MENU_POS_FILE, true), L"&Datei");
    // The translated caption takes the built-in accelerator hint after a tab.
    EXPECT_EQ(MenuCaption(menu, IDM_FIND, false), L"&Suchen\tCtrl+F");
    EXPECT_EQ(MenuCaption(menu, IDM_EXIT, false), L"E&xit");  // empty value: built-in text
    EXPECT_EQ(MenuCaption(menu, IDM_RUN_AS_ADMIN, false), L"\r\nAls &Admin\tCtrl+F11");
    HMENU options = GetSubMenu(menu, MENU_POS_OPTIONS);
    EXPECT_EQ(MenuCaption(options, MENU_POS_FILE_SIZE_UNIT, true), L"Gr\x00F6\x00DF" L"eneinheit");
    // Renaming a submenu keeps its popup and items. Its first item is still IDM_FILE_SIZE_BYTES.
    EXPECT_EQ(GetMenuItemID(GetSubMenu(options, MENU_POS_FILE_SIZE_UNIT), 0), static_cast<UINT>(IDM_FILE_SIZE_BYTES));
    // Unknown keys add no items: the main menu still has 5 top-level entries.
    EXPECT_EQ(GetMenuItemCount(menu), 5);
    DestroyMenu(menu);

    // Each menu reads only its own section.
    HMENU context = LoadTranslatedMenu(GetModuleHandleW(nullptr), IDR_LIST_CONTEXT_MENU);
    EXPECT_EQ(MenuCaption(context, IDM_OPEN_SELECTED_FILE, false), L"\x00D6" L"ffnen\tF9");
    // substr(0, 12) compares only the caption ahead of any hint. The caption stays English because
    // this key appears only in menu_102.
    EXPECT_EQ(MenuCaption(context, IDM_OPEN_FOLDER, false).substr(0, 12), L"Open &Folder");
    DestroyMenu(context);
}

// The walk gives top-level popups keys counting up from 70001. Nested submenus count up from 71001
// across the whole menu in the order they are visited, so Recent Config Files (under File) comes
// before the three submenus of Options.
TEST(LanguageFile, MenuKeysOfSubmenus) {
    HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_MENU));
    std::wstring seen;
    WalkMenuForLanguage(menu, [&](HMENU, int, int key, const wchar_t* caption) {
        if (key >= 70000) seen += std::to_wstring(key) + L" " + caption + L"|";
    });
    DestroyMenu(menu);
    EXPECT_EQ(seen,
              L"70001 &File|71001 Recent Config Files|70002 &Edit|70003 &View|70004 &Options|71002 File Size Unit|"
              L"71003 Summary File Size Unit|71004 Duplicate Search Options|70005 &Help|");
}

namespace {

// Captures what a translated, possibly mirrored dialog shows: its caption, the two move buttons'
// texts, and the Up button's extended style and rectangle.
class ColumnsDialog : public DialogBase {
public:
    ColumnsDialog() : DialogBase(IDD_COLUMN_SETTINGS) {}
    std::wstring Caption, Up, Down, Width;
    LONG_PTR ExStyle = 0;
    RECT UpRect{};
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // DialogProc sees WM_INITDIALOG before Route handles it. Posting WM_APP puts the reads
        // after Route is done, once the modal loop takes the message.
        if (message == WM_INITDIALOG) PostMessageW(window_, WM_APP, 0, 0);
        if (message == WM_APP) {  // after the framework's translation and mirroring
            wchar_t text[256];
            GetWindowTextW(window_, text, 256);
            Caption = text;
            GetDlgItemTextW(window_, IDC_COLS_MOVE_UP, text, 256);
            Up = text;
            GetDlgItemTextW(window_, IDC_COLS_MOVE_DOWN, text, 256);
            Down = text;
            ExStyle = GetWindowLongPtrW(Item(IDC_COLS_MOVE_UP), GWL_EXSTYLE);
            GetWindowRect(Item(IDC_COLS_MOVE_UP), &UpRect);
            // Turns the button's screen rectangle into the dialog's client coordinates, so the
            // mirrored and the built-in runs can be compared.
            MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&UpRect), 2);
            // Ends the modal loop as soon as the values are read, so ShowModal returns.
            EndDialog(window_, IDCANCEL);
        }
        return Route(message, wParam, lParam);
    }
};

}  // namespace

// The built-in run comes first, with no language active, as the reference for caption, style and
// rectangle.
TEST(LanguageFile, ModalDialogsTakeCaptionAndControlsFromTheirOwnSection) {
    ColumnsDialog builtIn;
    builtIn.ShowModal(nullptr);
    EXPECT_EQ(builtIn.Caption, L"Column Settings");
    EXPECT_FALSE(builtIn.ExStyle & WS_EX_LAYOUTRTL);

    // Key 4242 names no control and is skipped. Key 1004 in dialog_109 belongs to another dialog,
    // so Move &Down keeps its built-in text.
    ActiveLanguage language(
        "[general]\r\nRTL=1\r\n[dialog_1096]\r\ncaption=Spalten\r\n1003=Nach &oben\r\n4242=Kein Steuerelement\r\n"
        "[dialog_109]\r\n1004=Nicht dieser Dialog\r\n");
    ASSERT_TRUE(language.Loaded());
    ColumnsDialog translated;
    translated.ShowModal(nullptr);
    EXPECT_EQ(translated.Caption, L"Spalten");
    EXPECT_EQ(translated.Up, L"Nach &oben");
    EXPECT_EQ(translated.Down, L"Move &Down");
    // RTL=1 in the general section gives the button a right-to-left layout.
    EXPECT_TRUE(translated.ExStyle & WS_EX_LAYOUTRTL);
    // Mirrored within the dialog, then read through the dialog's own mirrored coordinates:
    // the button keeps its distance from the left edge it had from the right.
    EXPECT_EQ(translated.UpRect.right - translated.UpRect.left, builtIn.UpRect.right - builtIn.UpRect.left);
}

// A first write gives a UTF-16 template with a byte-order mark. A second write over edited output
// keeps the translator's values and unknown keys, restores removed keys with their built-in text
// and resets Version. A third write changes no byte.
TEST(LanguageTemplate, WrittenTwiceKeepsTranslationsAndRefreshesTheVersion) {
    TempTree tree;
    std::wstring path = tree.Path(L"prog_lng.ini");
    ASSERT_TRUE(WriteLanguageTemplate(GetModuleHandleW(nullptr), path.c_str()));
    IniDocument first;
    std::string bytes = tree.Read(L"prog_lng.ini");
    // Checked first, so the byte-order mark comparison is on a file that really has two bytes.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    first.ParseBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());

    struct Expect {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;  // nullptr: no such key
    } expected[] = {
        {L"general", L"TranslatorName", L""},
        {L"general", L"RTL", L"0"},
        {L"menu_102", L"40014", L"&Find"},
        {L"menu_102", L"70005", L"&Help"},
        {L"menu_102", L"40087", L"&Run As Administrator"},
        {L"menu_110", L"40024", L"&Stop"},
        {L"dialog_1096", L"caption", L"Column Settings"},
        {L"dialog_109", L"1070", L"Search Mode:"},
        {L"dialog_109", L"1044", nullptr},  // a date-time picker
        {L"dialog_107", L"caption", nullptr},
        {L"dialog_107", L"3", nullptr},
        {L"strings", L"4", L"%d files"},
        {L"strings", L"1115", L"Wasted Space"},
        {L"strings", L"3", nullptr},
    };
    for (const Expect& e : expected) {
        const std::wstring* value = first.Find(e.section, e.key);
        if (!e.value) {
            EXPECT_EQ(value, nullptr) << testsupport::Narrow(e.section) << " " << testsupport::Narrow(e.key);
        } else {
            ASSERT_NE(value, nullptr) << testsupport::Narrow(e.section) << " " << testsupport::Narrow(e.key);
            EXPECT_EQ(*value, e.value);
        }
    }
    ASSERT_NE(first.Find(L"general", L"Version"), nullptr);
    EXPECT_EQ(*first.Find(L"general", L"Version"), ProgramVersionText());
    EXPECT_FALSE(ProgramVersionText().empty());

    // A translator's work, an old version and a key the program does not know.
    first.Set(L"menu_102", L"40014", L"&Suchen");
    first.Set(L"strings", L"4", L"%d Dateien");
    first.Set(L"general", L"Version", L"0.1");
    first.Set(L"general", L"RTL", L"1");
    first.Set(L"general", L"Note", L"mine");
    first.Remove(L"strings", L"1115");
    // The edited document is serialised back to UTF-16 bytes and written over the template before
    // the second write.
    std::string edited = Utf16Bytes(first.Serialize(), true);
    tree.Write(L"prog_lng.ini", edited);
    ASSERT_TRUE(WriteLanguageTemplate(GetModuleHandleW(nullptr), path.c_str()));
    IniDocument second;
    bytes = tree.Read(L"prog_lng.ini");
    second.ParseBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(*second.Find(L"menu_102", L"40014"), L"&Suchen");
    EXPECT_EQ(*second.Find(L"strings", L"4"), L"%d Dateien");
    EXPECT_EQ(*second.Find(L"general", L"RTL"), L"1");
    EXPECT_EQ(*second.Find(L"general", L"Note"), L"mine");
    EXPECT_EQ(*second.Find(L"general", L"Version"), ProgramVersionText());
    EXPECT_EQ(*second.Find(L"strings", L"1115"), L"Wasted Space");  // missing keys come back
    // Written a third time, nothing changes any more.
    ASSERT_TRUE(WriteLanguageTemplate(GetModuleHandleW(nullptr), path.c_str()));
    // A third write keeps the second file byte for byte, so repeated writes settle.
    EXPECT_EQ(tree.Read(L"prog_lng.ini"), bytes);
    // Writing the template leaves no language loaded.
    EXPECT_EQ(gLanguage.File[0], 0);  // no language is active afterwards
}
