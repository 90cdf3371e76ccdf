#pragma once
// Anchored layout of a resizable dialog: every control's rectangle is recorded once, and
// a move shifts or widens it by how much the dialog grew since.
#include <windows.h>

// Where a control recorded at recorded goes after the client area grew by dx, dy: each
// factor (0 or 1) says whether x follows dx, y follows dy, the width follows dx. The
// height never changes.
RECT AnchoredRect(const RECT& recorded, int dx, int dy, int fx, int fy, int fw);

class ControlLayout {
public:
    static constexpr int kMaxControls = 128;

    // Records the dialog's client rectangle and its children's rectangles in client
    // coordinates (the first kMaxControls of them).
    void RecordControls(HWND dialog);
    // Adds the move of control id to the batch; an unrecorded control is left alone.
    HDWP MoveControl(HDWP batch, int id, int fx, int fy, int fw);
    // Draws the size grip in the client area's bottom-right corner.
    void PaintGrip(HDC dc);
    const RECT& Grip() const { return grip_; }

private:
    RECT grip_{};
    HWND dialog_ = nullptr;
    struct Entry {
        HWND control;
        RECT rect;
    };
    Entry controls_[kMaxControls]{};
    RECT initialClient_{};
    int count_ = 0;
};
