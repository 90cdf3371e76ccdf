#pragma once
// The window's drain of the thread's message queue while a search runs.
#include <windows.h>

#include <functional>

#include "results/ResultsView.h"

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
