/*
 * Moves dialog controls on resize relative to a layout captured once. RecordControls must run
 * first: it stores the client size and each child's rectangle. MoveControl later finds a control's
 * entry, measures how far the client area has grown since then, and adds the rectangle
 * AnchoredRect derives to a DeferWindowPos batch. PaintGrip remembers the grip rectangle it drew.
 */
#include "ui/ControlLayout.h"

RECT AnchoredRect(const RECT& recorded, int dx, int dy, int fx, int fy, int fw) {
    int width = recorded.right - recorded.left + fw * dx;
    int height = recorded.bottom - recorded.top;
    // Example: recorded left 10, right 110, dx 40, fx 1, fw 1: the left edge moves to 50 and the
    // width grows from 100 to 140.
    int x = recorded.left + fx * dx, y = recorded.top + fy * dy;
    return RECT{x, y, x + width, y + height};
}

void ControlLayout::RecordControls(HWND dialog) {
    dialog_ = dialog;
    GetClientRect(dialog, &initialClient_);
    count_ = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child && count_ < kMaxControls;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        // GetWindowRect gives screen coordinates; mapping both corners makes the stored rectangles
        // relative to the dialog's client area, which DeferWindowPos expects for child windows.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        controls_[count_++] = Entry{child, r};
    }
}

HDWP ControlLayout::MoveControl(HDWP batch, int id, int fx, int fy, int fw) {
    HWND control = GetDlgItem(dialog_, id);
    if (!control || !batch) return batch;
    for (int i = 0; i < count_; ++i) {
        if (controls_[i].control != control) continue;
        RECT client;
        GetClientRect(dialog_, &client);
        int dx = (client.right - client.left) - (initialClient_.right - initialClient_.left);
        int dy = (client.bottom - client.top) - (initialClient_.bottom - initialClient_.top);
        RECT r = AnchoredRect(controls_[i].rect, dx, dy, fx, fy, fw);
        return DeferWindowPos(batch, control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                              SWP_NOZORDER);
    }
    return batch;
}

void ControlLayout::PaintGrip(HDC dc) {
    RECT client;
    GetClientRect(dialog_, &client);
    grip_ = client;
    grip_.left = client.right - GetSystemMetrics(SM_CXHSCROLL);
    grip_.top = client.bottom - GetSystemMetrics(SM_CYVSCROLL);
    DrawFrameControl(dc, &grip_, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}
