// The report target's one-pass writers against the plain way of writing the same
// pieces: comma-delimited fields converted to the ANSI code page as whole pieces, and
// UTF-16 texts copied unit by unit.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TempTree.h"
#include "results/ReportWriter.h"

using testsupport::ReadFileBytes;
using testsupport::TempTree;
using testsupport::Utf16Bytes;

namespace {

constexpr size_t kCut = ReportTarget::kAnsiPieceBytes;

// A CSV field as the plain way writes it: quoted when it holds a comma or a double
// quote, converted as one piece, cut to kCut bytes.
std::string PlainCsvField(const std::wstring& text, const char* after) {
    std::wstring piece = text;
    if (text.find_first_of(L",\"") != std::wstring::npos) {
        piece = L"\"";
        for (wchar_t c : text) {
            if (c == L'"') piece += L'"';
            piece += c;
        }
        piece += L'"';
    }
    std::string bytes;
    if (!piece.empty()) {
        const int needed = WideCharToMultiByte(CP_ACP, 0, piece.data(), static_cast<int>(piece.size()), nullptr, 0, nullptr, nullptr);
        bytes.resize(needed > 0 ? needed : 0);
        if (needed > 0)
            WideCharToMultiByte(CP_ACP, 0, piece.data(), static_cast<int>(piece.size()), bytes.data(), needed, nullptr, nullptr);
        if (bytes.size() > kCut) bytes.resize(kCut);
    }
    return bytes + after;
}

// Texts of every kind a column can hold: plain, with commas and quotes, characters the
// code page holds (é), maps best-fit (Ω) or not at all (中), surrogate pairs and lone
// surrogates, line breaks; mostly short, some around and far beyond the piece cut.
std::wstring RandomText(std::mt19937_64& random) {
    static const wchar_t kUnits[] = {L'a', L'Z', L'0', L' ', L'.', L',', L'"', L'\t', L'\r', L'\n', 0xE9, 0x3A9, 0x4E2D, 0x7F, 0x80, 0xFF, 0x100};
    size_t length;
    switch (random() % 10) {
        case 0: length = 0; break;
        case 3: {
            // A number with its groups, as sizes are shown: ASCII with commas, up to 40 units.
            std::wstring digits = std::to_wstring(random() >> (random() % 64));
            std::wstring grouped;
            for (size_t i = 0; i < digits.size(); ++i) {
                if (i > 0 && (digits.size() - i) % 3 == 0) grouped += L',';
                grouped += digits[i];
            }
            while (random() % 3 == 0 && grouped.size() < 40) grouped += random() % 2 ? L" KB" : L",5";
            return grouped;
        }
        case 4: {
            // A folder: ASCII of 1 to 80 units, now and then a comma.
            std::wstring folder = L"C:";
            const size_t units = 1 + random() % 80;
            while (folder.size() < units) folder += random() % 9 == 0 ? L',' : random() % 7 == 0 ? L'\\' : static_cast<wchar_t>(L'a' + random() % 26);
            return folder.substr(0, units);
        }
        case 1: length = kCut - 8 + random() % 16; break;
        case 2: length = random() % 3 == 0 ? 20000 + random() % 5000 : random() % 200; break;
        default: length = random() % 40;
    }
    std::wstring text;
    const bool plain = random() % 3 == 0;  // long runs of plain ASCII
    while (text.size() < length) {
        if (plain) {
            text += static_cast<wchar_t>(L'a' + random() % 26);
            if (random() % 500 == 0) text += L',';
            continue;
        }
        const int pick = static_cast<int>(random() % 40);
        if (pick == 0) {
            text += static_cast<wchar_t>(0xD83D);  // a pair: U+1F600
            text += static_cast<wchar_t>(0xDE00);
        } else if (pick == 1) {
            text += static_cast<wchar_t>(0xDC00 + random() % 0x400);  // a lone low surrogate
        } else if (pick < 20) {
            text += static_cast<wchar_t>(L'a' + random() % 26);
        } else {
            text += kUnits[random() % (sizeof(kUnits) / sizeof(kUnits[0]))];
        }
    }
    return text;
}

// A text whose terminator is the last unit of a readable page, the next page unreadable:
// any read beyond the terminator faults.
class GuardedText {
public:
    explicit GuardedText(const std::wstring& text) {
        const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        const size_t pages = (bytes + 4095) / 4096;
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, (pages + 1) * 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old;
        VirtualProtect(base_ + pages * 4096, 4096, PAGE_NOACCESS, &old);
        text_ = reinterpret_cast<wchar_t*>(base_ + pages * 4096 - bytes);
        memcpy(text_, text.c_str(), bytes);
    }
    ~GuardedText() { VirtualFree(base_, 0, MEM_RELEASE); }
    const wchar_t* Text() const { return text_; }

private:
    uint8_t* base_;
    wchar_t* text_;
};

TEST(ReportTarget, CsvFieldsAreThePlainPieces) {
    TempTree tree;
    const std::wstring path = tree.Path(L"out.csv");
    std::mt19937_64 random(41);
    // Field by field in the first rounds, then whole rows of 1 to 20 fields, some of which
    // are empty and some the text of an earlier field.
    for (int round = 0; round < 6; ++round) {
        ReportTarget target;
        ASSERT_TRUE(target.Open(path.c_str()));
        std::string expected;
        if (round < 4) {
            for (int i = 0; i < 3000; ++i) {
                const std::wstring text = RandomText(random);
                const ReportTarget::FieldEnd end = i % 7 == 6 ? ReportTarget::FieldEnd::LineEnd
                                                   : (i % 11 == 0 ? ReportTarget::FieldEnd::None : ReportTarget::FieldEnd::Comma);
                const char* after = end == ReportTarget::FieldEnd::LineEnd ? "\r\n" : (end == ReportTarget::FieldEnd::None ? "" : ",");
                expected += PlainCsvField(text, after);
                if (i % 5 == 0) {
                    GuardedText guarded(text);
                    ASSERT_TRUE(target.WriteCsvField(guarded.Text(), end));
                } else {
                    ASSERT_TRUE(target.WriteCsvField(text.c_str(), end));
                }
            }
        } else {
            for (int row = 0; row < 600; ++row) {
                const size_t count = 1 + random() % 20;
                std::vector<std::wstring> texts(count);
                std::vector<std::unique_ptr<GuardedText>> guarded(count);
                std::vector<const wchar_t*> fields(count);
                for (size_t i = 0; i < count; ++i) {
                    texts[i] = random() % 6 == 0 ? L"" : RandomText(random);
                    if (i > 0 && random() % 4 == 0) {
                        // The same text as an earlier field, as columns of the same time
                        // share one: often the field before, else any.
                        const size_t from = random() % 2 ? i - 1 : random() % i;
                        texts[i] = texts[from];
                        fields[i] = fields[from];
                    } else if (random() % 5 == 0) {
                        guarded[i] = std::make_unique<GuardedText>(texts[i]);
                        fields[i] = guarded[i]->Text();
                    } else {
                        fields[i] = texts[i].c_str();
                    }
                    expected += PlainCsvField(texts[i], i + 1 < count ? "," : "\r\n");
                }
                ASSERT_TRUE(target.WriteCsvRow(fields.data(), count));
            }
        }
        ASSERT_TRUE(target.Close());
        const std::string written = ReadFileBytes(path);
        ASSERT_EQ(written.size(), expected.size()) << "round " << round;
        // The first difference, for a readable failure.
        size_t at = 0;
        while (at < written.size() && written[at] == expected[at]) ++at;
        ASSERT_EQ(at, written.size()) << "round " << round << ": first difference at byte " << at;
    }
}

TEST(ReportTarget, TextsThenADelimiterAreTheirUnits) {
    TempTree tree;
    const std::wstring path = tree.Path(L"out.txt");
    std::mt19937_64 random(43);
    ReportTarget target;
    ASSERT_TRUE(target.Open(path.c_str()));
    std::wstring expected;
    for (int i = 0; i < 4000; ++i) {
        std::wstring text = RandomText(random);
        // A unit of zero ends the text wherever it stands.
        if (i % 13 == 0 && !text.empty()) text[random() % text.size()] = 0;
        const std::wstring shown = text.c_str();
        if (i % 3 == 0) {
            GuardedText guarded(shown);
            ASSERT_TRUE(target.WriteTextThen(guarded.Text(), L'\t'));
            ASSERT_TRUE(target.WriteText(guarded.Text()));
            expected += shown + L"\t" + shown;
        } else {
            ASSERT_TRUE(target.WriteTextThen(text.c_str(), i % 2 ? L'\t' : L'\n'));
            expected += shown + (i % 2 ? L"\t" : L"\n");
        }
    }
    ASSERT_TRUE(target.Close());
    EXPECT_TRUE(ReadFileBytes(path) == Utf16Bytes(expected));
}

}  // namespace
