#pragma once
// The window's drain of the thread's message queue while a search runs.
#include <windows.h>

#include <functional>

#include "results/ResultsView.h"

// Lets a running search drain the queue at most once a period: under Wine every
// PeekMessageW is a round trip to the server, too dear to make before every entry.
class PumpThrottle {
public:
    explicit PumpThrottle(DWORD periodMs) : period_(periodMs) {}
    // True when a period has passed since the last time it was true (the first time, at
    // once); the next period starts at now.
    bool Due(DWORD now) {
        if (now - last_ < period_) return false;
        last_ = now;
        return true;
    }

private:
    DWORD period_;
    DWORD last_ = GetTickCount() - 1000;
};

class ThreadMessagePump : public MessagePump {
public:
    // The modeless dialog whose keys (Tab, Enter, Escape) go to it while it is in front.
    void SetDialog(HWND dialog) { dialog_ = dialog; }
    // Escape pressed in root or any window inside it calls onEscape (and still reaches
    // the window): whichever control has the focus, Escape stops the search.
    void WatchEscape(HWND root, std::function<void()> onEscape) {
        escapeRoot_ = root;
        onEscape_ = std::move(onEscape);
    }
    bool Pump() override;

private:
    HWND dialog_ = nullptr;
    HWND escapeRoot_ = nullptr;
    std::function<void()> onEscape_;
};
