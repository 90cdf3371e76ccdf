/*
 * Tests the command-line layer. It checks how a line splits into arguments and loses its program
 * name, and how options are looked up. It checks how CommandLineExchange fills search options from
 * key and value pairs, and how ApplyCommandLine orders a config file, key options and the single
 * base folder. It also checks that an integer reads the same from an argument and from a settings
 * file. Split and MakeList convert between StringList and vectors of strings so that cases compare
 * directly.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "TempTree.h"
#include "settings/CommandLine.h"
#include "settings/ProfileExchange.h"
#include "settings/Settings.h"

using namespace testsupport;

namespace {

std::vector<std::wstring> Split(const wchar_t* text) {
    StringList list;
    SplitCommandLine(text, list);
    std::vector<std::wstring> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Text(i));
    return out;
}

using Args = std::vector<std::wstring>;

StringList MakeList(const Args& args) {
    StringList list;
    for (const auto& a : args) list.Append(a.c_str());
    return list;
}

}  // namespace

// The cases fix the rules. Spaces separate but tabs do not, and either quote groups while the
// other quote is then ordinary. Quotes join with the text beside them. A closed empty pair is an
// empty argument, while a lone trailing quote is nothing. An unclosed quote runs to the end.
// Blanks right after an opening quote are dropped, while those before the closing quote stay.
TEST(SplitCommandLine, BlanksSeparateAndEitherQuoteGroups) {
    struct Case {
        const wchar_t* text;
        Args args;
    } cases[] = {
        {L"", {}},
        {L"   ", {}},
        {L"/stext out.txt", {L"/stext", L"out.txt"}},
        {L"  a   b  ", {L"a", L"b"}},
        {L"\"C:\\My Folder\" 'C:\\My Folder'", {L"C:\\My Folder", L"C:\\My Folder"}},
        {L"pre\"fix with\"post x", {L"prefix withpost", L"x"}},           // quotes inside a word
        {L"\"it's\" 'say \"hi\"'", {L"it's", L"say \"hi\""}},             // the other quote is ordinary
        {L"/stext \"\" /nosort", {L"/stext", L"", L"/nosort"}},          // empty argument before a space
        {L"a \"\"", {L"a", L""}},                                         // empty at the end too
        {L"a \"", {L"a"}},                                                 // an unclosed quote names nothing
        {L"a ''  b", {L"a", L"", L"b"}},
        {L"\"  lead\" x", {L"lead", L"x"}},                               // leading blanks in quotes dropped
        {L"\"in  side \"", {L"in  side "}},
        {L"tab\there", {L"tab\there"}},                                   // tabs are ordinary
        {L"\"unbalanced rest", {L"unbalanced rest"}},
        {L"a 'open \"x", {L"a", L"open \"x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text), c.args) << Narrow(c.text);
}

// 5000 rounds of a key and a quoted value give 10000 arguments, the last being v 4999.
// SkipProgramName skips a quoted name holding a blank together with the blanks after it, treats a
// tab as a separator, and yields empty for a name alone or an unclosed quote.
TEST(SplitCommandLine, ManyArgumentsAndProgramName) {
    std::wstring text;
    for (int i = 0; i < 5000; ++i) text += L"/k" + std::to_wstring(i) + L" \"v " + std::to_wstring(i) + L"\" ";
    Args args = Split(text.c_str());
    ASSERT_EQ(args.size(), 10000u);
    EXPECT_EQ(args[9999], L"v 4999");
    EXPECT_STREQ(SkipProgramName(L"\"C:\\a b\\p.exe\"  /x y"), L"/x y");
    EXPECT_STREQ(SkipProgramName(L"p.exe\t/x"), L"/x");
    EXPECT_STREQ(SkipProgramName(L"p.exe"), L"");
    EXPECT_STREQ(SkipProgramName(L"\"unclosed"), L"");
}

// FindArgument matches ignoring case and gives the first index (0, not 2), or -1 when there is no
// match. ArgumentAt answers an empty string outside 0..Count-1. OptionValue gives the argument
// after the first match, or null.
TEST(Arguments, LookupIgnoresCase) {
    StringList list = MakeList({L"/STEXT", L"out", L"/sText", L"last"});
    EXPECT_EQ(FindArgument(list, L"/stext"), 0);
    EXPECT_EQ(FindArgument(list, L"/shtml"), -1);
    EXPECT_STREQ(ArgumentAt(list, 3), L"last");
    EXPECT_STREQ(ArgumentAt(list, 4), L"");
    EXPECT_STREQ(ArgumentAt(list, -1), L"");
    EXPECT_STREQ(OptionValue(list, L"/STEXT"), L"out");
    EXPECT_EQ(OptionValue(list, L"/x"), nullptr);
}

TEST(CommandLineExchange, ReadsNamedKeysOnly) {
    auto options = std::make_unique<SearchOptions>();
    options->FileTimeCreated1 = 5;
    options->FileTimeCreated2 = 6;
    options->FileTimeModified1 = 7;
    wcscpy(options->ExcludedFolder, L"keep");
    // Each value shows a parse rule: -12abc reads its leading -12, x reads as 0, and /FindFolders,
    // as the last argument, has no value and becomes 0.
    StringList list = MakeList({L"/searchmode", L"4", L"/MAXNUMOFFILES", L"-12abc", L"/SubFolderDepth", L"x",
                                L"/FilesWildcard", L"*.doc", L"/FileTimeCreated1", L"05-03-2012 14:07:09",
                                L"/FileTimeCreated2", L"", L"/BaseFolder", std::wstring(5000, L'b'),
                                L"/FileTimeModified1", L"bogus", L"/FindFolders"});
    CommandLineExchange exchange(list);
    ExchangeSearchOptions(exchange, *options);
    EXPECT_EQ(options->SearchMode, 4);
    EXPECT_EQ(options->MaxNumOfFiles, -12);
    EXPECT_EQ(options->SubFolderDepth, 0);                 // not a number
    EXPECT_EQ(options->FindFolders, 0);                    // last argument: no value
    EXPECT_STREQ(options->FilesWildcard, L"*.doc");
    EXPECT_STREQ(options->ExcludedFolder, L"keep");        // not named
    EXPECT_EQ(wcslen(options->BaseFolder), 4094u);         // cut to the capacity
    OptionTime expected = 0;
    ParseTimeText(L"05-03-2012 14:07:09", expected);
    EXPECT_EQ(options->FileTimeCreated1, expected);
    EXPECT_NE(options->FileTimeCreated2, 6u);              // given empty: the current time
    EXPECT_EQ(options->FileTimeModified1, 7u);             // malformed: unchanged
    uint8_t bytes[2] = {1, 2};
    // Columns is not among the arguments, yet the call still succeeds and the bytes stay as they
    // were.
    EXPECT_TRUE(exchange.ExchangeBytes(L"Columns", bytes, 2));
    EXPECT_EQ(bytes[0], 1);
}

// A time key that is absent from the arguments leaves its option as it was.
TEST(CommandLineExchange, NamelessTimeKeysKeepTheirValues) {
    auto options = std::make_unique<SearchOptions>();
    options->FileTimeAccessed2 = 42;
    StringList list = MakeList({L"/SearchMode", L"2"});
    CommandLineExchange exchange(list);
    ExchangeSearchOptions(exchange, *options);
    EXPECT_EQ(options->FileTimeAccessed2, 42u);
    EXPECT_EQ(options->SearchMode, 2);
}

TEST(ApplyCommandLine, PrecedenceFromSettingsToSingleBaseFolder) {
    TempTree tree;
    tree.Write(L"my.cfg", "[General]\r\nBaseFolder=C:\\from config\r\nSearchMode=3\r\nMaxNumOfFiles=77\r\n"
                          "FileTimeCreated1=01-02-2003 04:05:06\r\nNewWildcardMode=1\r\nFilesWildcard=*.*\r\n");
    auto options = std::make_unique<SearchOptions>();
    SettingsOwner owner(*options, nullptr, nullptr);
    options->SearchMode = 5;  // as if the settings file had set it
    std::wstring cfg = tree.Path(L"my.cfg");

    // "/config" alone (two arguments): the file's values, the key pass finds nothing.
    ApplyCommandLine(owner, MakeList({L"/config", cfg}));
    // The file's 3 replaces the 5 set before.
    EXPECT_EQ(options->SearchMode, 3);
    EXPECT_STREQ(options->BaseFolder, L"C:\\from config");
    EXPECT_STREQ(options->FilesWildcard, L"*.*");  // the file says it is migrated already
    OptionTime t = 0;
    ParseTimeText(L"01-02-2003 04:05:06", t);
    EXPECT_EQ(options->FileTimeCreated1, t);
    // The config file enters the recent list, which holds one entry.
    EXPECT_EQ(owner.RecentConfigFiles.Count(), 1);

    // Key options beat the file; "/SingleBaseFolder" beats "/BaseFolder".
    ApplyCommandLine(owner, MakeList({L"/CONFIG", cfg, L"/SearchMode", L"4", L"/BaseFolder", L"C:\\option",
                                      L"/singlebasefolder", L"C:\\a b"}));
    EXPECT_EQ(options->SearchMode, 4);
    // MaxNumOfFiles was not given as an option, so the file's 77 stands.
    EXPECT_EQ(options->MaxNumOfFiles, 77);
    // The single base folder is stored wrapped in quotes.
    EXPECT_STREQ(options->BaseFolder, L"\"C:\\a b\"");

    // A single argument applies no key options.
    options->SearchMode = 1;
    ApplyCommandLine(owner, MakeList({L"/SearchMode"}));
    EXPECT_EQ(options->SearchMode, 1);

    // "/SingleBaseFolder" is cut to 259 characters, quotes included.
    ApplyCommandLine(owner, MakeList({L"/SingleBaseFolder", std::wstring(300, L'x')}));
    // The 300 x's become an opening quote and 258 x's, 259 characters in all, and the closing
    // quote is lost.
    EXPECT_EQ(std::wstring(options->BaseFolder), L"\"" + std::wstring(258, L'x'));

    // A key option migrates old wildcards when no file said otherwise.
    options->NewWildcardMode = 0;
    ApplyCommandLine(owner, MakeList({L"/FilesWildcard", L"*.*;a.*"}));
    // *.*;a.* becomes *, a, and NewWildcardMode is set to 1.
    EXPECT_STREQ(options->FilesWildcard, L"*, a");
    EXPECT_EQ(options->NewWildcardMode, 1);

    // A "/config" file that does not exist resets the keys before the options apply.
    ApplyCommandLine(owner, MakeList({L"/config", tree.Path(L"none.cfg"), L"/MaxNumOfFiles", L"5"}));
    // SearchMode stays 1 and BaseFolder is emptied, while the option's 5 still applies after the
    // reset.
    EXPECT_EQ(options->SearchMode, 1);
    EXPECT_STREQ(options->BaseFolder, L"");
    EXPECT_EQ(options->MaxNumOfFiles, 5);
    // After every call above, the recent list still holds one entry.
    EXPECT_EQ(owner.RecentConfigFiles.Count(), 1);
}

// Both readers share one rule. Blanks and control characters before the number are skipped, a sign
// must touch the digits, reading stops at the first non-digit, and 0x gives 0. Digits wrap modulo
// 2^32, so 2147483648 gives INT32_MIN.
TEST(IntegerValues, CommandLineAndSettingsFileReadTheSameNumber) {
    const struct {
        const wchar_t* text;
        int expected;
    } cases[] = {
        {L"42", 42},
        {L"-17", -17},
        {L"+5", 5},
        {L"12abc", 12},
        {L"abc", 0},
        {L"0x1F", 0},
        {L"- 5", 0},
        {L"\t7", 7},
        {L"\x01\x1F 9", 9},  // control characters count as blanks
        {L"2147483647", 2147483647},
        {L"2147483648", INT32_MIN},  // wraps around in 32 bits
        {L"99999999999", static_cast<int>(99999999999LL & 0xFFFFFFFF)},
    };
    TempTree tree;
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        EXPECT_EQ(ParseLeadingInteger(c.text), c.expected);

        StringList list = MakeList({L"/SearchMode", c.text});
        CommandLineExchange fromArguments(list);
        // 12345 is not the result of any case, so each comparison shows that the value was
        // written.
        int value = 12345;
        fromArguments.ExchangeInteger(L"SearchMode", value, -1);
        EXPECT_EQ(value, c.expected);

        // Quoted, so that the file keeps the blanks and control characters in front.
        tree.Write(L"t.cfg", Utf16Bytes(L"[General]\r\nSearchMode=\"" + std::wstring(c.text) + L"\"\r\n", true));
        ProfileExchange fromFile(false, tree.Path(L"t.cfg").c_str());
        value = 12345;
        fromFile.ExchangeInteger(L"SearchMode", value, -1);
        EXPECT_EQ(value, c.expected);
    }
}
