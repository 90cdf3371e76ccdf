#include "ui/WindowBase.h"

#include "ui/ExceptionGuard.h"
#include "ui/HandleTable.h"
#include "ui/Translation.h"

namespace {

HandleTable<WindowBase> gWindows;

}  // namespace

WindowBase::WindowBase() = default;

WindowBase::~WindowBase() { gWindows.Remove(this); }

LRESULT WindowBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT WindowBase::RouteMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    handled_ = false;
    currentMessage_ = message;
    currentWParam_ = wParam;
    currentLParam_ = lParam;
    switch (message) {
        case WM_CREATE:
            ApplyRightToLeft(window_, 0);  // before its children exist: they inherit the layout
            OnCreate();
            created_ = true;
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_QUERYENDSESSION:
            // Agree unless the handler says otherwise; the teardown waits for the end of
            // the session (the logoff may still be cancelled by another program).
            SetResult(TRUE);
            OnQueryEndSession();
            break;
        case WM_ENDSESSION:
            OnEndSession(wParam != 0);
            break;
        case WM_SIZE:
            if (created_) OnSize();
            break;
        case WM_NOTIFY:
            OnNotify(static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam));
            break;
        case WM_COMMAND:
            OnCommand(HIWORD(wParam), wParam, lParam);
            break;
        default:
            break;
    }
    if (handled_) return result_;
    return DefWindowProcW(window_, message, wParam, lParam);
}

bool WindowBase::RegisterWindowClass(HINSTANCE instance, HBRUSH background, HCURSOR cursor) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = StaticWindowProc;
    wc.hInstance = instance;
    wc.hIcon = icon_;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = className_;
    if (RegisterClassExW(&wc)) return true;
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND WindowBase::CreateTopLevel(HINSTANCE instance, const wchar_t* title, DWORD style, int x, int y, int width,
                                int height, HWND parent) {
    return CreateWindowExW(0, className_, title, style, x, y, width, height, parent, nullptr, instance, this);
}

WindowBase* WindowBase::FromHandle(HWND window) { return gWindows.Find(window); }

LRESULT CALLBACK WindowBase::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (auto* object = static_cast<WindowBase*>(create->lpCreateParams)) {
            object->window_ = window;
            gWindows.Add(object, window);
        }
    }
    // Messages before WM_CREATE (WM_NCCREATE, WM_GETMINMAXINFO …) find no object.
    WindowBase* object = gWindows.Find(window);
    if (!object) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    if (!Guarded(window, [&] { result = object->WindowProc(message, wParam, lParam); }) && message != WM_DESTROY)
        Guarded(window, [&] { object->OnFault(message); });
    if (message == WM_DESTROY) {
        // Also after a handler that raised: the table never keeps a dead window.
        gWindows.Remove(object);
        object->window_ = nullptr;
    }
    return result;
}
