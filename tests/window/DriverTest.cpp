// The driver against a small window whose contents are known exactly, so that a fault of
// the driver is never taken for a fault of the program's window.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "Agent.h"
#include "Input.h"
#include "Program.h"
#include "RemoteControls.h"

using namespace windowtest;

namespace {

// Control IDs of the status bar and the list inside the known window the driver is tested against.
constexpr int kStatusId = 257;
constexpr int kListId = 259;

class Driver : public ::testing::Test {
protected:
    // A failed ASSERT here ends the test before its body runs, so the tests may use list and
    // status without checking them.
    void SetUp() override {
        ASSERT_TRUE(program.Start(L"")) << program.Failure();
        list = program.Control(kListId);
        status = program.Control(kStatusId);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(status, nullptr);
    }

    Program program{UnixToWindowsPath(STANDIN_EXE), L"BurrowlanternStandIn"};
    HWND list = nullptr;
    HWND status = nullptr;
};

}  // namespace

TEST_F(Driver, ReadsListHeaderStatusAndTitleThroughRemoteMemory) {
    ControlReader read(program.Process());
    EXPECT_EQ(program.Title(), L"Stand-in");
    ASSERT_EQ(read.ItemCount(list), 3);
    // The second row mixes Greek and CJK characters to show that wide text survives the copy out
    // of the other process; the third has an empty folder cell.
    std::vector<std::vector<std::wstring>> expected = {
        {L"alpha.txt", L"C:\\one", L"12"},
        {L"\u03a9mega \u4e2d.txt", L"C:\\two", L"3,456"},
        {L"gamma", L"", L"0"},
    };
    EXPECT_EQ(read.Rows(list, {0, 1, 2}), expected);
    // Each row r carries param 100+r and image r, and only row 1 is selected.
    for (int r = 0; r < 3; ++r) {
        ListItemInfo item = read.Item(list, r);
        ASSERT_TRUE(item.Found);
        EXPECT_EQ(item.Param, 100 + r);
        EXPECT_EQ(item.Image, r);
        EXPECT_EQ((item.State & LVIS_SELECTED) != 0, r == 1);
    }
    EXPECT_EQ(read.SelectedItems(list), std::vector<int>{1});
    EXPECT_EQ(read.FocusedItem(list), 1);
    EXPECT_EQ(read.ColumnOrder(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(read.VisibleColumns(list), (std::vector<int>{0, 1, 2}));

    HWND header = read.Header(list);
    ASSERT_EQ(read.HeaderCount(header), 3);
    HeaderItemInfo plain = read.HeaderItem(header, 0), arrow = read.HeaderItem(header, 1);
    EXPECT_EQ(plain.Text, L"Filename");
    EXPECT_EQ(plain.Format & HDF_IMAGE, 0);
    EXPECT_EQ(arrow.Text, L"Folder");
    // Only the second column carries an image on the right side of its text; column 0 being 150
    // wide puts column 1 at 150..300.
    EXPECT_EQ(arrow.Format & (HDF_IMAGE | HDF_BITMAP_ON_RIGHT), HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
    EXPECT_EQ(arrow.Image, 1);
    EXPECT_EQ(arrow.Width, 150);
    RECT second = read.HeaderItemRect(header, 1);
    EXPECT_EQ(second.left, 150);
    EXPECT_EQ(second.right, 300);

    // The parts are given as right edges: 600 and 1024.
    EXPECT_EQ(read.StatusParts(status), (std::vector<int>{600, 1024}));
    EXPECT_EQ(read.StatusText(status, 0), L"3 files, 1 Selected");
}

TEST_F(Driver, AgentReadsTheMenuBarAndSeesItSwapped) {
    Agent agent;
    ASSERT_TRUE(agent.Attach(program.Window())) << agent.Failure();
    // Depth -1 marks an ID that no menu item has; Exit sits at depth 1.
    EXPECT_EQ(agent.MenuBarCaptions(), (std::vector<std::wstring>{L"&File", L"&View"}));
    MenuItemSeen save = agent.MenuItem(40001), grid = agent.MenuItem(40050), exit = agent.MenuItem(40002);
    EXPECT_EQ(save.Caption, L"&Save Files Information\tCtrl+S");
    EXPECT_TRUE(save.Grayed());
    EXPECT_FALSE(save.Checked());
    EXPECT_TRUE(grid.Checked());
    EXPECT_FALSE(grid.Grayed());
    EXPECT_EQ(exit.Depth, 1);
    EXPECT_EQ(agent.MenuItem(12345).Depth, -1);

    // Command 40024 swaps the menu bar to a single "&Stop" and a second one swaps it back; the
    // checks poll because the change happens in the other process.
    ASSERT_TRUE(program.Command(40024));
    EXPECT_TRUE(WaitUntil([&] { return agent.MenuBarCaptions() == std::vector<std::wstring>{L"&Stop"}; }, 5000));
    ASSERT_TRUE(program.Command(40024));
    EXPECT_TRUE(WaitUntil([&] { return agent.MenuBarCaptions().size() == 2; }, 5000));
}

TEST_F(Driver, AgentSendsNotificationsWithModifiersAndReadsInside) {
    Agent agent;
    ASSERT_TRUE(agent.Attach(program.Window())) << agent.Failure();
    ControlReader read(program.Process());
    agent.NotifyList(kListId, LVN_COLUMNCLICK, -1, 2);
    EXPECT_EQ(read.StatusText(status, 0), L"column 2");
    agent.NotifyList(kListId, LVN_COLUMNCLICK, -1, 0, kAgentShift);
    EXPECT_EQ(read.StatusText(status, 0), L"column 0 shift");
    // With 2 the rows come back with only their first two cells.
    EXPECT_EQ(agent.ListRows(kListId, 2), (std::vector<std::vector<std::wstring>>{
                                              {L"alpha.txt", L"C:\\one"},
                                              {L"\u03a9mega \u4e2d.txt", L"C:\\two"},
                                              {L"gamma", L""},
                                          }));
}

TEST_F(Driver, RealInputClicksHeadersWithShiftAndPressesKeys) {
    ControlReader read(program.Process());
    HWND header = read.Header(list);
    RECT item = read.HeaderItemRect(header, 1);
    // The click goes to the middle of the second header item, found through the same remote reads
    // as above.
    POINT middle{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ASSERT_TRUE(ClickClient(header, middle));
    EXPECT_TRUE(WaitUntil([&] { return read.StatusText(status, 0) == L"column 1"; }, 5000))
        << testsupport::Narrow(read.StatusText(status, 0));
    ASSERT_TRUE(ClickClient(header, middle, kShift));
    EXPECT_TRUE(WaitUntil([&] { return read.StatusText(status, 0) == L"column 1 shift"; }, 5000))
        << testsupport::Narrow(read.StatusText(status, 0));

    // The click on row 0 gives the list the focus, so the Escape from PressKey reaches it.
    RECT row = read.ItemRect(list, 0);
    ASSERT_TRUE(ClickClient(list, POINT{row.left + 20, (row.top + row.bottom) / 2}));
    ASSERT_TRUE(PressKey(VK_ESCAPE));
    EXPECT_TRUE(WaitUntil([&] { return read.StatusText(status, 0) == L"escape"; }, 5000))
        << testsupport::Narrow(read.StatusText(status, 0));
}

TEST_F(Driver, FindsAndPressesMessageBoxesAndSeesTheExit) {
    ControlReader read(program.Process());
    ASSERT_TRUE(program.Command(40003));
    DialogSeen box;
    ASSERT_TRUE(program.WaitForDialog(L"Burrowlantern", &box));
    EXPECT_NE(box.AllText().find(L"Do you want an answer ?"), std::wstring::npos) << testsupport::Narrow(box.AllText());
    // The No answer is seen in the status text, and after it no dialog of the program remains.
    PressButton(box.Window, IDNO);
    EXPECT_TRUE(WaitUntil([&] { return read.StatusText(status, 0) == L"no"; }, 5000));
    EXPECT_TRUE(program.Dialogs().empty());

    DWORD code = 0;
    ASSERT_TRUE(program.Close(10000, &code));
    EXPECT_EQ(code, 7u);
}
