// Copy Full Filenames Path over a real list in this process: the selected rows' paths,
// bottom row first, each whole at any length (a search finds no path that long, so the
// rows are made here).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>

#include "ClipboardText.h"
#include "WindowFixtures.h"
#include "resources/resource.h"
#include "results/FileResultsList.h"
#include "results/SummaryResultsList.h"
#include "settings/SearchOptions.h"
#include "ui/ClipboardTransfer.h"
#include "ui/FileOperations.h"
#include "ui/ListPresenter.h"

namespace {

constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;

}  // namespace

TEST(CopyFullPaths, EveryPathIsCopiedWholeBottomRowFirst) {
    SearchOptions options;
    uitest::ViewHost host;
    ASSERT_TRUE(host.Create());
    WindowList<FileResultsList> files;
    WindowList<SummaryResultsList> summary;
    host.View = &files.View;
    // The view is created before Construct binds the list data to it, and the columns come last;
    // the summary list gets no view at all.
    files.View.Create(host.Handle(), 1, kStyle, 0, 0, 780, 560);
    files.Construct(&files.View, 1);
    files.CreateColumns();
    summary.Construct(nullptr, 0);

    // A folder of 3 + 1100 = 1103 characters, so the copied path for far.txt is 1103 + 8 = 1111
    // characters long.
    const std::wstring deep = L"C:\\" + std::wstring(1100, L'd');
    struct Row {
        std::wstring folder;
        const wchar_t* name;
    } rows[] = {{L"C:\\near", L"a.txt"}, {deep, L"far.txt"}, {L"C:\\", L"top.txt"}};
    for (const Row& r : rows) {
        FileRecord row;
        std::memset(&row, 0, sizeof(row));
        wcsncpy(row.Name, r.name, kPathCapacity - 1);
        row.FolderIndex = files.Folders.FindOrAppend(r.folder.c_str());
        row.OwnerIndex = -1;
        row.ContentIndex = -1;
        // AddRow returns the stored row, which is shown at its stored index, the count minus one,
        // right after it is added.
        RowHeader* stored = files.AddRow(&row);
        files.ShowNewRow(*stored, files.StoredCount() - 1);
    }
    // Index -1 applies the state to every row, so all three are selected.
    ListView_SetItemState(files.View.Handle(), -1, LVIS_SELECTED, LVIS_SELECTED);

    FileOpsContext context{host.Handle(), options, files, summary, false};
    ClipboardState state;
    bool cutPending = false;
    ASSERT_TRUE(RunClipboardCommand(context, state, cutPending, IDM_COPY_FULL_PATHS));
    // The rows were added near, far, top; the text begins with the last one added, joins the lines
    // with CRLF and ends without one, and the root folder "C:\" gives "C:\top.txt" with a single
    // backslash.
    EXPECT_EQ(testsupport::ClipboardText(), L"C:\\top.txt\r\n" + deep + L"\\far.txt\r\nC:\\near\\a.txt");
    // Destroying the host also destroys the list view it holds.
    DestroyWindow(host.Handle());
}
