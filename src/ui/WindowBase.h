#pragma once
// The base of the program's top-level windows: one object per window handle, found by
// the class's static window procedure, which calls the object's handlers under the
// exception guard.
#include <windows.h>

class WindowBase {
public:
    WindowBase();
    virtual ~WindowBase();
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    // --- Virtual operations, in slot order ---
    // Every message of the window; the base answers DefWindowProcW. Subclasses handle
    // their own messages and end with RouteMessage.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnCommand(int code, WPARAM command, LPARAM control) {}
    virtual void OnNotify(int controlId, NMHDR* header) {}
    virtual void OnDestroy() {}
    virtual void OnSize() {}
    virtual void OnCreate() {}
    // The session is about to end (answer with SetResult; the base routing answers TRUE)
    // and then ends or goes on.
    virtual void OnQueryEndSession() {}
    virtual void OnEndSession(bool ending) {}
    // The handler of message faulted, was reported, and the user chose to continue: its
    // frames were left where they stood (no destructors ran), so state they were to
    // restore is restored here.
    virtual void OnFault(UINT message) {}

    // Clears the handled flag, calls the handler the message belongs to, and answers the
    // handler's result when it set one, else DefWindowProcW.
    LRESULT RouteMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Registers the window class named ClassName with the static window procedure.
    bool RegisterWindowClass(HINSTANCE instance, HBRUSH background, HCURSOR cursor);
    // Creates the window with this object as creation parameter.
    HWND CreateTopLevel(HINSTANCE instance, const wchar_t* title, DWORD style, int x, int y, int width, int height,
                        HWND parent);

    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The object bound to a window handle, or null.
    static WindowBase* FromHandle(HWND window);

    HWND Handle() const { return window_; }
    bool IsCreated() const { return created_; }

protected:
    // A handler's answer to the current message.
    void SetResult(LRESULT result) {
        handled_ = true;
        result_ = result;
    }

    wchar_t className_[256] = {};
    HICON icon_ = nullptr;
    HWND window_ = nullptr;
    bool handled_ = false;
    LRESULT result_ = 0;
    bool created_ = false;
    WINDOWPLACEMENT placement_{};
};
