#pragma once
// A results list as the main window shows it: the list with its list view, its find
// dialog, the status bar part its engine reports to, and the pump that keeps the window
// answering while the engine runs.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "results/ResultsList.h"
#include "ui/FindDialog.h"
#include "ui/ListView.h"
#include "ui/MessagePump.h"
#include "ui/StatusBar.h"

// How often a running search lets the window answer and how often new rows are handed to
// the control.
constexpr DWORD kPumpPeriodMs = 20;
constexpr DWORD kRowsPeriodMs = 200;
constexpr DWORD kRowsPeriodMaxMs = 1000;

// The answer to a list view's custom-draw notification: per-cell colours of the rows
// that have them (duplicate groups).
LRESULT CustomDraw(ResultsList& list, NMLVCUSTOMDRAW& draw);

template <typename List>
class WindowList : public List {
public:
    WindowList() {
        View.Attach(this);
        List::SetMessagePump(&pump_);
    }

    ListView View;
    FindDialog Find;

    void ReportTo(StatusBar* status) {
        status_ = status;
        List::SetStatusSink(status);
    }
    // The modeless dialog whose keys go to it while it is in front during a search.
    void SetOptionsDialog(HWND dialog) { pump_.SetDialog(dialog); }
    void WatchEscape(HWND root, std::function<void()> onEscape) { pump_.WatchEscape(root, std::move(onEscape)); }

    void PumpMessages() override {
        DWORD now = GetTickCount();
        if (!throttle_.Due(now)) return;
        if (now - lastRows_ >= rowsPeriod_) {
            // Telling the control its new count repaints its scroll bar, which takes tens
            // of milliseconds under Wine on a busy X server: the pause after it is kept
            // twenty times as long as the update took, so it costs the search at most a
            // twentieth of its time.
            View.Sync();
            DWORD after = GetTickCount();
            rowsPeriod_ = std::clamp<DWORD>((after - now) * 20, kRowsPeriodMs, kRowsPeriodMaxMs);
            lastRows_ = after;
        }
        if (status_) status_->Flush();
        List::PumpMessages();
    }

private:
    ThreadMessagePump pump_;
    StatusBar* status_ = nullptr;
    PumpThrottle throttle_{kPumpPeriodMs};
    DWORD lastRows_ = GetTickCount();
    DWORD rowsPeriod_ = kRowsPeriodMs;
};
