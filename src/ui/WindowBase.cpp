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
    // Bound at WM_NCCREATE, the object sees what comes before WM_CREATE (WM_NCCALCSIZE,
    // the first WM_SIZE of some windows); only a WM_GETMINMAXINFO may come earlier.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (auto* object = static_cast<WindowBase*>(create->lpCreateParams)) {
            object->window_ = window;
            gWindows.Add(object, window);
        }
    }
    WindowBase* object = gWindows.Find(window);
    if (!object) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    if (!Guarded(window, [&] { result = object->WindowProc(message, wParam, lParam); }) && message != WM_DESTROY)
        Guarded(window, [&] { object->OnFault(message); });
    // A creation refused at WM_NCCREATE sends WM_NCDESTROY without WM_DESTROY.
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
        // Also after a handler that raised: the table never keeps a dead window.
        gWindows.Remove(object);
        object->window_ = nullptr;
    }
    return result;
}
