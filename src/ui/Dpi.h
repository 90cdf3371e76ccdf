#pragma once
// Pixel sizes of the layout are given for 96 dots per inch and scaled to the window's.
#include <windows.h>

// The dots per inch of the window's monitor (the system's before Windows 10).
int WindowDpi(HWND window);
inline int ScaleForDpi(int pixels, int dpi) { return MulDiv(pixels, dpi, 96); }
