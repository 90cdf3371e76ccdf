// Documents written by an office suite (tests/data/office, made by make.sh there).
#include "../content/ContentFixture.h"
#include "engine/OfficeText.h"

namespace {

// Builds the path to a stored sample by prefixing TEST_DATA_DIR with "Z:" and turning every '/'
// into '\', so "hello.docx" becomes "Z:" plus the directory plus "\office\hello.docx".
std::wstring DataPath(const std::wstring& name) {
    std::wstring path = L"Z:" + testsupport::Widen(TEST_DATA_DIR) + L"/office/" + name;
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

}  // namespace

// Copies both samples into the fixture's temporary tree before each test, so tests reach them
// through tree.Path; an empty read stops setup and shows the path it tried.
class RealDocuments : public ContentTest {
protected:
    void SetUp() override {
        for (const wchar_t* name : {L"hello.docx", L"book.xlsx"}) {
            std::string bytes = testsupport::ReadFileBytes(DataPath(name));
            ASSERT_FALSE(bytes.empty()) << testsupport::Narrow(DataPath(name));
            tree.Write(name, bytes);
        }
    }
};

TEST_F(RealDocuments, WordText) {
    std::wstring text;
    ASSERT_TRUE(PartText(tree.Path(L"hello.docx").c_str(), "document.xml", text));
    // The line break after the XML declaration is character data too.
    EXPECT_EQ(text, L"\nHelloWorldAT&amp;TGr\u00fc\u00dfe \u20ac");

    struct Case {
        const wchar_t* value;
        int mode;
        bool found;
        int64_t position;
    };
    // Positions are byte offsets into the UTF-16 text "\nHelloWorld...": "world" starts at
    // character 6, so byte 12; "Grüße" follows the 19 characters of "\nHelloWorldAT&amp;T", so
    // byte 38. The binary bytes "48 00 65 00" are "He" at byte 2.
    const Case cases[] = {
        {L"HelloWorld", kContainsText, true, 2},
        {L"world", kContainsText, true, 12},          // runs joined; a byte offset in the text
        {L"AT&amp;T", kContainsText, true, 22},
        {L"AT&T", kContainsText, false, 0},
        {L"Gr\u00fc\u00dfe", kContainsText, true, 38},
        {L"GR\u00dc\u00dfE", kContainsText, false, 0},  // only A-Z fold
        {L"48 00 65 00", kContainsBinary, true, 2},
        {L"world*gr?", kContainsWildcard, true, 6},   // a character index
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(c.value));
        Use({c.mode, c.value});
        ASSERT_EQ(Test(L"hello.docx"), c.found);
        if (c.found) {
            EXPECT_EQ(engine.LastMatch.Position, c.position);
            EXPECT_TRUE(engine.LastMatchFromEntry);
        }
    }
    // With flag 2 the result is inverted: "AT&T" is absent, so the file matches, while "Hello" is
    // present, so it does not.
    Use({kContainsText, L"AT&T", 2});
    EXPECT_TRUE(Test(L"hello.docx"));
    Use({kContainsText, L"Hello", 2});
    EXPECT_FALSE(Test(L"hello.docx"));
}

TEST_F(RealDocuments, WorkbookText) {
    struct Case {
        const wchar_t* value;
        bool multi;
        int andOr;
        bool found;
    };
    const Case cases[] = {
        {L"total", false, 1, true},      // shared strings
        {L"42", false, 1, true},         // sheet2.xml, after sheet1.xml
        {L"7", false, 1, true},
        {L"Page", false, 1, true},       // the footer text is character data too
        {L"43", false, 1, false},
        {L"Total,42", true, 2, false},   // in different parts
        {L"Total,43", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(c.value));
        // andOr 2 needs every value within one part, so "Total" in shared strings and "42" in a
        // sheet fail together; andOr 1 needs only one of them.
        Use({kContainsText, c.value, 1, c.multi, c.andOr});
        EXPECT_EQ(Test(L"book.xlsx"), c.found);
    }
    // "42" is in sheet2.xml, so the inverted search fails.
    Use({kContainsText, L"42", 2});
    EXPECT_FALSE(Test(L"book.xlsx"));
}
