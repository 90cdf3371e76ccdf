#pragma once
// The window's drain of the thread's message queue while a search runs.
#include <windows.h>

#include "results/ResultsView.h"

class ThreadMessagePump : public MessagePump {
public:
    // The modeless dialog whose keys (Tab, Enter, Escape) go to it while it is in front.
    void SetDialog(HWND dialog) { dialog_ = dialog; }
    bool Pump() override;

private:
    HWND dialog_ = nullptr;
};
