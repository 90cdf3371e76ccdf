// A user who tries everything in any order: seeded random runs of commands (posted and
// sent), keys, clicks on rows and headers, context menus, selections, and every box or
// dialog that opens answered at random, over a tree of odd names. After each run no
// exception report has appeared, the window still answers, and the settings it saves on
// exit read back.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <set>

#include "OddTree.h"
#include "RowActions.h"
#include "ui/CommandTable.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::OddTree;

namespace {

// Bounded by both: a run ends at whichever comes first. Clicks cost most (each waits out
// the double-click time), so they are the rarer actions.
constexpr int kActions = 300;
constexpr auto kTimeLimit = std::chrono::seconds(20);

// Commands that start other programs, change the machine beyond the test's folders, or
// end the program are left to their own tests.
const std::set<int> kLeftOut = {IDM_OPEN_SELECTED_FILE, IDM_OPEN_WITH,       IDM_OPEN_FOLDER,
                                IDM_SELECT_IN_EXPLORER, IDM_RUN_AS_ADMIN,    IDM_EXPLORER_CONTEXT_MENU,
                                IDM_HTML_REPORT_ALL,    IDM_HTML_REPORT_SELECTED, IDM_OPEN_ON_DOUBLE_CLICK,
                                IDM_EXIT};

std::vector<int> Commands() {
    std::vector<int> commands;
    for (const CommandDef& def : CommandTable())
        for (int id = def.First; id <= def.Last && id < def.First + 4; ++id)
            if (!kLeftOut.count(id)) commands.push_back(id);
    return commands;
}

// A tree of odd names: trailing dots and blanks, device names, quotes of other scripts,
// duplicates, empty files and a few folder levels.
void MakeTree(OddTree& tree) {
    const wchar_t* names[] = {L"plain.txt", L"keep.txt.", L"space.txt ", L"aux.txt", L"com1.log", L"caf\u00e9.txt",
                              L"\u4e2d\u6587.doc", L"a;b,c.csv", L"quote'1.txt", L"&amp.htm", L"%TEMP%.txt",
                              L"x..y", L"..."};
    int n = 0;
    for (const wchar_t* name : names) {
        for (const wchar_t* folder : {L"", L"sub\\", L"sub\\deeper.\\", L"dup\\"}) {
            std::string bytes = (n % 3 == 0) ? "same bytes" : std::string(static_cast<size_t>(n % 7), 'x');
            tree.Add(std::wstring(folder) + name, bytes);
            ++n;
        }
    }
    tree.Add(std::wstring(L"sub\\") + std::wstring(120, L'n') + L".txt", "long");
}

// Common file dialogs (they hold a file name box) are cancelled: a random OK would write
// somewhere outside the test's folders.
bool IsFileDialog(HWND dialog) { return GetDlgItem(dialog, 1148) || GetDlgItem(dialog, 1152); }

class RandomUse : public ::testing::TestWithParam<unsigned> {};

}  // namespace

TEST_P(RandomUse, NoExceptionNoHangAndTheSettingsReadBack) {
    std::mt19937 random(GetParam());
    OddTree tree;
    MakeTree(tree);
    Program program;
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    windowtest::MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd());
    const std::vector<int> commands = Commands();
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<std::string> log;
    bool faulted = false;

    // Answers whatever box or dialog is open, at random among its buttons.
    auto answerDialogs = [&] {
        for (int round = 0; round < 4; ++round) {
            std::vector<DialogSeen> open = program.Dialogs();
            if (open.empty()) return;
            for (const DialogSeen& d : open) {
                if (d.Title == L"Exception !") {
                    faulted = true;
                    PressButton(d.Window, IDOK);
                    continue;
                }
                std::vector<int> buttons;
                for (int id : {IDOK, IDCANCEL, IDYES, IDNO})
                    if (GetDlgItem(d.Window, id)) buttons.push_back(id);
                int button = IsFileDialog(d.Window) || buttons.empty() ? IDCANCEL : buttons[pick(static_cast<int>(buttons.size()))];
                log.push_back("  answer " + Narrow(d.Title) + " with " + std::to_string(button));
                PressButton(d.Window, button);
            }
            Sleep(100);
        }
    };

    const auto start = std::chrono::steady_clock::now();
    for (int action = 0; action < kActions && std::chrono::steady_clock::now() - start < kTimeLimit; ++action) {
        HWND list = window.ShownList();
        const int rows = list ? window.Rows(list) : 0;
        int kind = pick(20);
        // Weights: commands 8, keys 4, row clicks 1, header clicks 1, selections 3,
        // double clicks 3.
        kind = kind < 6 ? 0 : kind < 8 ? 2 : kind < 12 ? 3 : kind < 13 ? 4 : kind < 14 ? 5 : kind < 17 ? 6 : 7;
        switch (kind) {
            case 0: {
                int command = commands[pick(static_cast<int>(commands.size()))];
                log.push_back("post " + std::to_string(command));
                program.Command(command);
                break;
            }
            case 2: {
                // Sent: the handler runs before the send returns, unless it opens a dialog,
                // which the bounded send gives up on.
                int command = commands[pick(static_cast<int>(commands.size()))];
                log.push_back("send " + std::to_string(command));
                SendBounded(program.Window(), WM_COMMAND, static_cast<WPARAM>(command), 0, 300);
                break;
            }
            case 3: {
                const WORD keys[] = {VK_DOWN, VK_UP,    VK_HOME, VK_END, VK_NEXT, VK_PRIOR, VK_SPACE,
                                     VK_DELETE, VK_F5, VK_ESCAPE, VK_F2, VK_RETURN, VK_TAB, 'A'};
                WORD key = keys[pick(static_cast<int>(std::size(keys)))];
                uint32_t modifiers = pick(4) == 0 ? kShift : (pick(4) == 0 ? kControl : 0u);
                log.push_back("key " + std::to_string(key) + " modifiers " + std::to_string(modifiers));
                // Keys go to whichever window of the program is in front (a dialog too).
                DWORD owner = 0;
                GetWindowThreadProcessId(GetForegroundWindow(), &owner);
                if (owner != program.Pid()) BringToFront(program.Window(), 1000);
                PressKey(key, modifiers);
                break;
            }
            case 4:
                if (rows > 0) {
                    int item = pick(rows);
                    RECT r = window.read.ItemRect(list, item);
                    bool right = pick(3) == 0;
                    log.push_back(std::string(right ? "right" : "left") + " click on row " + std::to_string(item));
                    if (right) {
                        RightClickClient(list, POINT{r.left + 20, (r.top + r.bottom) / 2}, pick(2) ? kShift : 0u);
                        Sleep(150);
                        PressKey(VK_ESCAPE);  // the menu goes without a choice
                    } else {
                        ClickClient(list, POINT{r.left + 20, (r.top + r.bottom) / 2}, pick(3) == 0 ? kControl : 0u);
                    }
                }
                break;
            case 5:
                if (list) {
                    HWND header = window.read.Header(list);
                    int count = window.read.HeaderCount(header);
                    if (count > 0) {
                        int column = pick(count);
                        RECT item = window.read.HeaderItemRect(header, column);
                        log.push_back("header click " + std::to_string(column));
                        if (item.right > item.left)
                            ClickClient(header, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2},
                                        pick(3) == 0 ? kShift : 0u);
                    }
                }
                break;
            case 6:
                if (rows > 0) {
                    std::vector<int> items;
                    for (int i = 0, n = 1 + pick(std::min(rows, 5)); i < n; ++i) items.push_back(pick(rows));
                    std::sort(items.begin(), items.end());
                    items.erase(std::unique(items.begin(), items.end()), items.end());
                    log.push_back("select " + std::to_string(items.size()) + " rows");
                    SelectItems(window, list, items);
                }
                break;
            default:
                // A double click on a row: Properties, as the preference stands. Posted, as
                // the mouse's would be: the dialog it opens is modal.
                if (rows > 0) {
                    int item = pick(rows);
                    RECT r = window.read.ItemRect(list, item);
                    log.push_back("double click on row " + std::to_string(item));
                    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2));
                    PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2));
                }
                break;
        }
        Sleep(40);
        answerDialogs();
        ASSERT_FALSE(faulted) << "an exception report after:\n" << [&] {
            std::string all;
            for (const auto& line : log) all += line + "\n";
            return all;
        }();
        if (action % 10 == 9) {
            DWORD_PTR answer = 0;
            ASSERT_TRUE(SendMessageTimeoutW(program.Window(), WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer))
                << "the window stopped answering after " << log.back();
        }
    }

    std::printf("seed %u: %zu actions and answers\n", GetParam(), log.size());
    // The end, as a user ends it: nothing open, no search running, then Exit.
    program.Command(IDM_STOP);
    for (int i = 0; i < 5; ++i) {
        answerDialogs();
        if (program.Dialogs().empty() && window.SearchEnded()) break;
        Sleep(300);
    }
    ASSERT_FALSE(faulted);
    DWORD exitCode = 1;
    ASSERT_TRUE(program.Close(15000, &exitCode)) << "the program did not end";
    EXPECT_EQ(exitCode, 0u);
    IniDocument settings = ParseSettings(program.ReadSettings());
    EXPECT_FALSE(SettingValue(settings, L"General", L"Columns").empty()) << "the settings file reads back";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomUse, ::testing::Values(1u, 2u, 3u));
