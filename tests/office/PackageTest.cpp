// Office document text from packages built here, sound and broken.
#include "../content/ContentFixture.h"
#include "OddTree.h"
#include "ZipWriter.h"
#include "engine/Notices.h"
#include "engine/OfficeText.h"

namespace {

std::wstring Extract(const std::string& xml) {
    std::wstring text;
    AppendCharacterData(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), text);
    return text;
}

std::string Para(const std::string& runs) {
    return "<?xml version=\"1.0\"?><w:document><w:body><w:p>" + runs + "</w:p></w:body></w:document>";
}

std::string Sheet(const std::string& value) {
    return "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>" + value +
           "</v></c></row></sheetData></worksheet>";
}

std::string Package(const std::vector<std::pair<std::string, std::string>>& parts) {
    ZipWriter zip;
    zip.Add("[Content_Types].xml", "<Types/>");
    for (const auto& part : parts) zip.Add(part.first, part.second);
    return zip.Build();
}

// A part holding piece `repeat` times, deflated without compressing it all, that says it
// inflates to declared bytes (-1: its true size).
ZipWriter::Entry RepeatedPart(const std::string& name, const std::string& piece, size_t repeat,
                              int64_t declared = -1) {
    ZipWriter::Entry part;
    part.name = name;
    part.raw = true;
    part.data = ZipWriter::RepeatedDeflate(piece, repeat);
    part.declaredSize = declared >= 0 ? declared : static_cast<int64_t>(piece.size() * repeat);
    return part;
}

// A package of `copies` directory entries of one part: each with a copy of its data, or
// all pointing at the first one's data.
std::string Copies(const ZipWriter::Entry& part, int copies, bool sharedData) {
    ZipWriter zip;
    zip.Add(part);
    for (int i = 1; i < copies; ++i) {
        ZipWriter::Entry again = part;
        if (sharedData) again.sharesDataOf = 0;
        zip.Add(again);
    }
    return zip.Build();
}

// One megabyte of text in a run.
const std::string& Chunk() {
    static const std::string chunk = "<w:t>" + std::string(1 << 20, 'a') + "</w:t>";
    return chunk;
}

// A document part that really inflates to 300 MiB and says so, beside a small one.
std::string HonestBomb() {
    ZipWriter zip;
    zip.Add(RepeatedPart("word/document.xml", Chunk(), 300));
    zip.Add("word/sub/document.xml", "<w:t>small</w:t>");
    return zip.Build();
}

struct NoticeLog : NoticeSink {
    std::vector<std::wstring> Lines;
    void FileNotSearchedWhole(const Notice& notice) override { Lines.push_back(NoticeText(notice)); }
};

}  // namespace

TEST(OfficeText, CharacterDataBetweenTags) {
    struct Case {
        std::string xml;
        std::wstring text;
    };
    const Case cases[] = {
        {"<a>12</a><b>34</b>", L"1234"},                         // adjacent runs join directly
        {"ignored<a x=\"1>2\">t</a>", L"2\">t"},                // a ">" inside an attribute ends the tag
        {"<r> </r>\n<r>x</r>", L" \nx"},                         // white space between tags goes in
        {"<t>AT&amp;T &#65;</t>", L"AT&amp;T &#65;"},            // references stay as written
        {"<t>tail", L"tail"},                                    // no closing tag: up to the end
        {"<t>x</t><unclosed", L"x"},                             // no ">": stop
        {"no tags at all", L""},
        {"", L""},
        {"<t>\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC</t>", L"\u041f\u0440\u0438 \u20ac"},
        {std::string("<t>a\0b</t>", 10), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(Extract(c.xml), c.text) << testsupport::Printable(c.xml);
}

TEST_F(ContentTest, WordDocumentText) {
    tree.Write(L"runs.docx", Package({{"word/document.xml", Para("<w:r><w:t>Hello</w:t></w:r><w:r><w:b/><w:t>World</w:t></w:r>")}}));
    tree.Write(L"amp.docm", Package({{"word/document.xml", Para("<w:t>AT&amp;T</w:t>")}}));

    Use({kContainsText, L"HelloWorld"});
    ASSERT_TRUE(Test(L"runs.docx"));
    EXPECT_TRUE(engine.LastMatchFromEntry);
    EXPECT_EQ(engine.LastMatch.Position, 0);
    EXPECT_EQ(engine.LastMatch.Utf16Flag, 1);
    Use({kContainsText, L"world"});
    ASSERT_TRUE(Test(L"runs.docx"));
    EXPECT_EQ(engine.LastMatch.Position, 10);  // a byte offset in the extracted UTF-16 text
    EXPECT_EQ(Context(), Padded(Utf16(L"World")));

    Use({kContainsText, L"AT&amp;T"});
    EXPECT_TRUE(Test(L"amp.docm"));
    Use({kContainsText, L"AT&T"});
    EXPECT_FALSE(Test(L"amp.docm"));
    Use({kContainsText, L"AT&T", 2});
    EXPECT_TRUE(Test(L"amp.docm"));
    Use({kContainsText, L"AT&amp;T", 2});
    EXPECT_FALSE(Test(L"amp.docm"));

    // The extension is compared without regard to case; wildcards work on the text too.
    tree.Write(L"UPPER.DOCX", Package({{"word/document.xml", Para("<w:t>Fatal error: disk</w:t>")}}));
    Use({kContainsWildcard, L"*err*or"});
    ASSERT_TRUE(Test(L"UPPER.DOCX"));
    EXPECT_EQ(engine.LastMatch.Position, 6);
}

TEST(OfficeText, EveryPartWithTheNameInDirectoryOrder) {
    testsupport::TempTree tree;
    tree.Write(L"two.docx", Package({{"word/document.xml", "<t>Hello</t>"},
                                     {"word/other.xml", "<t>skip</t>"},
                                     {"elsewhere/DOCUMENT.XML", "<t>World</t>"},
                                     {"document.xml.bak", "<t>no</t>"}}));
    std::wstring text = L"kept:";
    ASSERT_TRUE(PartText(tree.Path(L"two.docx").c_str(), "document.xml", text));
    EXPECT_EQ(text, L"kept:HelloWorld");
    std::wstring none;
    EXPECT_FALSE(PartText(tree.Path(L"two.docx").c_str(), "styles.xml", none));
    EXPECT_FALSE(PartText(tree.Path(L"missing.docx").c_str(), "document.xml", none));
    EXPECT_FALSE(PartText(L"", "document.xml", none));

    // A part without character data is still a part that was read.
    tree.Write(L"bare.docx", Package({{"word/document.xml", "<w:document/>"}}));
    EXPECT_TRUE(PartText(tree.Path(L"bare.docx").c_str(), "document.xml", none));
    EXPECT_EQ(none, L"");

    // Any UTF-16 name opens.
    tree.Write(L"\u041e\u0442\u0447\u0451\u0442 \u20ac.docx", Package({{"word/document.xml", "<t>ok</t>"}}));
    std::wstring named;
    EXPECT_TRUE(PartText(tree.Path(L"\u041e\u0442\u0447\u0451\u0442 \u20ac.docx").c_str(), "document.xml", named));
    EXPECT_EQ(named, L"ok");
}

TEST_F(ContentTest, WordWithoutDocumentTextIsSearchedAsBytes) {
    tree.Add({L"plain.docx", "just some words in a text file"});
    tree.Write(L"nodoc.docx", Package({{"word/styles.xml", "<t>x</t>"}}));
    tree.Write(L"bare.docx", Package({{"word/document.xml", "<w:document/>"}}));
    Use({kContainsText, L"words"});
    ASSERT_TRUE(Test(L"plain.docx"));
    EXPECT_EQ(engine.LastMatch.Position, 10);
    EXPECT_EQ(engine.LastMatch.Utf16Flag, 0);
    Use({kContainsText, L"styles.xml"});  // the entry name is plain in the package bytes
    EXPECT_TRUE(Test(L"nodoc.docx"));
    // A document part without text is still the document's text: no byte search.
    Use({kContainsText, L"document.xml"});
    EXPECT_FALSE(Test(L"bare.docx"));
}

TEST_F(ContentTest, WorkbookParts) {
    tree.Write(L"shared.xlsx", Package({{"xl/sharedStrings.xml", "<sst><si><t>Total</t></si></sst>"},
                                        {"xl/worksheets/sheet1.xml", Sheet("0")}}));
    tree.Write(L"second.xlsx", Package({{"xl/worksheets/sheet1.xml", Sheet("1")},
                                        {"xl/worksheets/sheet2.xml", Sheet("42")}}));
    tree.Write(L"gap.xlsm", Package({{"xl/worksheets/sheet2.xml", Sheet("42")}}));
    tree.Write(L"apart.xlsx", Package({{"xl/worksheets/sheet1.xml", Sheet("abc")},
                                       {"xl/worksheets/sheet2.xml", Sheet("def")}}));
    tree.Write(L"zero.xlsx", Package({{"xl/worksheets/sheet0.xml", Sheet("42")},
                                      {"xl/worksheets/sheet01.xml", Sheet("42")}}));
    tree.Add({L"plain.xlsx", "42 Total abc def"});

    Use({kContainsText, L"total"});
    EXPECT_TRUE(Test(L"shared.xlsx"));
    EXPECT_FALSE(Test(L"plain.xlsx"));  // not a package: never searched as bytes
    Use({kContainsText, L"42"});
    ASSERT_TRUE(Test(L"second.xlsx"));
    EXPECT_EQ(engine.LastMatch.Position, 0);
    EXPECT_FALSE(Test(L"gap.xlsm"));    // the search stops at the missing sheet1.xml
    EXPECT_FALSE(Test(L"zero.xlsx"));   // neither sheet0 nor sheet01 is a numbered sheet
    EXPECT_FALSE(Test(L"plain.xlsx"));
    Use({kContainsText, L"42", 2});
    EXPECT_TRUE(Test(L"plain.xlsx"));
    EXPECT_TRUE(Test(L"gap.xlsm"));
    EXPECT_FALSE(Test(L"second.xlsx"));

    // Each part on its own: And needs every value within one sheet.
    Use({kContainsText, L"abc,def", 1, true, 2});
    EXPECT_FALSE(Test(L"apart.xlsx"));
    Use({kContainsText, L"abc,def", 1, true, 1});
    EXPECT_TRUE(Test(L"apart.xlsx"));
}

TEST_F(ContentTest, ManySheets) {
    // Thousands of numbered sheets: one pass over the directory, the sheets in number
    // order up to the first gap.
    ZipWriter zip;
    for (int k = 1; k <= 20000; ++k) {
        if (k == 15000) continue;
        zip.Add("xl/worksheets/sheet" + std::to_string(k) + ".xml", k == 14000 ? "<v>needle</v>" : k == 20000 ? "<v>needle pin</v>" : "<v>1</v>", 0);
    }
    tree.Write(L"many.xlsx", zip.Build());
    Use({kContainsText, L"needle"});
    EXPECT_TRUE(Test(L"many.xlsx"));  // sheet14000
    Use({kContainsText, L"needle,pin", 1, true, 2});
    EXPECT_FALSE(Test(L"many.xlsx"));  // stops at the missing sheet15000, before sheet20000
}

TEST_F(ContentTest, EncryptedAndUnknownEntriesDoNotOpen) {
    ZipWriter::Entry secret;
    secret.name = "word/document.xml";
    secret.data = "<w:t>secret</w:t>";
    secret.method = 0;
    secret.flags = 1;  // encrypted: minizip would hand out its bytes undecrypted
    ZipWriter word;
    word.Add(secret);
    std::string docx = word.Build();
    tree.Write(L"locked.docx", docx);
    std::wstring text;
    EXPECT_FALSE(PartText(tree.Path(L"locked.docx").c_str(), "document.xml", text));
    // So the document is searched as bytes, where the stored bytes happen to be plain.
    Use({kContainsText, L"secret"});
    ASSERT_TRUE(Test(L"locked.docx"));
    EXPECT_EQ(engine.LastMatch.Position, static_cast<int64_t>(docx.find("secret")));
    EXPECT_EQ(engine.LastMatch.Utf16Flag, 0);

    ZipWriter book;
    secret.name = "xl/worksheets/sheet1.xml";
    book.Add(secret);
    tree.Write(L"locked.xlsx", book.Build());
    EXPECT_FALSE(Test(L"locked.xlsx"));

    // An unknown compression method: the entry is skipped, the next one read.
    ZipWriter odd;
    ZipWriter::Entry strange;
    strange.name = "word/document.xml";
    strange.data = "\x01\x02garbage";
    strange.method = 99;
    odd.Add(strange);
    odd.Add("word/x/document.xml", "<t>readable</t>");
    tree.Write(L"odd.docx", odd.Build());
    text.clear();
    EXPECT_TRUE(PartText(tree.Path(L"odd.docx").c_str(), "document.xml", text));
    EXPECT_EQ(text, L"readable");
}

TEST_F(ContentTest, DamagedPackages) {
    std::string docx = Package({{"word/document.xml", Para("<w:t>" + std::string(5000, 'w') + " needle</w:t>")}});
    std::string xlsx = Package({{"xl/worksheets/sheet1.xml", Sheet("needle")}});
    // Cut in half: the directory is gone, so it is not a package any more.
    tree.Write(L"cut.docx", docx.substr(0, docx.size() / 2));
    tree.Write(L"cut.xlsx", xlsx.substr(0, xlsx.size() / 2));
    // Compressed data overwritten with garbage, the directory intact.
    std::string broken = docx;
    for (size_t i = 80; i < 120 && i < broken.size(); ++i) broken[i] = '\xFF';
    tree.Write(L"garbled.docx", broken);
    std::string brokenBook = xlsx;
    for (size_t i = 70; i < 100 && i < brokenBook.size(); ++i) brokenBook[i] = '\x55';
    tree.Write(L"garbled.xlsx", brokenBook);
    // Sizes and offsets in the directory pointing past the end.
    std::string lying = docx;
    size_t central = lying.rfind("PK\x01\x02");  // the document part's directory entry
    ASSERT_NE(central, std::string::npos);
    lying[central + 42] = '\x7F';  // local header offset
    lying[central + 45] = '\x7F';
    tree.Write(L"offset.docx", lying);

    Use({kContainsText, L"needle"});
    EXPECT_FALSE(Test(L"cut.docx"));    // the byte search finds only compressed bytes
    EXPECT_FALSE(Test(L"cut.xlsx"));
    EXPECT_FALSE(Test(L"garbled.docx"));
    EXPECT_FALSE(Test(L"garbled.xlsx"));
    EXPECT_FALSE(Test(L"offset.docx"));
    Use({kContainsText, L"needle", 2});
    EXPECT_TRUE(Test(L"cut.xlsx"));
    EXPECT_TRUE(Test(L"garbled.xlsx"));
}

TEST_F(ContentTest, PackageBombs) {
    // A part that really inflates to 300 MiB, and says so: it is not read at all.
    tree.Write(L"honest.docx", HonestBomb());
    std::wstring text;
    ASSERT_TRUE(PartText(tree.Path(L"honest.docx").c_str(), "document.xml", text));
    EXPECT_EQ(text, L"small");

    // The same data claiming 1,000 bytes: exactly 1,000 bytes are inflated.
    tree.Write(L"liar.docx", Copies(RepeatedPart("word/document.xml", Chunk(), 300, 1000), 1, false));
    text.clear();
    ASSERT_TRUE(PartText(tree.Path(L"liar.docx").c_str(), "document.xml", text));
    EXPECT_EQ(text, std::wstring(1000 - 5, L'a'));

    // Many directory entries sharing one 60 MiB part (tags only, so the text stays
    // small): reading stops once 256 MiB were inflated, and the package yields no text.
    std::string tags;
    for (int i = 0; i < (1 << 18); ++i) tags += "<a/>";
    tree.Write(L"overlap.docx", Copies(RepeatedPart("word/document.xml", tags, 60), 200, true));
    text.clear();
    EXPECT_FALSE(PartText(tree.Path(L"overlap.docx").c_str(), "document.xml", text));

    // Two parts whose text together passes 64 Mi characters: no text either.
    tree.Write(L"wordy.docx", Copies(RepeatedPart("word/document.xml", Chunk(), 40), 2, true));
    text.clear();
    EXPECT_FALSE(PartText(tree.Path(L"wordy.docx").c_str(), "document.xml", text));

    // A workbook giving up is not found.
    tree.Write(L"overlap.xlsx", Copies(RepeatedPart("xl/worksheets/sheet1.xml", Chunk(), 40), 2, true));
    Use({kContainsText, L"aaaa"});
    EXPECT_FALSE(Test(L"overlap.xlsx"));
}

TEST(OfficeText, EveryDamagedByteAndEveryCut) {
    // Each byte of a small package overwritten in turn, and the package cut at every
    // length: never a crash, never a hang.
    std::string docx = Package({{"word/document.xml", Para("<w:t>Hello World</w:t>")},
                                {"xl/worksheets/sheet1.xml", Sheet("42")},
                                {"xl/sharedStrings.xml", "<t>x</t>"}});
    testsupport::TempTree tree;
    std::wstring path = tree.Path(L"f.docx");
    TextSearch search = [](const wchar_t* text, size_t bytes) { return bytes > 0 && text[0] == L'H'; };
    int found = 0;
    for (size_t i = 0; i < docx.size(); ++i) {
        for (char garbage : {'\xFF', '\x00'}) {
            std::string damaged = docx;
            damaged[i] = garbage;
            testsupport::WriteFileBytes(path, damaged);
            found += WordSearch(path.c_str(), search) == OfficeResult::Found;
            found += WorkbookSearch(path.c_str(), search);
        }
        testsupport::WriteFileBytes(path, docx.substr(0, i));
        found += WordSearch(path.c_str(), search) == OfficeResult::Found;
    }
    testsupport::WriteFileBytes(path, docx);
    EXPECT_EQ(WordSearch(path.c_str(), search), OfficeResult::Found);
    EXPECT_GT(found, 0);
}

TEST_F(ContentTest, BoundsThatLeaveAPackageUnsearchedAreTold) {
    NoticeLog log;
    engine.Notices = &log;

    // A part that says it inflates to 300 MiB is not read; the small one is.
    tree.Write(L"honest.docx", HonestBomb());
    // Two parts whose text together passes 64 Mi characters.
    tree.Write(L"wordy.docx", Copies(RepeatedPart("word/document.xml", Chunk(), 40), 2, false));

    // The document part after 100,000 other entries. The entry count says 65,535, which
    // readers take as "more than a 16-bit count holds".
    ZipWriter crowded;
    for (int i = 0; i < kMaxPackageEntries; ++i) crowded.Add("f/" + std::to_string(i), "", 0);
    crowded.Add("word/document.xml", "<w:t>needle</w:t>");
    std::string bytes = crowded.Build();
    bytes.replace(bytes.size() - 22 + 8, 4, "\xFF\xFF\xFF\xFF");
    tree.Write(L"crowded.docx", bytes);

    const std::wstring prefix = L": not searched whole: ";
    struct Case {
        const wchar_t* File;
        const wchar_t* Value;
        bool Found;
        std::wstring Told;  // empty: nothing told
    } cases[] = {
        {L"honest.docx", L"needle", false, L"a document part larger than 64 MiB is not read"},
        {L"honest.docx", L"small", true, L""},
        {L"wordy.docx", L"needle", false,
         L"document parts beyond 256 MiB, or beyond 64 Mi characters of text, are not read"},
        {L"crowded.docx", L"needle", false, L"only the first 100000 entries of a package are looked at"},
    };
    for (const Case& c : cases) {
        for (int flag : {1, 2}) {
            SCOPED_TRACE(testsupport::Narrow(c.File) + " " + testsupport::Narrow(c.Value));
            log.Lines.clear();
            Use({kContainsText, c.Value, flag});
            EXPECT_EQ(Test(c.File), c.Found == (flag == 1));
            std::vector<std::wstring> told;
            if (!c.Told.empty()) told.push_back(tree.Path(c.File) + prefix + c.Told);
            EXPECT_EQ(log.Lines, told);
        }
    }
}

TEST_F(ContentTest, PackagesUnderNamesAPlainPathMisreads) {
    // "aux.docx" would open a device; "report.xlsx." is not a workbook (its extension is
    // empty) and holds the bytes of one, while "report.xlsx" holds another workbook.
    testsupport::OddTree odd;
    ASSERT_TRUE(odd.Add(L"aux.docx", Package({{"word/document.xml", Para("<w:t>needle</w:t>")}})));
    ASSERT_TRUE(odd.Add(L"nul.xlsx", Package({{"xl/worksheets/sheet1.xml", Sheet("needle")}})));
    ASSERT_TRUE(odd.Add(L"report.xlsx", Package({{"xl/worksheets/sheet1.xml", Sheet("other")}})));
    ASSERT_TRUE(odd.Add(L"report.xlsx.", "plain needle"));
    Use({kContainsText, L"needle"});
    for (const wchar_t* name : {L"aux.docx", L"nul.xlsx", L"report.xlsx."}) {
        EXPECT_TRUE(engine.ContentFilter(odd.Path(name).c_str())) << testsupport::Narrow(name);
    }
    EXPECT_FALSE(engine.ContentFilter(odd.Path(L"report.xlsx").c_str()));
}
