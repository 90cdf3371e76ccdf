// The settings file and the window: written once, when the program ends, with the window's
// placement, which the next start restores; and settings that are missing, broken or
// hostile open the window where it belongs without losing what else was stored.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "Garbage.h"
#include "MainWindow.h"

using namespace windowtest;
using testsupport::Garbage;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

// The window's creation rectangle, kept when no stored placement applies.
constexpr RECT kCreated{0, 0, 640, 480};

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", v);
        text += b;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

// "WinPos=" for a placement record with this show command and normal rectangle.
std::string WinPos(UINT showCommand, RECT normal, size_t keepBytes = sizeof(WINDOWPLACEMENT)) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    wp.showCmd = showCommand;
    wp.ptMinPosition = {-1, -1};
    wp.ptMaxPosition = {-1, -1};
    wp.rcNormalPosition = normal;
    std::vector<uint8_t> bytes(sizeof(wp));
    std::memcpy(bytes.data(), &wp, sizeof(wp));
    bytes.resize(keepBytes);
    return "WinPos=" + Hex(bytes);
}

WINDOWPLACEMENT StoredPlacement(const std::string& settings) {
    WINDOWPLACEMENT wp{};
    std::vector<uint8_t> bytes = HexBytes(SettingValue(ParseSettings(settings), L"General", L"WinPos"));
    if (bytes.size() == sizeof(wp)) std::memcpy(&wp, bytes.data(), sizeof(wp));
    return wp;
}

std::string Rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// What a user had stored besides the window: it must outlive every start below.
const char kStoredHistory[] =
    "[BaseFolderMRU]\r\n0=C:\\kept\\base\r\n"
    "[RecentConfigFiles]\r\n0=C:\\kept\\old.cfg\r\n";

void ExpectHistoryKept(const std::string& settings) {
    IniDocument saved = ParseSettings(settings);
    EXPECT_EQ(SettingValue(saved, L"BaseFolderMRU", L"0"), L"C:\\kept\\base");
    EXPECT_EQ(SettingValue(saved, L"RecentConfigFiles", L"0"), L"C:\\kept\\old.cfg");
}

}  // namespace

TEST(SettingsFile, IsWrittenOnlyWhenTheProgramEndsAndTheNextStartRestoresThePlacement) {
    TempTree tree({{L"a.txt", "a"}});
    Program program;
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd()) << "status: " << Narrow(window.Status());
    const RECT moved{120, 90, 820, 610};
    ASSERT_TRUE(SetWindowPos(program.Window(), nullptr, moved.left, moved.top, moved.right - moved.left,
                             moved.bottom - moved.top, SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(WaitUntil([&] { return window.WindowRect() == moved; }, 5000)) << Rect(window.WindowRect());
    Sleep(500);
    EXPECT_EQ(GetFileAttributesW(program.SettingsPath().c_str()), INVALID_FILE_ATTRIBUTES)
        << "the settings file was written while the program ran";

    DWORD code = 1;
    ASSERT_TRUE(program.Close(15000, &code));
    EXPECT_EQ(code, 0u);
    std::string saved = program.ReadSettings();
    ASSERT_FALSE(saved.empty()) << "no settings file after the program ended";
    WINDOWPLACEMENT wp = StoredPlacement(saved);
    EXPECT_EQ(wp.length, sizeof(wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_TRUE(wp.rcNormalPosition == moved) << Rect(wp.rcNormalPosition);

    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    MainWindow again(program);
    EXPECT_TRUE(WaitUntil([&] { return again.WindowRect() == moved; }, 5000)) << Rect(again.WindowRect());
    EXPECT_FALSE(IsZoomed(program.Window()));
}

TEST(SettingsFile, AMaximizedWindowStartsMaximizedAgain) {
    Program program;
    ASSERT_TRUE(program.Start(L"")) << program.Failure();
    ASSERT_TRUE(program.Send(WM_SYSCOMMAND, SC_MAXIMIZE, 0));
    ASSERT_TRUE(WaitUntil([&] { return IsZoomed(program.Window()) != FALSE; }, 5000));
    ASSERT_TRUE(program.Close());
    EXPECT_EQ(StoredPlacement(program.ReadSettings()).showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    ASSERT_TRUE(program.Start(L"")) << program.Failure();
    EXPECT_TRUE(WaitUntil([&] { return IsZoomed(program.Window()) != FALSE; }, 5000));
}

TEST(SettingsFile, NoSaveLoadNeitherReadsNorWrites) {
    Program program;
    std::string stored = SettingsWith({WinPos(SW_SHOWNORMAL, {100, 50, 740, 530})}) + kStoredHistory;
    program.WriteSettings(stored);
    ASSERT_TRUE(program.Start(L"/nosaveload")) << program.Failure();
    MainWindow window(program);
    EXPECT_TRUE(window.WindowRect() == kCreated) << Rect(window.WindowRect());
    ASSERT_TRUE(program.Close());
    EXPECT_EQ(program.ReadSettings(), stored);
}

namespace {

struct PlacementCase {
    const char* name;
    std::string settings;
    bool present;
    RECT expected;
    bool historyStored;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

std::vector<PlacementCase> PlacementCases() {
    auto with = [](const std::string& winPos) { return SettingsWith({winPos}) + kStoredHistory; };
    return {
        {"Missing", "", false, kCreated, false},
        {"Empty", "", true, kCreated, false},
        {"BinaryGarbage", Garbage(20000, 11), true, kCreated, false},
        {"Valid", with(WinPos(SW_SHOWNORMAL, {100, 50, 740, 530})), true, {100, 50, 740, 530}, true},
        {"OffEveryScreenRight", with(WinPos(SW_SHOWNORMAL, {5000, 100, 5600, 500})), true, kCreated, true},
        {"OffEveryScreenBelow", with(WinPos(SW_SHOWNORMAL, {100, 5000, 700, 5400})), true, kCreated, true},
        {"OffEveryScreenLeft", with(WinPos(SW_SHOWNORMAL, {-3000, 100, -2400, 500})), true, kCreated, true},
        {"AboveTheScreen", with(WinPos(SW_SHOWNORMAL, {100, -300, 700, 100})), true, kCreated, true},
        {"TooSmall", with(WinPos(SW_SHOWNORMAL, {100, 100, 110, 500})), true, kCreated, true},
        {"HugeNumbers", with(WinPos(SW_SHOWNORMAL, {INT_MIN, INT_MIN, INT_MAX, INT_MAX})), true, kCreated, true},
        {"NoShowCommand", with(WinPos(0, {100, 50, 740, 530})), true, kCreated, true},
        {"Truncated", with(WinPos(SW_SHOWNORMAL, {100, 50, 740, 530}, 20)), true, kCreated, true},
        {"NotHex", with("WinPos=zz yy xx"), true, kCreated, true},
    };
}

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// The titles of the program's open boxes and dialogs, but the Search Options dialog, which
// a start without a search opens by design (how soon depends on the machine).
std::vector<std::wstring> OtherDialogs(const Program& program) {
    std::vector<std::wstring> titles;
    for (const DialogSeen& d : program.Dialogs())
        if (d.Title != L"Search Options") titles.push_back(d.Title);
    return titles;
}

}  // namespace

// A settings file that is missing, unreadable, or places the window where no screen is:
// the window opens where it is created, and the next settings file is whole.
TEST_P(Placement, WindowOpensWhereItBelongsAndStoredHistoryIsKept) {
    const PlacementCase& c = GetParam();
    Program program;
    if (c.present) program.WriteSettings(c.settings);
    ASSERT_TRUE(program.Start(L"")) << program.Failure();
    MainWindow window(program);
    Sleep(300);
    EXPECT_TRUE(window.WindowRect() == c.expected) << Rect(window.WindowRect());
    EXPECT_TRUE(IsWindowVisible(program.Window()));
    EXPECT_EQ(OtherDialogs(program), std::vector<std::wstring>{});
    DWORD code = 1;
    ASSERT_TRUE(program.Close(15000, &code));
    EXPECT_EQ(code, 0u);
    std::string saved = program.ReadSettings();
    IniDocument doc = ParseSettings(saved);
    EXPECT_EQ(HexBytes(SettingValue(doc, L"General", L"WinPos")).size(), sizeof(WINDOWPLACEMENT));
    EXPECT_NE(doc.Find(L"RecentConfigFiles", L"9"), nullptr) << "the settings file is not whole";
    if (c.historyStored) ExpectHistoryKept(saved);
}

INSTANTIATE_TEST_SUITE_P(Settings, Placement, ::testing::ValuesIn(PlacementCases()),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// "Columns=" from (width, position) pairs for columns 0, 1, 2 …; the rest as the defaults.
std::string ColumnsWith(const std::vector<std::pair<int, int>>& first) {
    static const int kDefaultWidths[16] = {150, 300, 120, 110, 110, 110, 110, 100, 100, 90, 90, 90, 90, 90, 130, 120};
    std::string value = "Columns=";
    char hex[8];
    for (int id = 0; id < 16; ++id) {
        int width = kDefaultWidths[id], position = id;
        if (id < static_cast<int>(first.size())) std::tie(width, position) = first[static_cast<size_t>(id)];
        for (int v : {width, position}) {
            std::snprintf(hex, sizeof hex, "%02X %02X ", v & 0xFF, (v >> 8) & 0xFF);
            value += hex;
        }
    }
    value.pop_back();
    return value;
}

struct ColumnCase {
    const char* name;
    std::vector<std::pair<int, int>> stored;  // (width, position) of columns 0, 1, 2
    std::vector<int> widths;                  // widths of columns 0, 1, 2 in the list view
    std::vector<int> order;                   // the first three columns in display order, if defined
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

const ColumnCase kColumnCases[] = {
    // Widths of 2,000 or more and negative ones leave the width as created but still move
    // the column.
    {"HugeAndNegativeWidths", {{-1, 1}, {5000, 0}, {32767, 2}}, {150, 300, 120}, {1, 0, 2}},
    {"MostNegativeWidth", {{-32768, 2}, {200, 0}, {1999, 1}}, {150, 200, 1999}, {1, 2, 0}},
    {"ZeroWidthHides", {{0, 0}, {250, 1}, {80, 2}}, {0, 250, 80}, {0, 1, 2}},
    // Two columns at position 0: the whole stored state is ignored.
    {"TwoAtPositionZero", {{40, 0}, {50, 0}, {60, 2}}, {150, 300, 120}, {0, 1, 2}},
    // Columns whose positions no display place has are left as they are.
    {"PositionsOutOfRange", {{70, 300}, {80, -5}, {90, 2}}, {150, 300, 90}, {}},
};

class ColumnState : public ::testing::TestWithParam<ColumnCase> {};

}  // namespace

TEST_P(ColumnState, StoredColumnsApplyWithinTheirBounds) {
    const ColumnCase& c = GetParam();
    Program program;
    program.WriteSettings(SettingsWith({ColumnsWith(c.stored)}) + kStoredHistory);
    ASSERT_TRUE(program.Start(L"")) << program.Failure();
    MainWindow window(program);
    HWND list = window.FileList();
    std::vector<int> widths;
    for (int col = 0; col < 3; ++col) widths.push_back(window.read.ColumnWidth(list, col));
    EXPECT_EQ(widths, c.widths);
    std::vector<int> order = window.read.ColumnOrder(list);
    ASSERT_EQ(order.size(), 16u);
    std::vector<int> firstThree;
    for (int col : order)
        if (col < 3) firstThree.push_back(col);
    if (!c.order.empty()) {
        EXPECT_EQ(firstThree, c.order);
    }
    ASSERT_TRUE(program.Close());
    ExpectHistoryKept(program.ReadSettings());
}

INSTANTIATE_TEST_SUITE_P(Settings, ColumnState, ::testing::ValuesIn(kColumnCases),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

// "/config" naming a file that does not exist: the window opens at its stored place and
// nothing stored is lost, the criteria included; the missing file does not become a
// recent one.
TEST(ConfigOnCommandLine, AMissingFileLosesNothingStored) {
    Program program;
    program.WriteSettings(SettingsWith({"SearchMode=4", "FilesWildcard=*.kept", WinPos(SW_SHOWNORMAL, {100, 50, 740, 530})}) +
                          kStoredHistory);
    std::wstring missing = program.Folder() + L"\\no such.cfg";
    ASSERT_TRUE(program.Start(L"/config \"" + missing + L"\"")) << program.Failure();
    MainWindow window(program);
    EXPECT_TRUE(window.WindowRect() == (RECT{100, 50, 740, 530})) << Rect(window.WindowRect());
    EXPECT_EQ(OtherDialogs(program), std::vector<std::wstring>{});
    DWORD code = 1;
    ASSERT_TRUE(program.Close(15000, &code));
    EXPECT_EQ(code, 0u);
    std::string saved = program.ReadSettings();
    ExpectHistoryKept(saved);
    IniDocument doc = ParseSettings(saved);
    EXPECT_EQ(SettingValue(doc, L"RecentConfigFiles", L"1"), L"");
    EXPECT_NE(doc.Find(L"RecentConfigFiles", L"9"), nullptr) << "the settings were not written";
    EXPECT_EQ(SettingValue(doc, L"General", L"SearchMode"), L"4");
    EXPECT_EQ(SettingValue(doc, L"General", L"FilesWildcard"), L"*.kept");
}
