// Dragging selected rows out of the file list: a drop target in another process (this
// test) receives exactly those files as an Explorer file list, offered for copying only;
// a row whose plain path names another file ("a.txt." names "a.txt") is left out, and
// the user is told after the drop; Escape during the drag cancels it.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <memory>

#include "RowActions.h"

using namespace windowtest;
using testsupport::Narrow;
using testsupport::TempTree;

namespace {

// Records what is dropped on it; accepts a copy.
class RecordingTarget : public IDropTarget {
public:
    // The four fields are read only after the drags end: Offered and Entered by the Escape check
    // and the final checks, Dropped_ by the drag's wait loop as its early stop, Dropped by the
    // final comparison.
    std::vector<std::wstring> Dropped;
    DWORD Offered = 0;
    int Entered = 0;
    bool Dropped_ = false;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The recorder lives on the test's stack and outlives its registration, so the counts are
    // fixed numbers and COM never frees it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Offered keeps the effects the source allowed before the mask, so the test can require that
    // the list offers copying only; masking with DROPEFFECT_COPY accepts nothing else.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        Offered = *effect;
        ++Entered;
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    // Dropped_ is set even when GetData fails; Dropped then stays empty and the final list
    // comparison fails instead.
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (SUCCEEDED(data->GetData(&format, &medium))) {
            auto drop = static_cast<HDROP>(medium.hGlobal);
            // With 0xFFFFFFFF as index DragQueryFileW returns the number of files, not a name.
            UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                wchar_t path[MAX_PATH];
                DragQueryFileW(drop, i, path, MAX_PATH);
                Dropped.push_back(path);
            }
            ReleaseStgMedium(&medium);
        }
        Dropped_ = true;
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
};

// Runs this thread's message loop for at least ms; OLE delivers the drag to the target through
// these messages, and MsgWaitForMultipleObjects with no handles only sleeps up to 10 ms until
// input arrives.
void Pump(DWORD ms) {
    DWORD start = GetTickCount();
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

void Mouse(POINT screen, DWORD flags) {
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    // SendInput takes absolute positions scaled to 0..65535; on a 1024-pixel screen x=0 gives
    // 512/1023 = 0 and x=1023 gives (1023*65535+512)/1023 = 65535.
    in.mi.dx = static_cast<LONG>((screen.x * 65535 + cx / 2) / (cx - 1));
    in.mi.dy = static_cast<LONG>((screen.y * 65535 + cy / 2) / (cy - 1));
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

}  // namespace

TEST(DragOut, SelectedRowsDropOnAnotherProgramAsFilesToCopy) {
    TempTree tree{{{L"a.txt", "a"}, {L"b.txt", "b"}, {L"c.txt", "c"}}};
    const std::wstring dotted = L"\\\\?\\" + tree.Path(L"a.txt.");
    ASSERT_TRUE(testsupport::WriteFileBytes(dotted, "a."));
    // The destructor runs on every exit from the test, including the early return of a failed
    // ASSERT.
    struct RemoveDotted {
        std::wstring Path;
        ~RemoveDotted() { DeleteFileW(Path.c_str()); }
    } removeDotted{dotted};
    Program program;
    ASSERT_TRUE(program.Start(L"/StartSearch /BaseFolder " + tree.Root())) << program.Failure();
    MainWindow window(program);
    ASSERT_TRUE(window.WaitForSearchEnd());
    HWND list = window.FileList();
    // At 0,0 and 600 wide the program's window lies left of the target, which spans x 700..1000
    // and y 100..400, so the drop point 850,250 falls inside the target.
    ASSERT_TRUE(SetWindowPos(program.Window(), nullptr, 0, 0, 600, 400, SWP_NOZORDER));
    ASSERT_TRUE(SelectItems(window, list, ItemsNamed(window, list, {L"a.txt", L"a.txt.", L"c.txt"})));

    // RegisterDragDrop needs OLE set up on this thread; Pump(300) lets the new window be shown
    // before the drag.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    HWND target = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"drop here", WS_POPUP | WS_VISIBLE | WS_BORDER, 700, 100,
                                  300, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(target);
    RecordingTarget recorder;
    ASSERT_EQ(RegisterDragDrop(target, &recorder), S_OK);
    Pump(300);

    // The press starts 30 pixels into the c.txt row, vertically centred, in screen coordinates as
    // Mouse expects.
    RECT item = window.read.ItemRect(list, ItemNamed(window, list, L"c.txt"));
    POINT from{item.left + 30, (item.top + item.bottom) / 2};
    ClientToScreen(list, &from);
    // A press on a selected row, a move past the drag threshold onto the target, and
    // Escape before the release or the release itself.
    auto drag = [&](bool escape) {
        BringToFront(program.Window());
        Mouse(from, 0);
        Pump(200);
        Mouse(from, MOUSEEVENTF_LEFTDOWN);
        Pump(200);
        POINT to{850, 250};
        // Twenty 50 ms steps move the pointer gradually, so the program sees it pass its drag
        // threshold and the target gets DragEnter.
        for (int step = 1; step <= 20; ++step) {
            Mouse(POINT{from.x + (to.x - from.x) * step / 20, from.y + (to.y - from.y) * step / 20}, 0);
            Pump(50);
        }
        Pump(300);
        if (escape) {
            PressKey(VK_ESCAPE);
            Pump(500);
        }
        Mouse(to, MOUSEEVENTF_LEFTUP);
        // The wait ends early once Drop has run; after Escape no drop should come, so it gives up
        // after 1.5 s instead of 5 s.
        for (int i = 0; i < (escape ? 30 : 100) && !recorder.Dropped_; ++i) Pump(50);
    };
    drag(true);
    EXPECT_EQ(recorder.Entered, 1) << "the drag reached the target";
    EXPECT_FALSE(recorder.Dropped_) << "Escape cancels the drag";
    drag(false);
    DialogSeen box;
    EXPECT_TRUE(Answer(program, L"Burrowlantern", IDOK, &box)) << "the row left out is named after the drop";
    EXPECT_EQ(box.AllText().substr(0, 39), L"1 of the selected files were left out: ");

    // Cleanup comes before the ASSERT below so a failed drop still revokes the target and ends
    // OLE.
    RevokeDragDrop(target);
    DestroyWindow(target);
    OleUninitialize();
    ASSERT_TRUE(recorder.Dropped_);
    // b.txt was never selected and a.txt. is left out, leaving only these two.
    EXPECT_EQ(recorder.Dropped, (std::vector<std::wstring>{tree.Path(L"a.txt"), tree.Path(L"c.txt")}));
    EXPECT_EQ(recorder.Offered, static_cast<DWORD>(DROPEFFECT_COPY));
    // A drag changes neither the files nor the list.
    EXPECT_EQ(RowNames(window, list), (std::vector<std::wstring>{L"a.txt", L"a.txt.", L"b.txt", L"c.txt"}));
    EXPECT_TRUE(Exists(tree.Path(L"a.txt")) && Exists(tree.Path(L"c.txt")) && Exists(dotted));
}
