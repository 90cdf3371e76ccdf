#pragma once
// The main window's toolbar: nine buttons (a separator first), images from the strip.
#include <windows.h>

#include "base/Handles.h"

class Toolbar {
public:
    // Creates the control as child id; the parent destroys it. Every button starts enabled.
    bool Create(HWND parent, int id, int dpi);
    HWND Handle() const { return window_; }
    // Sets or clears the button's enabled state, keeping its other state bits; a command
    // without a button is left alone.
    void SetButtonEnabled(int command, bool enabled);
    // The images at the size of another dpi (the window moved to another monitor).
    void SetDpi(int dpi);

private:
    HWND window_ = nullptr;
    ImageListHandle images_;  // the strip scaled to the window's dpi
};
