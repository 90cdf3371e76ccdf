// Every search mode through every export switch of the real program, compared byte for
// byte with reports built here from the rows each mode must find.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ProgramRunner.h"
#include "TempTree.h"

using namespace testsupport;
using namespace e2e;

namespace {

// TextWidth is the width each cell is cut or padded to in the /stabular report; Caption heads the
// text and HTML formats; Element names the XML tag.
struct Column {
    std::wstring Caption;
    std::wstring Element;
    size_t TextWidth;
};

// One expected row: its cells in display order, its full path (for the link of the file
// list's first column) and its background in the HTML formats.
struct Row {
    // Cells line up one to one with Report::Columns, so every row must carry as many cells as the
    // report has columns.
    std::vector<std::wstring> Cells;
    std::wstring Path;
    std::wstring Colour = L"FFFFFF";
};

// Links is true for file lists and false for the summary, whose first column has no file to point
// at.
struct Report {
    std::vector<Column> Columns;
    std::vector<Row> Rows;
    bool Links;
};

// Cuts first and then pads, so the result is always exactly width characters: "abc" at 5 gives
// "abc  ", and a 25-character folder at 20 loses its last 5.
std::wstring Pad(const std::wstring& text, size_t width) {
    std::wstring s = text.substr(0, width);
    return s + std::wstring(width - s.size(), L' ');
}

// Replaces only these four characters. HTML cells and XML values pass through here; captions and
// the plain formats do not.
std::wstring Escaped(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
            case L'&': out += L"&amp;"; break;
            case L'<': out += L"&lt;"; break;
            case L'>': out += L"&gt;"; break;
            case L'"': out += L"&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Escapes before wrapping the cell in the link, so the anchor markup itself stays unescaped. The
// &nbsp; test runs on the finished cell: an empty Duplicate Number gives "&nbsp;", but a linked
// first cell starts with '<' and never gets one.
std::wstring HtmlCell(const Report& r, const Row& row, size_t i) {
    std::wstring cell = Escaped(row.Cells[i]);
    if (r.Links && i == 0) cell = L"<a href=\"file:///" + row.Path + L"\" target=\"link1\">" + cell + L"</a>";
    if (cell.empty() || cell[0] == L' ') cell += L"&nbsp;";
    return cell;
}

// The report each export switch must write, as bytes.
std::string Expected(const Report& r, int format) {
    // The opening shared by /shtml and /sverhtml; 5 and 6 add their own table markup after it.
    const std::wstring head =
        L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n"
        L"<html><head><title>Search Result</title></head>\r\n<body>\r\n <h3>Search Result</h3>\r\n"
        L"<br><h4>Created by using <a href=\"https://www.burrowlantern.app/\" target=\"newwin\">Burrowlantern</a>"
        L"</h4><p>";
    std::wstring out;
    // Format numbers follow kSwitches, 1 being /stext and 7 /sxml. Only the horizontal HTML table
    // has a caption row, written once before the rows.
    if (format == 5) {
        out = head + L"<table border=\"1\" cellpadding=\"5\"><tr bgcolor=\"E0E0E0\">\r\n";
        for (const Column& c : r.Columns) out += L"<th>" + c.Caption + L"\r\n";
    }
    if (format == 6) out = head;
    if (format == 7) out = L"<?xml version=\"1.0\" ?>\r\n<search_result>\r\n";
    for (const Row& row : r.Rows) {
        switch (format) {
            case 1:
                out += std::wstring(50, L'=') + L"\r\n";
                for (size_t i = 0; i < r.Columns.size(); ++i) out += Pad(r.Columns[i].Caption, 18) + L": " + row.Cells[i] + L"\r\n";
                out += std::wstring(50, L'=') + L"\r\n\r\n";
                break;
            case 2:
                for (const auto& c : row.Cells) out += c + L"\t";
                out += L"\r\n";
                break;
            case 3:
                // Each column has its own width here, so the summary's Folder Name takes 80
                // characters while the file-list cells take 20.
                for (size_t i = 0; i < r.Columns.size(); ++i) out += Pad(row.Cells[i], r.Columns[i].TextWidth) + L" ";
                out += L"\r\n";
                break;
            case 4:
                // Cells are joined without quoting, which holds only because no name, folder or
                // count in this tree has a comma or quote.
                for (size_t i = 0; i < r.Columns.size(); ++i) out += row.Cells[i] + (i + 1 < r.Columns.size() ? L"," : L"");
                out += L"\r\n";
                break;
            case 5:
                out += L"<tr>";
                for (size_t i = 0; i < r.Columns.size(); ++i)
                    out += L"<td bgcolor=#" + row.Colour + L" nowrap>" + HtmlCell(r, row, i);
                out += L"\r\n";
                break;
            case 6:
                out += L"<table border=\"1\" cellpadding=\"5\">\r\n";
                for (size_t i = 0; i < r.Columns.size(); ++i)
                    out += L"<tr><td bgcolor=\"E0E0E0\" nowrap><b>" + r.Columns[i].Caption + L"</b><td bgcolor=#" +
                           row.Colour + L" nowrap>" + HtmlCell(r, row, i) + L"\r\n";
                out += L"</table><p>\r\n";
                break;
            case 7:
                out += L"<item>\r\n";
                for (size_t i = 0; i < r.Columns.size(); ++i)
                    out += L"<" + r.Columns[i].Element + L">" + Escaped(row.Cells[i]) + L"</" + r.Columns[i].Element + L">\r\n";
                out += L"</item>\r\n";
                break;
        }
    }
    if (format == 5) out += L"</table>\r\n";
    if (format == 5 || format == 6) out += L"\r\n</body></html>";
    if (format == 7) out += L"</search_result>\r\n";
    // Only the CSV report is single-byte text; every other format is UTF-16 with a byte-order
    // mark.
    if (format == 4) {
        std::string ansi;
        for (wchar_t c : out) ansi += static_cast<char>(c);  // the tree's texts are ASCII
        return ansi;
    }
    return Utf16Bytes(out, true);
}

// Index format - 1 picks the switch, so this order must match the cases in Expected.
const wchar_t* const kSwitches[] = {L"/stext", L"/stab", L"/stabular", L"/scomma", L"/shtml", L"/sverhtml", L"/sxml"};

class Modes : public ::testing::Test {
protected:
    // a and b are identical, c and sub\d are identical, sub\a shares a name only, and the
    // empty file is no candidate for content.
    TempTree tree{{
        {L"data\\a.txt", "same"},
        {L"data\\b.txt", "same"},
        {L"data\\c.txt", "diff"},
        {L"data\\zero.txt", ""},
        {L"data\\sub\\a.txt", "xx"},
        {L"data\\sub\\d.txt", "diff"},
    }};
    std::wstring exe = CopyProgramTo(tree.Path(L"app"));
    std::wstring data = tree.Path(L"data");
    std::wstring sub = tree.Path(L"data\\sub");

    // The settings file is rewritten before each test, so every test starts from the same visible
    // columns in both lists.
    void SetUp() override {
        // File list: Filename, Folder, Size, Duplicate Number, Duplicate Group. Summary list:
        // Folder Name, Total Files Count, Folders Count.
        tree.Write(L"app\\burrowlantern.cfg", "[General]\r\nColumns=" + ColumnState(16, {0, 1, 2, 9, 10}) +
                                                  "\r\nSummaryColumns=" + ColumnState(15, {1, 5, 10}) + "\r\n");
    }

    // All five columns are 20 wide. Path is folder plus name, for the first-column link. With
    // coloured set, the Duplicate Number picks the background: _wtoi of an empty cell is 0, so
    // ungrouped rows stay white, group 1 is FFFFF3 and group 2 is FFF3FF.
    Report Files(const std::vector<std::vector<std::wstring>>& rows, bool coloured) {
        Report r{{{L"Filename", L"filename", 20}, {L"Folder", L"folder", 20}, {L"Size", L"size", 20},
                  {L"Duplicate Number", L"duplicate_number", 20}, {L"Duplicate Group", L"duplicate_group", 20}},
                 {},
                 true};
        const wchar_t* colours[] = {L"FFFFFF", L"FFFFF3", L"FFF3FF"};  // groups 1 and 2
        for (const auto& cells : rows) {
            Row row{cells, cells[1] + L"\\" + cells[0]};
            if (coloured) row.Colour = colours[_wtoi(cells[3].c_str())];
            r.Rows.push_back(row);
        }
        return r;
    }

    // The program runs seven times, once per switch, each writing the same file "out"; a timeout
    // stops the test at once, since the report read after it would be meaningless.
    void Check(const std::wstring& arguments, const Report& report) {
        for (int format = 1; format <= 7; ++format) {
            std::wstring args = std::wstring(kSwitches[format - 1]) + L" out /BaseFolder \"" + data + L"\" " + arguments;
            RunResult result = RunProgram(exe, args, tree.Root());
            ASSERT_FALSE(result.TimedOut) << Narrow(args);
            EXPECT_EQ(result.ExitCode, 0u) << Narrow(args) << result.StartFailure;
            std::string got = tree.Read(L"out");
            std::string expected = Expected(report, format);
            EXPECT_EQ(got, expected) << Narrow(args) << "\n got: " << Printable(got) << "\nwant: " << Printable(expected);
        }
    }
};

}  // namespace

// With /nosort the rows come as the walk finds them: data's files in name order, then sub's; no
// row has duplicate numbers.
TEST_F(Modes, Standard) {
    Check(L"/SearchMode 1 /nosort", Files({{L"a.txt", data, L"4", L"", L""},
                                            {L"b.txt", data, L"4", L"", L""},
                                            {L"c.txt", data, L"4", L"", L""},
                                            {L"zero.txt", data, L"0", L"", L""},
                                            {L"a.txt", sub, L"2", L"", L""},
                                            {L"d.txt", sub, L"4", L"", L""}},
                                           false));
}

// a and b form group 1, c and sub\d group 2; the last cell is the file's place in its group.
// zero.txt and sub\a.txt have no twin and are left out.
TEST_F(Modes, Duplicates) {
    auto rows = Files({{L"a.txt", data, L"4", L"1", L"1"},
                       {L"b.txt", data, L"4", L"1", L"2"},
                       {L"c.txt", data, L"4", L"2", L"1"},
                       {L"d.txt", sub, L"4", L"2", L"2"}},
                      true);
    Check(L"/SearchMode 2 /nosort", rows);
    // Without marking every cell is white; the stored sort key (Filename) orders the rows.
    for (Row& r : rows.Rows) r.Colour = L"FFFFFF";
    Check(L"/SearchMode 2 /MarkDuplicateFiles 0", rows);
    // Written as found, the rows are not numbered yet.
    for (Row& r : rows.Rows) r.Cells[4] = L"0";
    Check(L"/SearchMode 2 /MarkDuplicateFiles 0 /SaveDirect", rows);
}

// Only sub\a.txt has content unlike every other file; zero.txt is no candidate at all.
TEST_F(Modes, NonDuplicates) {
    Check(L"/SearchMode 3", Files({{L"a.txt", sub, L"2", L"", L""}}, false));
}

// The two a.txt files share a name but not content, so they make one name group of two.
TEST_F(Modes, DuplicateNames) {
    Check(L"/SearchMode 5 /DuplicateNamesMode 2 /nosort",
          Files({{L"a.txt", data, L"4", L"1", L"1"}, {L"a.txt", sub, L"2", L"1", L"2"}}, true));
    // Identical content only: no two files named alike are identical here.
    Check(L"/SearchMode 5 /DuplicateNamesMode 3", Files({}, true));
}

// Rows are Folder Name, Total Files Count and Folders Count. Without /SummaryIncludeSubfolders,
// data counts only its own 4 files and its one subfolder.
TEST_F(Modes, Summary) {
    Report r{{{L"Folder Name", L"folder_name", 80}, {L"Total Files Count", L"total_files_count", 20},
              {L"Folders Count", L"folders_count", 20}},
             {{{L"sub", L"2", L"0"}, L""}, {{L"data", L"4", L"1"}, L""}},
             false};
    Check(L"/SearchMode 4 /nosort", r);
    // Counting subfolders, data holds its own 4 files plus sub's 2, which makes 6; sub's row is
    // unchanged.
    r.Rows[1].Cells[1] = L"6";
    Check(L"/SearchMode 4 /nosort /SummaryIncludeSubfolders 1 /SaveDirect", r);
}
