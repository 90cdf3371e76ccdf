// The report target's comma-delimited fields against converting each field to the ANSI
// code page as one piece with the system's service, and what becomes of an earlier report
// of the same name.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <random>
#include <string>

#include "TempTree.h"
#include "results/ReportWriter.h"

using testsupport::ReadFileBytes;
using testsupport::TempTree;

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

TEST(ReportTarget, CsvFieldsAreThePlainPieces) {
    TempTree tree;
    const std::wstring path = tree.Path(L"out.csv");
    std::mt19937_64 random(41);
    for (int round = 0; round < 4; ++round) {
        ReportTarget target;
        ASSERT_TRUE(target.Open(path.c_str()));
        std::string expected;
        for (int i = 0; i < 3000; ++i) {
            const std::wstring text = RandomText(random);
            const char* after = i % 7 == 6 ? "\r\n" : (i % 11 == 0 ? "" : ",");
            expected += PlainCsvField(text, after);
            ASSERT_TRUE(target.WriteCsvField(text.c_str()));
            ASSERT_TRUE(target.Write(after, std::strlen(after)));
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

}  // namespace
