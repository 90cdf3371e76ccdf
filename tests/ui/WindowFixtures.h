#pragma once
// Windows for the window-layer tests: a host window that hands its list view's requests
// to the view, and a message pump with a time limit.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "ui/ListView.h"
#include "ui/WindowBase.h"

namespace uitest {

// Set when a pump below took the thread's quit message out of the queue.
inline bool gQuitSeen = false;

// Runs the thread's messages until done() holds or the time is up; false on time-out.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000) {
    DWORD start = GetTickCount();
    MSG message;
    for (;;) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) gQuitSeen = true;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(1);
    }
}

// Runs every message waiting now (and those they post) for a moment.
inline void PumpFor(DWORD ms) {
    DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

// A plain top-level window whose list view notifications go to a ListView.
class ViewHost : public WindowBase {
public:
    ViewHost() { lstrcpynW(className_, L"BurrowlanternTestHost", 256); }
    ListView* View = nullptr;

    bool Create() {
        if (!RegisterWindowClass(GetModuleHandleW(nullptr), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                                 LoadCursorW(nullptr, IDC_ARROW)))
            return false;
        return CreateTopLevel(GetModuleHandleW(nullptr), L"host", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr) !=
               nullptr;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        return RouteMessage(message, wParam, lParam);
    }
    void OnNotify(int controlId, NMHDR* header) override {
        if (!View || header->hwndFrom != View->Handle()) return;
        if (header->code == LVN_GETDISPINFOW) {
            View->FillDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(header));
            SetResult(0);
        }
    }
};

// The text a list view shows, asked of the control itself (as another program would).
inline std::wstring ControlText(HWND list, int item, int column) {
    wchar_t text[512] = {};
    LVITEMW request{};
    request.iSubItem = column;
    request.pszText = text;
    request.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&request));
    return text;
}

}  // namespace uitest
