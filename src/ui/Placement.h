#pragma once
// Window positions: centring, and the saved placement with the rules that keep a window
// from opening off screen.
#include <windows.h>

// --- Pure rules (tests call them directly) ---
// The top-left corner that centres a width × height window on the reference rectangle;
// a negative coordinate becomes 0.
POINT CenteredOrigin(const RECT& reference, int width, int height);
// The bounds the placement must lie in: the virtual screen when both of its sizes are
// known, else the primary screen at 0, 0.
RECT PlacementBounds(int virtualLeft, int virtualTop, int virtualWidth, int virtualHeight, int screenWidth,
                     int screenHeight);
// Whether a stored placement may be applied within those bounds: a real size, an edge
// on screen, and a show command.
bool PlacementFits(const WINDOWPLACEMENT& placement, const RECT& bounds);

// --- Windows ---
// (CenterWindow is declared in DialogBase.h, beside the dialogs that use it.)
// Fills placement from the window (length 44).
void SavePlacement(HWND window, WINDOWPLACEMENT& placement);
// Moves the window to the placement's normal rectangle when the placement fits the
// screen and lies on a monitor that is attached; false when it was not applied.
bool RestorePlacement(HWND window, const WINDOWPLACEMENT& placement);
