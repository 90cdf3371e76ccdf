#pragma once
// Real keyboard and mouse input for the program under test, through SendInput: the
// events enter the system's input queue as a user's would, go to the window under the
// pointer or with the focus, and update the key state its handlers read.
#include <windows.h>

#include <cstdint>

namespace windowtest {

enum InputModifiers : uint32_t {
    kShift = 1,
    kControl = 2,
    kAlt = 4,
};

// Makes the window the foreground window; false when it did not become it in time.
bool BringToFront(HWND window, DWORD timeoutMs = 5000);
// A left click at a point of the window's client area, with the modifiers held.
bool ClickClient(HWND window, POINT client, uint32_t modifiers = 0);
// The same with the right button (a context-menu request).
bool RightClickClient(HWND window, POINT client, uint32_t modifiers = 0);
// The pointer moved to a point of the window's client area, no button pressed.
bool MoveMouse(HWND window, POINT client);
// A key pressed and released, with the modifiers held; it goes to the focused window of
// the foreground thread.
bool PressKey(WORD virtualKey, uint32_t modifiers = 0);

}  // namespace windowtest
