// The HTML and XML reports, byte for byte, and every XML report through a real parser.
#include <gtest/gtest.h>

#include "../results/ResultsFixtures.h"
#include "TempTree.h"
#include "XmlCheck.h"
#include "i18n/Strings.h"
#include "results/MarkupReport.h"
#include "results/SummaryResultsList.h"

using namespace resultstest;
using reportstest::ParseXmlFile;
using testsupport::Narrow;
using testsupport::Printable;
using testsupport::ReadFileBytes;
using testsupport::TempTree;
using testsupport::Utf16Bytes;

namespace {

// Every HTML report starts with this line; all lines end in CR LF, and the expectations compare
// the decoded UTF-16 text exactly.
const std::wstring kDoctype = L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n";
// The left-to-right header; RightToLeftAndCharacterSet builds its own variant with a charset meta
// tag and a dir="rtl" wrapper table.
const std::wstring kHead =
    L"<html><head><title>Search Result</title></head>\r\n<body>\r\n <h3>Search Result</h3>\r\n"
    L"<br><h4>Created by using <a href=\"https://www.burrowlantern.app/\" target=\"newwin\">Burrowlantern</a>"
    L"</h4><p>";
// Opens the single table of the horizontal layout; the vertical layout writes one such table per
// row instead.
const std::wstring kTableStart = L"<table border=\"1\" cellpadding=\"5\">";
const std::wstring kFooter = L"\r\n</body></html>";

// Shows the given Ids in that order and hides the rest.
void ShowOnly(ResultsList& list, const std::vector<int>& ids) {
    // Zeroing every width first hides all columns, since a zero width counts as hidden; the
    // positions of hidden columns are left as they were.
    for (int id = 0; id < list.ColumnCount(); ++id) list.ColumnWidths()[id] = 0;
    for (size_t p = 0; p < ids.size(); ++p) {
        // Any non-zero width makes the column visible, and its index p in ids becomes its display
        // position, so {9, 0} puts Id 9 before Id 0.
        list.ColumnWidths()[ids[p]] = 100;
        list.ColumnPositions()[ids[p]] = static_cast<int16_t>(p);
    }
}

// Each test gets a list built without a view and a temporary folder for the saved reports. options
// is declared before list, so it exists for the list's whole lifetime, and tests change its fields
// between saves to change the output.
class MarkupTest : public ::testing::Test {
protected:
    void SetUp() override { list.Construct(nullptr, 0); }
    // Tests such as RightToLeftAndCharacterSet change the global language state; resetting it
    // keeps the right-to-left header out of later tests.
    void TearDown() override { gLanguage = LanguageState{}; }

    // Writes every row in the given format, checks for the UTF-16 little-endian byte order mark FF
    // FE, and decodes the rest two bytes at a time. The returned text has no mark, and a trailing
    // odd byte is dropped. Saves under the same name reuse one file.
    std::wstring Save(ResultsList& l, int format, const wchar_t* name = L"out") {
        std::wstring path = tree.Path(name);
        EXPECT_TRUE(l.SaveAllRows(path.c_str(), format));
        std::string bytes = ReadFileBytes(path);
        EXPECT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        std::wstring text;
        // Low byte first: the bytes 41 00 give L'A'.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        return text;
    }
    // Saves as XML and checks that the parser reads the whole file.
    reportstest::XmlResult SaveXml(ResultsList& l) {
        // The returned text is not needed; only the file is handed to the parser, and a failed
        // parse prints the parser's error.
        Save(l, kFormatXml, L"out.xml");
        reportstest::XmlResult parsed = ParseXmlFile(tree.Path(L"out.xml"));
        EXPECT_TRUE(parsed.WellFormed) << Narrow(parsed.Error);
        return parsed;
    }

    SearchOptions options;
    FileResultsList list;
    TempTree tree;
};

}  // namespace

// With no rows the horizontal layout still writes its caption row and closes the table, the
// vertical layout writes nothing between header and footer, and the XML holds only the root
// element.
TEST_F(MarkupTest, EmptyList) {
    ShowOnly(list, {0, 2});
    EXPECT_EQ(Save(list, kFormatHtmlHorizontal),
              kDoctype + kHead + kTableStart + L"<tr bgcolor=\"E0E0E0\">\r\n<th>Filename\r\n<th>Size\r\n</table>\r\n" +
                  kFooter);
    EXPECT_EQ(Save(list, kFormatHtmlVertical), kDoctype + kHead + kFooter);
    EXPECT_EQ(Save(list, kFormatXml), L"<?xml version=\"1.0\" ?>\r\n<search_result>\r\n</search_result>\r\n");
    reportstest::XmlResult parsed = SaveXml(list);
    EXPECT_EQ(parsed.Root, L"search_result");
}

// Columns 0, 2 and 8 are Filename, Size and Extension. In cell text a double quote becomes &quot;
// but an apostrophe stays, while in the href both are escaped; a newline becomes <br> in the text
// and stays raw in the href; an empty extension is written as &nbsp; in HTML and as an empty
// element in XML.
TEST_F(MarkupTest, CellsEscapedLinkedAndPadded) {
    ShowOnly(list, {0, 2, 8});
    AddFile(list, {L"a&b<c>.txt", L"C:\\X", 1536});
    AddFile(list, {L" lead", L"C:\\X", 7});         // leading space, no extension
    AddFile(list, {L"say \"hi\" 'x'", L"C:\\Y", 0});  // quotes end no attribute
    AddFile(list, {L"two\nlines.a b", L"C:\\X", 1});
    const std::wstring td = L"<td bgcolor=#FFFFFF nowrap>";
    std::wstring rows =
        L"<tr>" + td + L"<a href=\"file:///C:\\X\\a&amp;b&lt;c&gt;.txt\" target=\"link1\">a&amp;b&lt;c&gt;.txt</a>" +
        td + L"1,536" + td + L"txt\r\n" +
        L"<tr>" + td + L"<a href=\"file:///C:\\X\\ lead\" target=\"link1\"> lead</a>" + td + L"7" + td + L"&nbsp;\r\n" +
        L"<tr>" + td +
        L"<a href=\"file:///C:\\Y\\say &quot;hi&quot; &#39;x&#39;\" target=\"link1\">say &quot;hi&quot; 'x'</a>" + td +
        L"0" + td + L"&nbsp;\r\n" +
        L"<tr>" + td + L"<a href=\"file:///C:\\X\\two\nlines.a b\" target=\"link1\">two<br>lines.a b</a>" + td + L"1" +
        td + L"a b\r\n";
    std::wstring header = L"<tr bgcolor=\"E0E0E0\">\r\n<th>Filename\r\n<th>Size\r\n<th>Extension\r\n";
    EXPECT_EQ(Save(list, kFormatHtmlHorizontal), kDoctype + kHead + kTableStart + header + rows + L"</table>\r\n" + kFooter);

    std::wstring xml = L"<?xml version=\"1.0\" ?>\r\n<search_result>\r\n"
                       L"<item>\r\n<filename>a&amp;b&lt;c&gt;.txt</filename>\r\n<size>1,536</size>\r\n<extension>txt</extension>\r\n</item>\r\n"
                       L"<item>\r\n<filename> lead</filename>\r\n<size>7</size>\r\n<extension></extension>\r\n</item>\r\n"
                       L"<item>\r\n<filename>say &quot;hi&quot; 'x'</filename>\r\n<size>0</size>\r\n<extension></extension>\r\n</item>\r\n"
                       L"<item>\r\n<filename>two&#10;lines.a b</filename>\r\n<size>1</size>\r\n<extension>a b</extension>\r\n</item>\r\n"
                       L"</search_result>\r\n";
    // In XML the newline becomes the reference &#10; rather than <br>.
    EXPECT_EQ(Save(list, kFormatXml), xml);
    reportstest::XmlResult parsed = SaveXml(list);
    std::vector<std::wstring> names;
    // Collects the parsed text of each filename element; the references must resolve back to the
    // names as stored.
    for (const auto& t : parsed.Texts)
        if (t.Element == L"filename") names.push_back(t.Text);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a&b<c>.txt", L" lead", L"say \"hi\" 'x'",
                                                reportstest::AsParsed(L"two\nlines.a b")}));
}

// The rows carry Duplicate Numbers 1, 9 and 64, which the report colours FFFFF3, FFFFDB and
// CFCFCF, matching DuplicateColour: 9 gives RGB(255, 255, 219), written as FFFFDB.
TEST_F(MarkupTest, VerticalLayoutAndDuplicateColours) {
    options.SearchMode = kModeDuplicates;
    options.MarkDuplicateFiles = 1;
    ShowOnly(list, {9, 0});  // reordered: Duplicate Number first
    AddFile(list, {L"a", L"C:\\X", 1, 0, 0x20, 1, 1});
    AddFile(list, {L"b", L"C:\\X", 1, 0, 0x20, 9, 1});
    AddFile(list, {L"c", L"C:\\X", 1, 0, 0x20, 64, 1});
    // Builds the vertical block for one row: each visible column becomes a table row with a grey
    // caption cell and a value cell in the row's colour, in display order, and each block ends
    // with <p>.
    auto table = [](const wchar_t* colour, const wchar_t* number, const wchar_t* name) {
        std::wstring c = colour;
        return L"<table border=\"1\" cellpadding=\"5\">\r\n"
               L"<tr><td bgcolor=\"E0E0E0\" nowrap><b>Duplicate Number</b><td bgcolor=#" + c + L" nowrap>" + number +
               L"\r\n<tr><td bgcolor=\"E0E0E0\" nowrap><b>Filename</b><td bgcolor=#" + c +
               L" nowrap><a href=\"file:///C:\\X\\" + name + L"\" target=\"link1\">" + name + L"</a>\r\n</table><p>\r\n";
    };
    EXPECT_EQ(Save(list, kFormatHtmlVertical),
              kDoctype + kHead + table(L"FFFFF3", L"1", L"a") + table(L"FFFFDB", L"9", L"b") +
                  table(L"CFCFCF", L"64", L"c") + kFooter);
    std::wstring horizontal = Save(list, kFormatHtmlHorizontal);
    // The horizontal layout colours every cell of the row, not only the first.
    EXPECT_NE(horizontal.find(L"<tr><td bgcolor=#FFFFDB nowrap>9<td bgcolor=#FFFFDB nowrap><a href"), std::wstring::npos);
    // Without marking every cell is white.
    options.MarkDuplicateFiles = 0;
    EXPECT_EQ(Save(list, kFormatHtmlHorizontal).find(L"FFFFF3"), std::wstring::npos);
    // XML carries no colours, follows the display order, and keeps its English names.
    reportstest::XmlResult parsed = SaveXml(list);
    // Element names come from the English captions, lowercased with spaces turned to underscores,
    // and follow the display positions set by ShowOnly.
    EXPECT_EQ(parsed.Elements, (std::vector<std::wstring>{L"search_result", L"item", L"duplicate_number", L"filename",
                                                          L"item", L"duplicate_number", L"filename", L"item",
                                                          L"duplicate_number", L"filename"}));
}

TEST_F(MarkupTest, RightToLeftAndCharacterSet) {
    // The charset adds a meta tag to the head, and right-to-left wraps the whole body in a
    // dir="rtl" table, which the extra </table> before the footer closes in both layouts.
    gLanguage.RightToLeft = true;
    wcscpy(gLanguage.Charset, L"windows-1255");
    ShowOnly(list, {2});
    AddFile(list, {L"a", L"C:\\X", 5});
    std::wstring head =
        L"<html><head><meta http-equiv='content-type' content='text/html;charset=windows-1255'><title>Search Result"
        L"</title></head>\r\n<body>\r\n<table dir=\"rtl\"><tr><td>\r\n <h3>Search Result</h3>\r\n"
        L"<br><h4>Created by using <a href=\"https://www.burrowlantern.app/\" target=\"newwin\">Burrowlantern</a>"
        L"</h4><p>";
    EXPECT_EQ(Save(list, kFormatHtmlHorizontal),
              kDoctype + head + kTableStart + L"<tr bgcolor=\"E0E0E0\">\r\n<th>Size\r\n" +
                  L"<tr><td bgcolor=#FFFFFF nowrap>5\r\n</table>\r\n</table>" + kFooter);
    EXPECT_EQ(Save(list, kFormatHtmlVertical),
              kDoctype + head + kTableStart +
                  L"\r\n<tr><td bgcolor=\"E0E0E0\" nowrap><b>Size</b><td bgcolor=#FFFFFF nowrap>5\r\n</table><p>\r\n" +
                  L"</table>" + kFooter);
}

// Every column is made visible at the position of its Id, so the element order below is the Id
// order.
TEST_F(MarkupTest, EveryColumnNamesItsElementAndParses) {
    for (int id = 0; id < kFileColumnCount; ++id) {
        list.ColumnWidths()[id] = 100;
        list.ColumnPositions()[id] = static_cast<int16_t>(id);
    }
    options.FileContains = 1;
    // A content context decoded from UTF-8 keeps its control characters; XML cannot hold
    // them, nor half a surrogate pair.
    ContentMatch match{};
    // The string is split before "c" so that c is not read as a further hex digit of \x1F.
    const char context[] = "ab\x01\n\x1F" "c";
    // sizeof counts the terminating zero; copying one byte less leaves the rest of the
    // value-initialised context zero.
    std::memcpy(match.Context, context, sizeof context - 1);
    match.Utf8Flag = 1;
    // L"\xD800" is half a surrogate pair; in the XML it comes back as U+FFFD, as do the context
    // bytes 01 and 1F, while the newline is kept in the form the parser gives.
    AddFile(list, {L"name\xD800.txt", L"C:\\X", 12}, &match);
    reportstest::XmlResult parsed = SaveXml(list);
    EXPECT_EQ(parsed.Elements,
              (std::vector<std::wstring>{L"search_result", L"item", L"filename", L"folder", L"size", L"modified_time",
                                         L"created_time", L"last_accessed_time", L"entry_modified_time", L"attributes",
                                         L"extension", L"duplicate_number", L"duplicate_group", L"file_position",
                                         L"file_content", L"short_filename", L"file_owner", L"size_on_disk"}));
    for (const auto& t : parsed.Texts) {
        if (t.Element == L"file_content") { EXPECT_EQ(t.Text, reportstest::AsParsed(L"ab\xFFFD\n\xFFFD" L"c")); }
        if (t.Element == L"filename") { EXPECT_EQ(t.Text, L"name\xFFFD.txt"); }
    }
}

// A single folder row is added with separate own and subtree totals; the saved numbers show which
// set the options select.
TEST_F(MarkupTest, SummaryListWritesEveryFormat) {
    SummaryResultsList summary;
    summary.Construct(nullptr, 0);
    FolderTotals own{5100, 12288, 2, 1, 0, 0, 0, 1, 7188};
    FolderTotals subtree{5101, 16384, 3, 1, 0, 0, 0, 1, 11283};
    DirEntry entry{};
    entry.Attributes = 0x10;
    FolderSummaryInput input{L"C:\\S & <T>", &own, &subtree, &entry, 0};
    summary.AddFolderSummary(input);
    // Ids 1, 2 and 5 are Folder Name, Total Files Size and Total Files Count, as the header row
    // shows; the folder name is the last part of the path, escaped.
    ShowOnly(summary, {1, 2, 5});
    // With this unit the size 5100 is written as "5,100 Bytes".
    options.SummaryFileSizeUnit = 1;
    std::wstring td = L"<td bgcolor=#FFFFFF nowrap>";
    EXPECT_EQ(Save(summary, kFormatHtmlHorizontal),
              kDoctype + kHead + kTableStart +
                  L"<tr bgcolor=\"E0E0E0\">\r\n<th>Folder Name\r\n<th>Total Files Size\r\n<th>Total Files Count\r\n" +
                  L"<tr>" + td + L"S &amp; &lt;T&gt;" + td + L"5,100 Bytes" + td + L"2\r\n</table>\r\n" + kFooter);
    // With subfolders included the report switches to the subtree totals: size 5,101 and count 3
    // instead of 5,100 and 2.
    options.SummaryIncludeSubfolders = 1;
    EXPECT_EQ(Save(summary, kFormatXml),
              L"<?xml version=\"1.0\" ?>\r\n<search_result>\r\n<item>\r\n<folder_name>S &amp; &lt;T&gt;</folder_name>\r\n"
              L"<total_files_size>5,101 Bytes</total_files_size>\r\n<total_files_count>3</total_files_count>\r\n"
              L"</item>\r\n</search_result>\r\n");
    for (int id = 0; id < kSummaryColumnCount; ++id) {
        summary.ColumnWidths()[id] = 100;
        summary.ColumnPositions()[id] = static_cast<int16_t>(id);
    }
    reportstest::XmlResult parsed = SaveXml(summary);
    EXPECT_EQ(parsed.Elements,
              (std::vector<std::wstring>{L"search_result", L"item", L"folder_path", L"folder_name", L"total_files_size",
                                         L"size_on_disk", L"wasted_space", L"total_files_count", L"hidden_count",
                                         L"compressed_count", L"read_only_count", L"system_count", L"folders_count",
                                         L"folder_depth", L"attributes", L"created_time", L"modified_time"}));
    // Each remaining format must contain the subtree's last total, 11283, grouped as 11,283; the
    // comma format is searched as single-byte text, the others as UTF-16.
    for (int format : {kFormatText, kFormatTabDelimited, kFormatTabular, kFormatComma, kFormatHtmlVertical}) {
        std::wstring path = tree.Path(L"any");
        EXPECT_TRUE(summary.SaveAllRows(path.c_str(), format)) << format;
        EXPECT_NE(ReadFileBytes(path).find(format == kFormatComma ? "11,283" : Utf16Bytes(L"11,283")), std::string::npos)
            << format;
    }
}

TEST(MarkupPieces, ColoursNamesAndEscapes) {
    // The RGB macro stores red in the low byte, so ColourText reverses the byte order to give
    // HTML's RRGGBB: RGB(1, 2, 3) becomes 010203.
    EXPECT_EQ(ColourText(0xE0E0E0), L"E0E0E0");
    EXPECT_EQ(ColourText(RGB(255, 255, 243)), L"FFFFF3");
    EXPECT_EQ(ColourText(RGB(1, 2, 3)), L"010203");
    // Letters are lowercased, and spaces, backslashes and slashes become underscores.
    EXPECT_EQ(XmlElementName(L"Read Only Count"), L"read_only_count");
    EXPECT_EQ(XmlElementName(L"A\\B/C d"), L"a_b_c_d");
    std::wstring out;
    // EscapeHtml replaces out rather than appending, so each expectation holds only the latest
    // input. A CR stays, LF becomes <br>, and an apostrophe is kept by default.
    EscapeHtml(L"<a href=\"x\">&\r\n'</a>", out);
    EXPECT_EQ(out, L"&lt;a href=&quot;x&quot;&gt;&amp;\r<br>'&lt;/a&gt;");
    // Tab and CR stay; LF becomes &#10;; a vertical tab, U+FFFE and a lone low surrogate each
    // become U+FFFD.
    EscapeXml(L"\t\r\n\x0B\xFFFE\xDC00\xD83D\xDE00", out);
    EXPECT_EQ(out, L"\t\r&#10;\xFFFD\xFFFD\xFFFD\xD83D\xDE00");  // a whole pair stays
    // With the third argument set, an apostrophe becomes &#39; and a newline stays raw, the form
    // used inside the href attributes above.
    EscapeHtml(L"it's \"<&>\"\n", out, true);
    EXPECT_EQ(out, L"it&#39;s &quot;&lt;&amp;&gt;&quot;\n");
}

// Without this check, a parser that accepted anything would let every WellFormed expectation pass.
TEST(MarkupPieces, CheckerRejectsWhatIsNotXml) {
    // The parser the report tests rely on does reject the line break the HTML table uses.
    TempTree tree;
    testsupport::WriteFileBytes(tree.Path(L"bad.xml"), "<?xml version=\"1.0\" ?>\r\n<a>x<br>y</a>\r\n");
    testsupport::WriteFileBytes(tree.Path(L"good.xml"), "<?xml version=\"1.0\" ?>\r\n<a>x<br/>y</a>\r\n");
    EXPECT_FALSE(ParseXmlFile(tree.Path(L"bad.xml")).WellFormed);
    EXPECT_TRUE(ParseXmlFile(tree.Path(L"good.xml")).WellFormed);
}
