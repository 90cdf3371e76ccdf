/*
 * Computes and applies window positions. CenteredOrigin, PlacementBounds and PlacementFits are
 * pure rules over numbers, and CenterWindow and RestorePlacement feed them live window and screen
 * metrics. RestorePlacement checks a placement against the virtual-screen bounds, then asks for an
 * attached monitor, and only then moves the window. SavePlacement is its counterpart: it captures
 * the current placement for a later restore.
 */
#include "ui/Placement.h"

#include "base/Handles.h"
#include "ui/DialogBase.h"

namespace {

// Upper limit for a stored width or height; PlacementFits refuses anything larger before it looks
// at the edges.
constexpr long long kLargestWindow = 65535;

}  // namespace

POINT CenteredOrigin(const RECT& reference, int width, int height) {
    // Each axis gets half the spare room. A 1920-wide reference and an 800-wide window give x =
    // 560; a 2000-wide window gives −40, which the return clamps to 0.
    LONG x = reference.left + (reference.right - reference.left - width) / 2;
    LONG y = reference.top + (reference.bottom - reference.top - height) / 2;
    return POINT{x < 0 ? 0 : x, y < 0 ? 0 : y};
}

RECT PlacementBounds(int virtualLeft, int virtualTop, int virtualWidth, int virtualHeight, int screenWidth,
                     int screenHeight) {
    // A zero size means the virtual-screen metrics were not available, so the primary screen's
    // size at the origin is used instead.
    if (virtualWidth != 0 && virtualHeight != 0)
        return RECT{virtualLeft, virtualTop, virtualLeft + virtualWidth, virtualTop + virtualHeight};
    return RECT{0, 0, screenWidth, screenHeight};
}

bool PlacementFits(const WINDOWPLACEMENT& placement, const RECT& bounds) {
    const RECT& r = placement.rcNormalPosition;
    // 64-bit arithmetic: a stored rectangle may hold any 32-bit values.
    long long width = static_cast<long long>(r.right) - r.left;
    long long height = static_cast<long long>(r.bottom) - r.top;
    // Sizes no screen has come only from a damaged record (the window manager would not
    // make such a window either).
    if (width > kLargestWindow || height > kLargestWindow) return false;
    // The window must be at least 21 pixels each way. Its right edge must be more than 5 past the
    // left bound, and its top no more than 10 above the top bound. Its left and top must lie more
    // than 20 inside the right and bottom bounds. With bounds 0..1920, a left edge at 1910 fails
    // because 1930 is not below 1920.
    return width > 20 && height > 20 && r.right > static_cast<long long>(bounds.left) + 5 &&
           r.top >= static_cast<long long>(bounds.top) - 10 && static_cast<long long>(r.left) + 20 < bounds.right &&
           static_cast<long long>(r.top) + 20 < bounds.bottom && placement.showCmd != 0;
}

void CenterWindow(HWND window) {
    RECT own;
    if (!GetWindowRect(window, &own)) return;
    RECT reference{};
    HWND parent = GetParent(window);
    if (parent) {
        GetWindowRect(parent, &reference);
    } else {
        // With no parent, the window is centred on the full-screen metrics; when those read as
        // zero, the display's device resolution is used.
        int width = GetSystemMetrics(SM_CXFULLSCREEN), height = GetSystemMetrics(SM_CYFULLSCREEN);
        if (width == 0 || height == 0) {
            WindowDC screen(nullptr);
            width = GetDeviceCaps(screen.get(), HORZRES);
            height = GetDeviceCaps(screen.get(), VERTRES);
        }
        reference = RECT{0, 0, width, height};
    }
    POINT origin = CenteredOrigin(reference, own.right - own.left, own.bottom - own.top);
    SetWindowPos(window, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SavePlacement(HWND window, WINDOWPLACEMENT& placement) {
    WINDOWPLACEMENT current{};
    current.length = sizeof(current);
    // When GetWindowPlacement fails, the caller's placement stays as it was.
    if (GetWindowPlacement(window, &current)) placement = current;
}

bool RestorePlacement(HWND window, const WINDOWPLACEMENT& placement) {
    RECT bounds = PlacementBounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                                  GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (!PlacementFits(placement, bounds)) return false;
    // The virtual screen is the bounding box of the monitors: a rectangle in the gap of
    // an L-shaped layout, or on a monitor since detached, passes the numbers above.
    if (!MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONULL)) return false;
    const RECT& r = placement.rcNormalPosition;
    // Only the normal rectangle is applied; the stored show command is not used here.
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOOWNERZORDER);
    return true;
}
