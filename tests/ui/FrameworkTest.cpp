// The window and dialog framework: placement and centring rules, anchored layout, the
// handle tables, control binding and the exception guard.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <vector>

#include "TempTree.h"
#include "WindowFixtures.h"
#include "base/StringList.h"
#include "ui/ControlLayout.h"
#include "ui/DialogBase.h"
#include "ui/ExceptionGuard.h"
#include "ui/HandleTable.h"
#include "ui/MainWindow.h"
#include "ui/Placement.h"

namespace {

// Builds a stored placement with just the normal rectangle and show command filled in; length is
// set because Windows placement calls expect the structure's size there.
WINDOWPLACEMENT PlacementOf(RECT r, UINT show) {
    WINDOWPLACEMENT p{};
    p.length = sizeof(p);
    p.showCmd = show;
    p.rcNormalPosition = r;
    return p;
}

}  // namespace

TEST(Placement, AppliesOnlyARealSizeWithAnEdgeOnScreenAndAShowCommand) {
    // The cases pin each limit at its edge. A placement must be more than 20 wide and 20 high,
    // with its right edge more than 5 past the screen's left and its top at most 10 above the
    // screen. Left + 20 and top + 20 must also stay before the right and bottom edges.
    const RECT screen{0, 0, 1280, 1024};
    struct Case {
        RECT r;
        UINT show;
        bool fits;
        const char* what;
    } cases[] = {
        {{100, 100, 740, 580}, 1, true, "ordinary"},
        {{100, 100, 740, 580}, 3, true, "maximized"},
        {{100, 100, 120, 580}, 1, false, "20 wide"},
        {{100, 100, 121, 580}, 1, true, "21 wide"},
        {{100, 100, 740, 120}, 1, false, "20 high"},
        {{-700, 100, 5, 580}, 1, false, "right edge at screen left + 5"},
        {{-700, 100, 6, 580}, 1, true, "right edge past screen left + 5"},
        {{100, -10, 740, 580}, 1, true, "top 10 above the screen"},
        {{100, -11, 740, 580}, 1, false, "top 11 above the screen"},
        {{1260, 100, 1900, 580}, 1, false, "left + 20 at the right edge"},
        {{1259, 100, 1900, 580}, 1, true, "left + 20 before the right edge"},
        {{100, 1004, 740, 1500}, 1, false, "top + 20 at the bottom"},
        {{100, 100, 740, 580}, 0, false, "no show command"},
        {{0, 0, 0, 0}, 0, false, "nothing stored"},
        {{3000, 3000, 3600, 3400}, 1, false, "on a monitor far right"},
        {{INT_MIN, -5, INT_MAX, 500}, 1, false, "wider than any screen"},
        {{-100, -5, 65435, 500}, 1, true, "65,535 wide"},
        {{INT_MAX - 10, 0, INT_MIN, 500}, 1, false, "edges swapped"},
    };
    // Show command 0 fails even with a good rectangle. A width that overflows int, from INT_MIN to
    // INT_MAX, is refused, as are swapped edges, while a width of 65,535 passes.
    for (const Case& c : cases) EXPECT_EQ(PlacementFits(PlacementOf(c.r, c.show), screen), c.fits) << c.what;
}

TEST(Placement, BoundsAreTheVirtualScreenWhenBothItsSizesAreKnown) {
    // The arguments are the virtual screen's left, top, width and height, then the primary width
    // and height. With both virtual sizes set, the bounds run from -1920,-200 to -1920+3200=1280
    // and -200+1224=1024.
    RECT r = PlacementBounds(-1920, -200, 3200, 1224, 1280, 1024);
    EXPECT_EQ(r.left, -1920);
    EXPECT_EQ(r.top, -200);
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 1024);
    // A zero virtual width falls back to the primary screen at the origin, 0,0 to 1280,1024.
    r = PlacementBounds(-1920, -200, 0, 1224, 1280, 1024);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 1024);
    // A monitor left of the primary one holds a placement the primary bounds would refuse.
    EXPECT_TRUE(PlacementFits(PlacementOf({-1500, 100, -800, 600}, 1), PlacementBounds(-1920, 0, 3200, 1024, 1280, 1024)));
}

TEST(Placement, CentringKeepsTheSizeAndNeverGoesNegative) {
    // Centred in the rectangle: x = 100 + (1000 - 200) / 2 = 500 and y = 100 + (800 - 100) / 2 =
    // 450.
    POINT p = CenteredOrigin(RECT{100, 100, 1100, 900}, 200, 100);
    EXPECT_EQ(p.x, 500);
    EXPECT_EQ(p.y, 450);
    // A window larger than the rectangle would start at -100,-100; the origin is held at 0,0
    // instead.
    p = CenteredOrigin(RECT{0, 0, 300, 200}, 500, 400);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(ControlLayout, AnchorsFollowTheGrowthAndHeightsStay) {
    const RECT recorded{10, 20, 110, 45};
    // The growth is 100 wide and 30 high. The last three arguments choose whether it moves the
    // left edge, moves the top or widens, so 0,0,1 gives right 110 + 100 = 210 and keeps the
    // height 25.
    RECT r = AnchoredRect(recorded, 100, 30, 0, 0, 1);  // widened
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 210);
    EXPECT_EQ(r.bottom - r.top, 25);
    // 1,1,0 shifts the rectangle by the whole growth, to left 10 + 100 and top 20 + 30, and keeps
    // its size.
    r = AnchoredRect(recorded, 100, 30, 1, 1, 0);  // moved right and down
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 25);
}

TEST(ControlLayout, MovesRecordedControlsOfARealWindow) {
    uitest::ViewHost host;
    ASSERT_TRUE(host.Create());
    HWND parent = host.Handle();
    SetWindowPos(parent, nullptr, 0, 0, 400, 300, SWP_NOZORDER);
    HWND wide = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 10, 10, 100, 20, parent, reinterpret_cast<HMENU>(11),
                                nullptr, nullptr);
    HWND right = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD, 200, 10, 50, 20, parent, reinterpret_cast<HMENU>(12),
                                 nullptr, nullptr);
    ControlLayout layout;
    // Recording stores each child's rectangle at the parent's current size, so the parent is
    // resized only after this call for the growth to count.
    layout.RecordControls(parent);
    SetWindowPos(parent, nullptr, 0, 0, 500, 300, SWP_NOZORDER);  // 100 wider
    HDWP batch = BeginDeferWindowPos(2);
    // Control 11 widens by the 100-pixel growth and control 12 moves right by it; each call
    // returns the batch to pass on.
    batch = layout.MoveControl(batch, 11, 0, 0, 1);
    batch = layout.MoveControl(batch, 12, 1, 0, 0);
    batch = layout.MoveControl(batch, 99, 1, 1, 1);  // not recorded: nothing happens
    ASSERT_TRUE(EndDeferWindowPos(batch));
    RECT r;
    GetWindowRect(wide, &r);
    // Screen coordinates are mapped into the parent's client area, where the controls were placed.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right - r.left, 200);
    GetWindowRect(right, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.right - r.left, 50);
    DestroyWindow(parent);
}

TEST(HandleTable, ReusesEmptiedPairsAndFindsByHandle) {
    HandleTable<int> table;
    int a = 1, b = 2, c = 3;
    // Handles here are only keys compared by value; no window stands behind them.
    table.Add(&a, reinterpret_cast<HWND>(0x10));
    table.Add(&b, reinterpret_cast<HWND>(0x20));
    EXPECT_EQ(table.Find(reinterpret_cast<HWND>(0x20)), &b);
    table.Remove(&a);
    EXPECT_EQ(table.Find(reinterpret_cast<HWND>(0x10)), nullptr);
    table.Add(&c, reinterpret_cast<HWND>(0x30));
    EXPECT_EQ(table.Size(), 2u);  // the emptied pair took it
    EXPECT_EQ(table.Find(reinterpret_cast<HWND>(0x30)), &c);
    EXPECT_EQ(table.Find(nullptr), nullptr);
    // Forty more entries hold the same object under different handles; the last one, 0x100 + 39 =
    // 0x127, is still found.
    for (int i = 0; i < 40; ++i) table.Add(&a, reinterpret_cast<HWND>(static_cast<INT_PTR>(0x100 + i)));
    EXPECT_EQ(table.Find(reinterpret_cast<HWND>(0x127)), &a);
}

namespace {

// Records the messages its object was given and whether it knew its window by then.
class RecordingWindow : public uitest::ViewHost {
public:
    // Every message, in the order the window procedure received it.
    std::vector<UINT> Seen;
    // Cleared if any message arrived before the object knew its handle.
    bool HandleKnown = true;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        Seen.push_back(message);
        if (!Handle()) HandleKnown = false;
        return RouteMessage(message, wParam, lParam);
    }
};

}  // namespace

TEST(WindowBase, TheObjectIsBoundFromWmNcCreateOn) {
    RecordingWindow window;
    ASSERT_TRUE(window.Create());
    HWND handle = window.Handle();
    ASSERT_FALSE(window.Seen.empty());
    // WM_NCCREATE is the first message seen, and the handle was already known there, so the object
    // is bound before any of its own handling runs.
    EXPECT_EQ(window.Seen.front(), static_cast<UINT>(WM_NCCREATE));
    auto position = [&](UINT message) { return std::find(window.Seen.begin(), window.Seen.end(), message); };
    EXPECT_LT(position(WM_NCCALCSIZE), position(WM_CREATE));
    EXPECT_NE(position(WM_CREATE), window.Seen.end());
    EXPECT_TRUE(window.HandleKnown);
    EXPECT_TRUE(window.IsCreated());
    EXPECT_EQ(WindowBase::FromHandle(handle), &window);
    DestroyWindow(handle);
    // Destruction removes the table entry and clears the object's handle.
    EXPECT_EQ(WindowBase::FromHandle(handle), nullptr);
    EXPECT_EQ(window.Handle(), nullptr);
}

TEST(CommandLine, AConfigurationFileThatDoesNotExistIsLeftOut) {
    testsupport::TempTree tree({{L"real.cfg", "[General]\r\n"}});
    auto list = [](std::initializer_list<std::wstring> items) {
        StringList out;
        for (const auto& item : items) out.Append(item.c_str());
        return out;
    };
    auto texts = [](const StringList& l) {
        std::wstring joined;
        for (int i = 0; i < l.Count(); ++i) joined += std::wstring(l.Text(i)) + L"|";
        return joined;
    };
    StringList kept;
    // A /config followed by a missing file loses both items, and the rest keep their order. The
    // output list is replaced on each call, not added to.
    DropMissingConfig(list({L"/config", tree.Path(L"none.cfg"), L"/StartSearch", L"1"}), kept);
    EXPECT_EQ(texts(kept), L"/StartSearch|1|");
    DropMissingConfig(list({L"/BaseFolder", L"C:\\", L"/config", tree.Path(L"real.cfg")}), kept);
    EXPECT_EQ(texts(kept), L"/BaseFolder|C:\\|/config|" + tree.Path(L"real.cfg") + L"|");
    DropMissingConfig(list({L"/config"}), kept);  // nothing follows: left to the reader
    EXPECT_EQ(texts(kept), L"/config|");
}

// ---------------------------------------------------------------- binding

namespace {

class BindingHost : public DialogBase {
public:
    BindingHost() : DialogBase(0) {}
    // Gives the bind helpers a window whose children they address by ID, without creating a
    // dialog.
    void Attach(HWND window) { window_ = window; }
    using DialogBase::AddComboItem;
    using DialogBase::BindCheck;
    using DialogBase::BindComboData;
    using DialogBase::BindComboData16;
    using DialogBase::BindText;
    using DialogBase::SendItem;
};

}  // namespace

TEST(DialogBinding, MovesValuesBetweenControlsAndMembers) {
    uitest::ViewHost host;
    ASSERT_TRUE(host.Create());
    HWND parent = host.Handle();
    auto child = [&](const wchar_t* cls, DWORD style, int id) {
        return CreateWindowExW(0, cls, L"", WS_CHILD | style, 0, 0, 200, 200, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    };
    child(L"BUTTON", BS_AUTOCHECKBOX, 10);
    child(L"EDIT", ES_AUTOHSCROLL, 11);
    child(L"COMBOBOX", CBS_DROPDOWNLIST, 12);
    BindingHost dialog;
    dialog.Attach(parent);

    int flag = 5;
    // Any nonzero member checks the box; reading back an unchecked box gives 0, not the old 5.
    dialog.BindCheck(10, flag, Direction::ToControls);
    EXPECT_EQ(dialog.SendItem(10, BM_GETCHECK), BST_CHECKED);
    dialog.SendItem(10, BM_SETCHECK, BST_UNCHECKED);
    dialog.BindCheck(10, flag, Direction::FromControls);
    EXPECT_EQ(flag, 0);

    constexpr int kCapacity = 4095;  // the Search Options dialog's fields
    // This is 100 characters longer than the capacity, so the text is cut on its way through.
    std::vector<wchar_t> member(kCapacity + 100, L'x');
    member.back() = 0;
    dialog.BindText(11, member.data(), kCapacity, Direction::ToControls);
    std::fill(member.begin(), member.end(), L'\0');
    // The capacity counts the terminator: 4095 leaves room for 4094 characters and the final zero.
    dialog.BindText(11, member.data(), kCapacity, Direction::FromControls);
    EXPECT_EQ(std::wstring(member.data()), std::wstring(kCapacity - 1, L'x'));  // cut, and ended

    // Item data can be negative or exceed 16 bits, and selection goes by data, not by position.
    dialog.AddComboItem(12, L"A", 7);
    dialog.AddComboItem(12, L"B", -3);
    dialog.AddComboItem(12, L"C", 0x1FFFF);
    int data = -3;
    dialog.BindComboData(12, data, Direction::ToControls);
    EXPECT_EQ(dialog.SendItem(12, CB_GETCURSEL), 1);
    data = 99;  // no entry carries it: the selection stays
    dialog.BindComboData(12, data, Direction::ToControls);
    EXPECT_EQ(dialog.SendItem(12, CB_GETCURSEL), 1);
    // Reading gives the selected entry's data, -3, not the 99 last written.
    dialog.BindComboData(12, data, Direction::FromControls);
    EXPECT_EQ(data, -3);
    dialog.SendItem(12, CB_SETCURSEL, 2);
    int small = 0;
    // Entry 2 carries 0x1FFFF; its low 16 bits, 0xFFFF, read back as -1.
    dialog.BindComboData16(12, small, Direction::FromControls);
    EXPECT_EQ(small, -1);  // the low 16 bits, sign-extended
    // With no selection, the member reads 0.
    dialog.SendItem(12, CB_SETCURSEL, static_cast<WPARAM>(-1));
    dialog.BindComboData(12, data, Direction::FromControls);
    EXPECT_EQ(data, 0);
    DestroyWindow(parent);
}

// ---------------------------------------------------------------- the guard

namespace {

// A private message whose wParam picks the fault: 1 writes through null, 2 throws a std::exception
// and 3 throws an int. Any other value returns 77.
const UINT kFault = WM_APP + 7;
int gReports = 0;
// When set, the reporter makes this window fault again while its report is being made.
HWND gFaultyWindow = nullptr;
std::wstring gLastReport;

class FaultyWindow : public uitest::ViewHost {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kFault) {
            // volatile keeps the null write from being dropped, so an access violation really
            // occurs.
            if (wParam == 1) *static_cast<volatile int*>(nullptr) = 1;
            if (wParam == 2) throw std::runtime_error("no such row");
            if (wParam == 3) throw 42;
            return 77;
        }
        return RouteMessage(message, wParam, lParam);
    }
};

// Counts reports and keeps the last description. Returning kReportContinue lets the faulting
// message return, and the window goes on.
int CountingReporter(HWND owner, const CaughtException& caught) {
    ++gReports;
    gLastReport = DescribeException(caught);
    // A handler that faults while this report is open gets no second report.
    if (gFaultyWindow) SendMessageW(gFaultyWindow, kFault, 1, 0);
    return kReportContinue;
}

}  // namespace

TEST(ExceptionGuard, CatchesSystemAndCppExceptionsOfAHandlerAndTheWindowLivesOn) {
    FaultyWindow window;
    ASSERT_TRUE(window.Create());
    ExceptionReporter previous = gExceptionReporter;
    // The reporter is global, so the old one is saved here and restored at the end.
    gExceptionReporter = CountingReporter;
    gReports = 0;

    // A caught fault makes the message return 0.
    EXPECT_EQ(SendMessageW(window.Handle(), kFault, 1, 0), 0);  // access violation
    EXPECT_EQ(gReports, 1);
    EXPECT_NE(gLastReport.find(L"Exception C0000005 at address "), std::wstring::npos) << testsupport::Narrow(gLastReport);

    EXPECT_EQ(SendMessageW(window.Handle(), kFault, 2, 0), 0);  // std::exception
    EXPECT_EQ(gReports, 2);
    // DescribeException gives the std::exception text after a fixed prefix, with no line break at
    // the end.
    EXPECT_EQ(gLastReport, L"C++ exception: no such row");
    EXPECT_EQ(SendMessageW(window.Handle(), kFault, 3, 0), 0);  // anything else thrown
    EXPECT_EQ(gReports, 3);

    gFaultyWindow = window.Handle();  // the report itself makes the window fault again
    EXPECT_EQ(SendMessageW(window.Handle(), kFault, 2, 0), 0);
    // Only one more report: the fault raised inside the reporter brings no second one.
    EXPECT_EQ(gReports, 4);
    gFaultyWindow = nullptr;

    // The window and its table entry are intact.
    EXPECT_EQ(SendMessageW(window.Handle(), kFault, 0, 0), 77);
    // The entry binding the handle to the object survives the faults.
    EXPECT_EQ(WindowBase::FromHandle(window.Handle()), &window);
    HWND handle = window.Handle();
    DestroyWindow(handle);
    EXPECT_EQ(WindowBase::FromHandle(handle), nullptr);
    gExceptionReporter = previous;
}

TEST(ExceptionGuard, CatchesWhatItGuardsWithoutAWindow) {
    ExceptionReporter previous = gExceptionReporter;
    gExceptionReporter = [](HWND, const CaughtException&) { return static_cast<int>(kReportContinue); };
    volatile int zero = 0;
    int result = 1;
    // Guarded returns false when it caught something, here the integer division by zero.
    EXPECT_FALSE(Guarded(nullptr, [&] { result = 10 / zero; }));
    // An exception caught inside the callable never reaches the guard, so it returns true.
    EXPECT_TRUE(Guarded(nullptr, [&] {
        try {
            throw 1;
        } catch (int) {  // handled inside: the guard sees nothing
        }
    }));
    EXPECT_TRUE(Guarded(nullptr, [] { OutputDebugStringW(L"guard test\n"); }));
    gExceptionReporter = previous;
}

TEST(ExceptionGuardDeathTest, TerminateEndsTheProgramWithExitCode1) {
    // The threadsafe style runs the test binary again for the child, so the reporter set inside
    // affects only that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With kReportTerminate the guard ends the process with code 1. ExitProcess(0) runs only if
    // Guarded returns, and its code 0 would fail the expectation.
    EXPECT_EXIT(
        {
            gExceptionReporter = [](HWND, const CaughtException&) { return static_cast<int>(kReportTerminate); };
            Guarded(nullptr, [] { *static_cast<volatile int*>(nullptr) = 1; });
            ExitProcess(0);
        },
        testing::ExitedWithCode(1), "");
}
