// A small window with the shape of the real main window (a menu bar, a list view with a
// header, a status bar with two parts), so that the driver's own tests know exactly what
// it must read back. It answers a few commands in ways the tests can observe.
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace {

// The two child ids let OnNotify tell the list's notifications apart by idFrom; the five command
// numbers are the menu item ids, and WindowProc answers three of them (Stop, Question and Exit)
// under WM_COMMAND.
constexpr int kStatusId = 257;
constexpr int kListId = 259;
constexpr int kCommandQuestion = 40003;
constexpr int kCommandStop = 40024;
constexpr int kCommandGrid = 40050;
constexpr int kCommandSave = 40001;
constexpr int kCommandExit = 40002;

// These are shared by CreateChildren, WindowProc and wWinMain; the window procedure reaches the
// children and both menu bars only through them, so the program assumes a single main window.
HWND gList = nullptr;
HWND gStatus = nullptr;
HMENU gMainMenu = nullptr;
HMENU gStopMenu = nullptr;

// Three rows of name, folder and size, inserted in this order, so row r gets image r and lParam
// 100 + r; the third row's folder cell is empty.
const wchar_t* const kRows[][3] = {
    {L"alpha.txt", L"C:\\one", L"12"},
    {L"\u03a9mega \u4e2d.txt", L"C:\\two", L"3,456"},
    {L"gamma", L"", L"0"},
};

// wParam 0 writes part 0, the left one of the two parts set in CreateChildren.
void SetStatus(const std::wstring& text) { SendMessageW(gStatus, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str())); }

// Save starts grayed and Show Grid Lines starts checked, so a reader sees both a disabled and a
// checked item; the separator sits between Question and Exit in the File menu.
HMENU BuildMainMenu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING | MF_GRAYED, kCommandSave, L"&Save Files Information\tCtrl+S");
    AppendMenuW(file, MF_STRING, kCommandQuestion, L"&Question");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kCommandExit, L"E&xit");
    HMENU view = CreatePopupMenu();
    AppendMenuW(view, MF_STRING | MF_CHECKED, kCommandGrid, L"Show &Grid Lines");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
    return bar;
}

void CreateChildren(HWND window) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    gStatus = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window,
                              reinterpret_cast<HMENU>(kStatusId), instance, nullptr);
    // Right edges in client pixels: part 0 runs up to 600 and part 1 up to 1024.
    int edges[2] = {600, 1024};
    SendMessageW(gStatus, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    gList = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                            0, 0, 600, 300, window, reinterpret_cast<HMENU>(kListId), instance, nullptr);
    const wchar_t* captions[3] = {L"Filename", L"Folder", L"Size"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 150;
        column.pszText = const_cast<wchar_t*>(captions[c]);
        SendMessageW(gList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    // Each row is inserted with only its first column before LVM_SETITEMTEXTW fills columns 1 and
    // 2 of that same row index.
    for (int r = 0; r < 3; ++r) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        item.iItem = r;
        item.iImage = r;
        item.lParam = 100 + r;
        item.pszText = const_cast<wchar_t*>(kRows[r][0]);
        SendMessageW(gList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (int c = 1; c < 3; ++c) {
            LVITEMW sub{};
            sub.iSubItem = c;
            sub.pszText = const_cast<wchar_t*>(kRows[r][c]);
            SendMessageW(gList, LVM_SETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&sub));
        }
    }
    // Only row 1 is selected and focused, which is what the status text "3 files, 1 Selected"
    // below describes.
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(gList, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    // Header images: an arrow image on the second column only.
    HIMAGELIST arrows = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    for (int i = 0; i < 2; ++i) ImageList_AddIcon(arrows, LoadIconW(nullptr, i ? IDI_WARNING : IDI_INFORMATION));
    // The header belongs to the list view and is fetched from it; HDI_IMAGE with iImage 1 puts the
    // second icon of the list on column 1 only, right of its caption because of
    // HDF_BITMAP_ON_RIGHT.
    HWND header = reinterpret_cast<HWND>(SendMessageW(gList, LVM_GETHEADER, 0, 0));
    SendMessageW(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(arrows));
    HDITEMW h{};
    h.mask = HDI_FORMAT | HDI_IMAGE;
    h.fmt = HDF_LEFT | HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
    h.iImage = 1;
    SendMessageW(header, HDM_SETITEMW, 1, reinterpret_cast<LPARAM>(&h));
    SetStatus(L"3 files, 1 Selected");
}

LRESULT OnNotify(HWND window, NMHDR* header) {
    // Notifications from any other child, such as the status bar, are ignored.
    if (header->idFrom != kListId) return 0;
    if (header->code == LVN_COLUMNCLICK) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
        // GetKeyState is negative while Shift was down for the message being processed; a
        // shift-click on the third column writes "column 2 shift", a plain click "column 2".
        bool shift = GetKeyState(VK_SHIFT) < 0;
        SetStatus(L"column " + std::to_wstring(nm->iSubItem) + (shift ? L" shift" : L""));
    } else if (header->code == LVN_KEYDOWN) {
        auto* nm = reinterpret_cast<NMLVKEYDOWN*>(header);
        if (nm->wVKey == VK_ESCAPE) SetStatus(L"escape");
    }
    return 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        CreateChildren(window);
        return 0;
    // The status bar places itself on WM_SIZE first, and the list then takes the client area above
    // it: a 460-pixel client with a 20-pixel bar leaves a 440-pixel list.
    case WM_SIZE: {
        SendMessageW(gStatus, WM_SIZE, 0, 0);
        RECT rect, bar;
        GetClientRect(window, &rect);
        GetWindowRect(gStatus, &bar);
        MoveWindow(gList, 0, 0, rect.right, rect.bottom - (bar.bottom - bar.top), TRUE);
        return 0;
    }
    case WM_NOTIFY:
        return OnNotify(window, reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kCommandStop:
            // The menu bar swaps, as the real window's does while it searches.
            SetMenu(window, GetMenu(window) == gStopMenu ? gMainMenu : gStopMenu);
            return 0;
        case kCommandQuestion: {
            // MessageBoxW blocks until a button is pressed; the status bar then shows "yes" only
            // for IDYES and "no" for anything else, including a close of the box.
            int answer = MessageBoxW(window, L"Do you want an answer ?", L"Burrowlantern", MB_YESNO | MB_ICONQUESTION);
            SetStatus(answer == IDYES ? L"yes" : L"no");
            return 0;
        }
        case kCommandExit:
            // Exit goes through WM_CLOSE, so it follows the same path as closing the window from
            // its frame.
            SendMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_DESTROY:
        // Exit code 7 reaches wWinMain's return through msg.wParam, so a test can tell the program
        // ended by destroying this window.
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Both the list view class and the bar classes (status bar) are registered before the main
    // window exists, since WM_CREATE builds both children.
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.lpfnWndProc = WindowProc;
    cls.hInstance = instance;
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.lpszClassName = L"BurrowlanternStandIn";
    RegisterClassExW(&cls);
    gMainMenu = BuildMainMenu();
    // The stop bar holds only Stop; it is the bar the Stop command swaps in and out.
    gStopMenu = CreateMenu();
    AppendMenuW(gStopMenu, MF_STRING, kCommandStop, L"&Stop");
    HWND window = CreateWindowExW(0, cls.lpszClassName, L"Stand-in", WS_OVERLAPPEDWINDOW, 0, 0, 700, 500, nullptr,
                                  gMainMenu, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    // GetMessageW returns 0 on WM_QUIT and -1 on failure; the loop ends on either.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // After WM_QUIT, wParam carries the code given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}
