/*
 * Turns test actions into SendInput batches. Each click or key press is one array of INPUT events,
 * with modifiers pressed first and released last, so the system injects them as one uninterrupted
 * sequence. Clicks first bring the target's top-level window to the foreground and convert a
 * client point into absolute screen coordinates. A static timestamp shared by every click keeps
 * successive clicks apart by more than the double-click time.
 */
#include "Input.h"

#include <vector>

#include "Program.h"

namespace windowtest {
namespace {

// Fills both the virtual key and its scan code from MapVirtualKeyW, so handlers that read either
// one see the same key.
INPUT Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// Shift, Control, Alt in that order for both the press and the release batch.
void AddModifiers(std::vector<INPUT>& inputs, uint32_t modifiers, bool up) {
    if (modifiers & kShift) inputs.push_back(Key(VK_SHIFT, up));
    if (modifiers & kControl) inputs.push_back(Key(VK_CONTROL, up));
    if (modifiers & kAlt) inputs.push_back(Key(VK_MENU, up));
}

// SendInput returns how many events it inserted; anything less than the whole batch counts as
// failure.
bool Send(std::vector<INPUT>& inputs) {
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

}  // namespace

// SetForegroundWindow can be refused, so it is retried every 50 ms until the window is in front or
// the timeout ends.
bool BringToFront(HWND window, DWORD timeoutMs) {
    return WaitUntil(
        [&] {
            if (GetForegroundWindow() == window) return true;
            SetForegroundWindow(window);
            return GetForegroundWindow() == window;
        },
        timeoutMs, 50);
}

// The pointer's move to a point of the window's client area, as an input.
static bool MoveTo(HWND window, POINT client, INPUT& move) {
    POINT screen = client;
    if (!ClientToScreen(window, &screen)) return false;
    // Absolute coordinates span the primary screen as 0 … 65535.
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    move = INPUT{};
    move.type = INPUT_MOUSE;
    // Example with cx = 1920: screen.x 960 gives (960*65535 + 960) / 1919 = 32785, about
    // mid-range, and the last pixel 1919 gives 65535.
    move.mi.dx = static_cast<LONG>((screen.x * 65535 + cx / 2) / (cx - 1));
    move.mi.dy = static_cast<LONG>((screen.y * 65535 + cy / 2) / (cy - 1));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return true;
}

static bool Click(HWND window, POINT client, uint32_t modifiers, DWORD down, DWORD up) {
    // Two clicks within the double-click time are a double click (a header then reports
    // HDN_ITEMDBLCLICK instead of a second click); each call here is a click of its own.
    static DWORD lastClick = 0;
    // One click gets 100 ms beyond the double-click time as margin; the unsigned subtraction stays
    // right across tick wrap. Example: time 500, last click 200 ms ago, so Sleep(400). lastClick 0
    // means no earlier click.
    DWORD gap = GetDoubleClickTime() + 100, since = GetTickCount() - lastClick;
    if (lastClick && since < gap) Sleep(gap - since);
    // The root window is brought forward, since a child control is never the foreground window
    // itself.
    HWND top = GetAncestor(window, GA_ROOT);
    if (!BringToFront(top)) return false;
    INPUT move{};
    if (!MoveTo(window, client, move)) return false;
    std::vector<INPUT> inputs;
    AddModifiers(inputs, modifiers, false);
    inputs.push_back(move);
    // The button events reuse the move's absolute coordinates, so press and release land on the
    // same point.
    INPUT button = move;
    button.mi.dwFlags = down | MOUSEEVENTF_ABSOLUTE;
    inputs.push_back(button);
    button.mi.dwFlags = up | MOUSEEVENTF_ABSOLUTE;
    inputs.push_back(button);
    AddModifiers(inputs, modifiers, true);
    bool sent = Send(inputs);
    // Stamped after every attempt, sent or not, so the next click waits from this one.
    lastClick = GetTickCount();
    return sent;
}

bool MoveMouse(HWND window, POINT client) {
    INPUT move{};
    // Moves alone, without bringing the window to the front.
    return MoveTo(window, client, move) && SendInput(1, &move, sizeof(INPUT)) == 1;
}

bool ClickClient(HWND window, POINT client, uint32_t modifiers) {
    return Click(window, client, modifiers, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

bool RightClickClient(HWND window, POINT client, uint32_t modifiers) {
    return Click(window, client, modifiers, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

bool PressKey(WORD virtualKey, uint32_t modifiers) {
    std::vector<INPUT> inputs;
    AddModifiers(inputs, modifiers, false);
    inputs.push_back(Key(virtualKey, false));
    inputs.push_back(Key(virtualKey, true));
    AddModifiers(inputs, modifiers, true);
    return Send(inputs);
}

}  // namespace windowtest
