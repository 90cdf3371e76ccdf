#pragma once
// The main window's status bar: part 0 shows counts and the progress of a search, part 1
// is drawn by the window as a link to the product's web page.
#include <windows.h>

#include <string>

#include "base/Handles.h"
#include "results/ResultsView.h"

class StatusBar : public StatusSink {
public:
    // Creates the control as child id, with an empty text and one part; the parent
    // destroys it.
    bool Create(HWND parent, int id);
    HWND Handle() const { return window_; }

    // Progress of a search: shown at once, or held and shown at the next Flush when the
    // last text went out too short a while ago (a folder every few microseconds would
    // otherwise repaint the bar for each).
    void ShowStatus(const wchar_t* text) override;
    void Flush();
    // A final text: shown at once, replacing a held one.
    void SetText(const wchar_t* text);

    // Part 0 ends at 600, part 1 at 1024 (scaled to the dpi); part 1 becomes owner-drawn.
    // In a window too narrow for both, part 0 gives way so that the link stays whole.
    void SetParts(int dpi, int clientWidth);
    // WM_DRAWITEM of part 1.
    void DrawLink(const DRAWITEMSTRUCT& draw);

    static constexpr DWORD kProgressPeriodMs = 100;
    static constexpr DWORD kProgressPeriodMaxMs = 1000;
    static const wchar_t* const kLinkText;

private:
    void ShowProgress(const wchar_t* text);

    HWND window_ = nullptr;  // a child: its parent window destroys it
    std::wstring held_;
    bool holding_ = false;
    DWORD lastShown_ = 0;
    DWORD progressPeriod_ = kProgressPeriodMs;
    FontHandle linkFont_;
    int fontDpi_ = 0;
};
