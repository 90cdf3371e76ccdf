// The main window's shape as another program sees it: class, title, child controls with
// their styles, the toolbar's buttons, the status bar's parts, and the layout of the
// children at the creation size and after a resize.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "MainWindow.h"

using namespace windowtest;
using testsupport::Narrow;

namespace {

RECT ClientRectOf(HWND child, HWND parent) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

TEST(Layout, ClassTitleChildrenAndStyles) {
    Program program;
    ASSERT_TRUE(program.Start(L"")) << program.Failure();
    MainWindow window(program);
    HWND main = program.Window();
    EXPECT_EQ(program.Title(), L"Burrowlantern");
    EXPECT_EQ(GetWindowLongPtrW(main, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);

    EXPECT_EQ(ClassName(window.StatusBar()), STATUSCLASSNAMEW);
    EXPECT_EQ(ClassName(window.Toolbar()), TOOLBARCLASSNAMEW);
    const LONG_PTR listStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS |
                               LVS_SHAREIMAGELISTS | LVS_EDITLABELS | LVS_ALIGNLEFT;
    const LRESULT extended = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
    for (HWND list : {window.FileList(), window.SummaryList()}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ClassName(list), WC_LISTVIEWW);
        EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & listStyle, listStyle);
        EXPECT_EQ(SendBounded(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & extended, extended);
    }
    EXPECT_EQ(window.ShownList(), window.FileList()) << "Standard Search shows the file list";
    EXPECT_EQ(window.read.HeaderCount(window.read.Header(window.FileList())), 16);
    EXPECT_EQ(window.read.HeaderItem(window.read.Header(window.FileList()), 6).Text, L"Entry Modified Time");
    EXPECT_EQ(window.read.HeaderCount(window.read.Header(window.SummaryList())), 15);

    // A separator, then the commands with their images from the toolbar bitmap.
    // The buttons start enabled; the enable rules then gray those that need rows or a
    // selection, which the empty list before any search has not.
    struct Expected {
        int command, image;
        bool enabled;
    } expected[] = {{0, 0, true},
                    {IDM_SEARCH_OPTIONS, 6, true},
                    {IDM_OPEN_FOLDER, 7, false},
                    {IDM_SAVE_FILES_INFO, 1, false},
                    {IDM_REFRESH, 5, true},
                    {IDM_COPY_FILES_INFO, 2, false},
                    {IDM_PROPERTIES, 3, false},
                    {IDM_FIND, 0, false},
                    {IDM_EXIT, 4, true}};
    auto buttons = window.read.ToolbarButtons(window.Toolbar());
    ASSERT_EQ(buttons.size(), std::size(expected));
    EXPECT_TRUE(buttons[0].Separator);
    for (size_t i = 1; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].Command, expected[i].command) << "button " << i;
        EXPECT_EQ(buttons[i].Image, expected[i].image) << "button " << i;
        EXPECT_EQ(buttons[i].Enabled, expected[i].enabled) << "button " << i;
    }

    // At 96 DPI, in a window wide enough for both, the status parts end at the numbers as
    // given (a narrower window lets the first part give way so that the link stays whole).
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(SetWindowPos(main, nullptr, 0, 0, 1200, 700, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE));
    if (dpi == 96) {
        EXPECT_TRUE(WaitUntil(
            [&] { return window.read.StatusParts(window.StatusBar()) == std::vector<int>{600, 1024}; }, 5000));
    }
}

TEST(Layout, ToolbarOnTopStatusBarBelowAndBothListsBetween) {
    Program program;
    ASSERT_TRUE(program.Start(L"")) << program.Failure();
    MainWindow window(program);
    HWND main = program.Window();
    for (SIZE size : {SIZE{640, 480}, SIZE{900, 700}, SIZE{520, 600}}) {
        SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
        ASSERT_TRUE(SetWindowPos(main, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE));
        RECT client{};
        ASSERT_TRUE(WaitUntil(
            [&] {
                GetClientRect(main, &client);
                RECT bar = ClientRectOf(window.StatusBar(), main);
                return bar.bottom == client.bottom && bar.right == client.right;
            },
            5000));
        RECT toolbar = ClientRectOf(window.Toolbar(), main);
        RECT status = ClientRectOf(window.StatusBar(), main);
        EXPECT_EQ(toolbar.left, 0);
        EXPECT_EQ(toolbar.top, 0);
        EXPECT_EQ(toolbar.right, client.right);
        EXPECT_EQ(status.left, 0);
        EXPECT_EQ(status.bottom, client.bottom);
        int t = toolbar.bottom - toolbar.top + 1, s = status.bottom - status.top + 1;
        RECT expected{0, t, client.right, client.bottom - s};
        RECT files = ClientRectOf(window.FileList(), main), summary = ClientRectOf(window.SummaryList(), main);
        EXPECT_TRUE(EqualRect(&files, &expected)) << Rect(files) << " instead of " << Rect(expected);
        EXPECT_TRUE(EqualRect(&summary, &files)) << Rect(summary) << " and " << Rect(files);
    }
}

// Moved to a monitor of another dpi, the window makes its toolbar images and the header's
// sort arrows again at the size for it, and lays the children out at their new sizes.
TEST(Layout, ADpiChangeRemakesTheImagesAtTheNewSize) {
    Program program;
    ASSERT_TRUE(program.Start(L"")) << program.Failure();
    MainWindow window(program);
    HWND main = program.Window();
    HDC screen = GetDC(nullptr);
    const int start = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    auto widths = [&] {
        return std::vector<int>{window.agent().ImageWidth(ID_TOOLBAR), window.agent().ImageWidth(ID_FILE_LIST),
                                window.agent().ImageWidth(ID_SUMMARY_LIST)};
    };
    const int size = MulDiv(16, start, 96);
    ASSERT_EQ(widths(), (std::vector<int>{size, size, size}));
    const LRESULT buttonsBefore = SendBounded(window.Toolbar(), TB_GETBUTTONSIZE, 0, 0);
    for (int dpi : {start == 144 ? 96 : 144, start}) {
        SCOPED_TRACE(dpi);
        // What the system sends when the window moves to such a monitor, with the rect
        // it suggests.
        RECT suggested{0, 0, MulDiv(640, dpi, 96), MulDiv(480, dpi, 96)};
        RemoteMemory remote(program.Process(), sizeof(suggested));
        ASSERT_TRUE(remote.Valid() && remote.Write(&suggested, sizeof(suggested)));
        SendBounded(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote.Address()));
        const int scaled = MulDiv(16, dpi, 96);
        EXPECT_TRUE(WaitUntil([&] { return widths() == std::vector<int>{scaled, scaled, scaled}; }, 5000));
        RECT toolbar{}, list{};
        GetWindowRect(window.Toolbar(), &toolbar);
        GetWindowRect(window.FileList(), &list);
        EXPECT_GE(toolbar.bottom - toolbar.top, scaled) << "the toolbar holds its images";
        EXPECT_GE(list.top, toolbar.bottom - 1) << "the list starts below the toolbar";
    }
    EXPECT_EQ(SendBounded(window.Toolbar(), TB_GETBUTTONSIZE, 0, 0), buttonsBefore) << "back to the first size";
}
