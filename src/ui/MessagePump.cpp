#include "ui/MessagePump.h"

bool ThreadMessagePump::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Taken out of the queue here it would never reach the message loop: put it
            // back for the loop and end the run.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && onEscape_ && escapeRoot_ &&
            (msg.hwnd == escapeRoot_ || IsChild(escapeRoot_, msg.hwnd)))
            onEscape_();
        if (dialog_ && GetForegroundWindow() == dialog_ && IsDialogMessageW(dialog_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}
