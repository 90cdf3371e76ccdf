// Every criterion set in the Search Options dialog reaches the search: for each case the
// dialog is filled as a user would, "Start Search" pressed, and the list then holds
// exactly the rows the unattended export writes for the same criteria given on the
// command line.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "MainWindow.h"
#include "OptionsDialog.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

constexpr int64_t kNew = 132592419670000000LL;  // 2021-03-04 05:06:07 UTC
constexpr int64_t kOld = 129197808000000000LL;  // 2010-06-01 12:00:00 UTC

// Each entry serves some case. Two files share identical content, one extension is upper case, one
// file has 5000 bytes, some files carry the older time, one is read-only, one name starts with a
// dot, and one path ends in a backslash.
std::vector<testsupport::TreeItem> CriteriaTree() {
    return {
        {L"docs\\readme.txt", "hello world", 0, kNew},
        {L"docs\\copy.txt", "hello world", 0, kNew},
        {L"docs\\notes.TXT", "Hello World again", 0, kNew},
        {L"docs\\big.log", std::string(5000, 'x'), 0, kNew},
        {L"docs\\sub\\deep.txt", "deep hello", 0, kOld},
        {L"src\\main.cpp", "int main() {}", 0, kNew},
        {L"src\\old\\legacy.cpp", "hello legacy", 0, kOld},
        {L"src\\old\\readme.md", "other", 0, kOld},
        {L"locked.txt", "read only", FILE_ATTRIBUTE_READONLY, kNew},
        {L".dotted.txt", "hidden by its name", 0, kNew},
        {L"empty\\", "", 0, kNew},
    };
}

// The file list shows Filename, Folder and Size only: reading a file for its content sets
// its access time (and the change time with it), so the export's search would change what
// the window's search shows in those columns.
const char kNameFolderSize[] =
    "Columns=96 00 00 00 2C 01 01 00 78 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00 07 00 "
    "00 00 08 00 00 00 09 00 00 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 0E 00 00 00 0F 00";

// One thing a user does in the dialog.
struct Step {
    // value means something different for each kind; see its field comment.
    enum Kind { kText, kChoose, kCheck, kTime } kind;
    int id;
    std::wstring text;  // kText; "{root}" stands for the tree
    int value = 0;      // kChoose: item data; kCheck: 1 or 0; kTime: the time picker's id
    SYSTEMTIME time{};
};

Step Text(int id, const std::wstring& text) { return {Step::kText, id, text}; }
Step Choose(int id, int datum) { return {Step::kChoose, id, L"", datum}; }
Step Check(int id, bool on) { return {Step::kCheck, id, L"", on ? 1 : 0}; }
// The time picker id travels in value and the date picker id in id. The SYSTEMTIME leaves
// day-of-week, seconds and milliseconds at zero.
Step Time(int dateId, int timeId, WORD year, WORD month, WORD day, WORD hour, WORD minute) {
    Step s{Step::kTime, dateId, L"", timeId};
    s.time = SYSTEMTIME{year, month, 0, day, hour, minute, 0, 0};
    return s;
}

struct CriteriaCase {
    const char* name;
    std::vector<Step> steps;
    std::wstring commandLine;  // the same criteria for the export, after "/BaseFolder {root}"
    bool summary = false;
};

// This makes gtest print the case name instead of the struct's raw bytes.
void PrintTo(const CriteriaCase& c, std::ostream* os) { *os << c.name; }

// The next search starts past the inserted root, so a root that itself contains "{root}" is not
// expanded again. With root C:\t, "{root}\src\old" becomes "C:\t\src\old". 6 is the length of
// "{root}".
std::wstring WithRoot(std::wstring text, const std::wstring& root) {
    for (size_t at = text.find(L"{root}"); at != std::wstring::npos; at = text.find(L"{root}", at + root.size()))
        text.replace(at, 6, root);
    return text;
}

// Each case pairs dialog steps with command-line switches meant to ask for the same criteria. The
// Choose values and switch numbers are only compared through the rows they produce, not read here.
// Some forms differ on purpose: binary content is typed with blanks but passed without them, and
// dates go to the command line as day-month-year, so 2021, 3, 4 becomes "04-03-2021".
const CriteriaCase kCases[] = {
    {"FilesWildcard", {Text(IDC_OPT_FILES_WILDCARD, L"*.txt")}, L"/FilesWildcard *.txt"},
    {"SubfoldersWildcard", {Text(IDC_OPT_SUBFOLDERS_WILDCARD, L"s*")}, L"/SubfoldersWildcard s*"},
    {"ExcludedFolder", {Text(IDC_OPT_EXCLUDED_FOLDERS, L"{root}\\src\\old")}, L"/ExcludedFolder {root}\\src\\old"},
    {"ExcludeExtensions", {Text(IDC_OPT_EXCLUDE_FILES, L"log,cpp")}, L"/ExcludeExtensions log,cpp"},
    {"ExcludeWildcards",
     {Text(IDC_OPT_EXCLUDE_FILES, L"read*"), Choose(IDC_OPT_EXCLUDE_FILES_MODE, 2)},
     L"/ExcludeExtensions read* /ExcludeFilesMode 2"},
    {"SizeRange",
     {Check(IDC_OPT_USE_SIZE_AT_LEAST, true), Text(IDC_OPT_SIZE_AT_LEAST, L"12"), Check(IDC_OPT_USE_SIZE_AT_MOST, true),
      Text(IDC_OPT_SIZE_AT_MOST, L"1"), Choose(IDC_OPT_SIZE_AT_MOST_UNIT, 2)},
     L"/UseFileSizeAtLeast 1 /FileSizeAtLeast 12 /UseFileSizeAtMost 1 /FileSizeAtMost 1 /FileSizeAtMostUnit 2"},
    {"SizeUnits",
     {Check(IDC_OPT_USE_SIZE_AT_LEAST, true), Text(IDC_OPT_SIZE_AT_LEAST, L"4"),
      Choose(IDC_OPT_SIZE_AT_LEAST_UNIT, 2)},
     L"/UseFileSizeAtLeast 1 /FileSizeAtLeast 4 /FileSizeAtLeastUnit 2"},
    {"NoSubfolders", {Check(IDC_OPT_SCAN_SUBFOLDERS, false)}, L"/ScanSubfolders 0"},
    {"Depth", {Choose(IDC_OPT_SUBFOLDER_DEPTH, 1)}, L"/SubFolderDepth 1"},
    {"FoldersNotFiles",
     {Check(IDC_OPT_FIND_FILES, false), Check(IDC_OPT_FIND_FOLDERS, true)},
     L"/FindFiles 0 /FindFolders 1"},
    {"ReadOnly", {Choose(IDC_OPT_READ_ONLY, 3)}, L"/FileAttrReadOnly 3"},
    {"NotHidden", {Choose(IDC_OPT_HIDDEN, 2)}, L"/FileAttrHidden 2"},
    {"OtherAttributes",
     {Check(IDC_OPT_FIND_FOLDERS, true), Choose(IDC_OPT_ARCHIVE, 2), Choose(IDC_OPT_SYSTEM, 2),
      Choose(IDC_OPT_COMPRESSED, 2), Choose(IDC_OPT_ENCRYPTED, 2)},
     L"/FindFolders 1 /FileAttrArchive 2 /FileAttrSystem 2 /FileAttrCompressed 2 /FileAttrEncrypted 2"},
    {"ContainsText",
     {Choose(IDC_OPT_CONTENT_KIND, 1), Text(IDC_OPT_CONTENT_VALUE, L"hello")},
     L"/FileContains 1 /FileContainsText hello"},
    {"ContainsCaseSensitive",
     {Choose(IDC_OPT_CONTENT_KIND, 1), Text(IDC_OPT_CONTENT_VALUE, L"Hello"), Check(IDC_OPT_CASE_SENSITIVE, true)},
     L"/FileContains 1 /FileContainsText Hello /FileContainsCaseSensitive 1"},
    {"DoesNotContain",
     {Choose(IDC_OPT_CONTAINS_FLAG, 2), Choose(IDC_OPT_CONTENT_KIND, 1), Text(IDC_OPT_CONTENT_VALUE, L"hello")},
     L"/FileContainsFlag 2 /FileContains 1 /FileContainsText hello"},
    {"ContainsAllValues",
     {Choose(IDC_OPT_CONTENT_KIND, 1), Check(IDC_OPT_MULTI_VALUES, true), Choose(IDC_OPT_MULTI_VALUES_AND_OR, 2),
      Text(IDC_OPT_CONTENT_VALUE, L"hello,again")},
     L"/FileContains 1 /FileContainsMultiValues 1 /FileContainsMultiValuesAndOr 2 /FileContainsText hello,again"},
    {"ContainsBinary",
     {Choose(IDC_OPT_CONTENT_KIND, 2), Text(IDC_OPT_CONTENT_VALUE, L"6C 65 67")},
     L"/FileContains 2 /FileContainsText 6C6567"},
    {"ContainsWildcard",
     {Choose(IDC_OPT_CONTENT_KIND, 3), Text(IDC_OPT_CONTENT_VALUE, L"*main*")},
     L"/FileContains 3 /FileContainsText *main*"},
    {"AlternateStreamsOnly",
     {Choose(IDC_OPT_CONTENT_KIND, 1), Text(IDC_OPT_CONTENT_VALUE, L"hello"), Choose(IDC_OPT_STREAMS_MODE, 3)},
     L"/FileContains 1 /FileContainsText hello /FileContainsStreamsMode 3"},
    {"ModifiedRange",
     {Choose(IDC_OPT_MODIFIED_CONDITION, 1), Time(IDC_OPT_MODIFIED_FROM_DATE, IDC_OPT_MODIFIED_FROM_TIME, 2009, 1, 1, 0, 0),
      Time(IDC_OPT_MODIFIED_TO_DATE, IDC_OPT_MODIFIED_TO_TIME, 2015, 1, 1, 0, 0)},
     L"/FileTimeModified 1 /FileTimeModified1 \"01-01-2009 00:00:00\" /FileTimeModified2 \"01-01-2015 00:00:00\""},
    {"CreatedRangeToTheMinute",
     {Choose(IDC_OPT_CREATED_CONDITION, 1), Time(IDC_OPT_CREATED_FROM_DATE, IDC_OPT_CREATED_FROM_TIME, 2021, 3, 4, 5, 0),
      Time(IDC_OPT_CREATED_TO_DATE, IDC_OPT_CREATED_TO_TIME, 2021, 3, 4, 5, 10)},
     L"/FileTimeCreated 1 /FileTimeCreated1 \"04-03-2021 05:00:00\" /FileTimeCreated2 \"04-03-2021 05:10:00\""},
    {"ModifiedLastDays",
     {Choose(IDC_OPT_MODIFIED_CONDITION, 5), Text(IDC_OPT_MODIFIED_XX, L"3650")},
     L"/FileTimeModified 5 /FileTimeModifiedLastXX 3650"},
    {"AccessedLastDays",
     {Choose(IDC_OPT_ACCESSED_CONDITION, 5), Text(IDC_OPT_ACCESSED_XX, L"3650")},
     L"/FileTimeAccessed 5 /FileTimeAccessedLastXX 3650"},
    {"ResultLimit", {Text(IDC_OPT_MAX_FILES, L"3")}, L"/MaxNumOfFiles 3"},
    {"Duplicates", {Choose(IDC_OPT_SEARCH_MODE, 2)}, L"/SearchMode 2"},
    {"NonDuplicates", {Choose(IDC_OPT_SEARCH_MODE, 3)}, L"/SearchMode 3"},
    {"Summary", {Choose(IDC_OPT_SEARCH_MODE, 4)}, L"/SearchMode 4", true},
    {"DuplicateNames",
     {Choose(IDC_OPT_SEARCH_MODE, 5), Choose(IDC_OPT_DUP_NAMES_MODE, 2), Choose(IDC_OPT_DUP_NAMES_COMPARE, 2)},
     L"/SearchMode 5 /DuplicateNamesMode 2 /DuplicateNamesCompareMode 2"},
};

::testing::AssertionResult Apply(const OptionsDialog& dialog, const Step& step, const std::wstring& root) {
    // done stays false for an unknown kind, which then reports a failure.
    bool done = false;
    switch (step.kind) {
        case Step::kText: done = dialog.SetText(step.id, WithRoot(step.text, root)); break;
        case Step::kChoose: done = dialog.Choose(step.id, step.value); break;
        case Step::kCheck: done = dialog.Check(step.id, step.value != 0); break;
        case Step::kTime: done = dialog.SetTime(step.id, step.value, step.time); break;
    }
    if (done) return ::testing::AssertionSuccess();
    // Naming the control id shows which step the dialog rejected.
    return ::testing::AssertionFailure() << "step on control " << step.id << " failed";
}

// The fixture holds no state; each test builds its own tree and programs.
class OptionsCriteria : public ::testing::TestWithParam<CriteriaCase> {};

}  // namespace

// The export's rows are computed first. Then a window copy with the same settings is driven
// through the dialog, and its list is compared with them.
TEST_P(OptionsCriteria, StartSearchListsTheRowsTheExportGivesForTheSameCriteria) {
    const CriteriaCase& c = GetParam();
    // A fresh tree per case keeps earlier searches from changing file times.
    TempTree tree(CriteriaTree());
    const std::string settings = SettingsWith({kNameFolderSize});
    std::string failure;
    const std::wstring base = L"/BaseFolder " + tree.Root();
    Table expected = ExportRows(settings, base + L" " + WithRoot(c.commandLine, tree.Root()), &failure);
    ASSERT_TRUE(failure.empty()) << failure;
    // A criterion the dialog lost would leave the default rows: the case must differ.
    Table defaults = ExportRows(settings, base, &failure);
    ASSERT_NE(expected, defaults) << "the criteria change nothing in this tree:\n" << Show(expected);

    Program program;
    // The window copy gets the same settings as the export, so the visible columns match the
    // exported ones.
    program.WriteSettings(settings);
    ASSERT_TRUE(program.Start(L"")) << program.Failure();
    OptionsDialog dialog(program);
    ASSERT_TRUE(dialog.WaitShown());
    // The base folder is set before the case's steps, which may refer to the tree.
    ASSERT_TRUE(dialog.SetText(IDC_OPT_BASE_FOLDERS, tree.Root()));
    for (const Step& step : c.steps) ASSERT_TRUE(Apply(dialog, step, tree.Root()));
    ASSERT_TRUE(dialog.Click(IDOK));

    // This is built only after the dialog is confirmed, once the search has started.
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd(60000)) << "status: " << Narrow(window.Status());
    // Only the Summary case checks the summary list; all others check the file list.
    HWND list = c.summary ? window.SummaryList() : window.FileList();
    // ShownList is null when both lists or neither are visible, so this also checks that exactly
    // one is shown.
    EXPECT_EQ(window.ShownList(), list);
    Table shown = window.VisibleRows(list);
    // Both tables are printed on failure to show where rows differ.
    EXPECT_EQ(shown, expected) << "window:\n" << Show(shown) << "export:\n" << Show(expected);
    EXPECT_TRUE(program.Close());
}

// gtest needs generated test names made of letters, digits and underscores, so each case name
// keeps to those characters.
INSTANTIATE_TEST_SUITE_P(Criteria, OptionsCriteria, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CriteriaCase>& info) {
                             return std::string(info.param.name);
                         });
