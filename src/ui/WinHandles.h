#pragma once
// Owners of the window layer's handles: each releases its handle the way its kind needs.
// Kept in one header so that they can give way to a shared set later.
#include <windows.h>
#include <commctrl.h>

#include <utility>

#include "settings/Handles.h"

template <typename Handle, typename Releaser>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(Handle handle) : handle_(handle) {}
    ~OwnedHandle() { Reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.handle_, Handle{}));
        return *this;
    }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    void Reset(Handle handle = Handle{}) {
        if (handle_ != Handle{} && handle_ != handle) Releaser{}(handle_);
        handle_ = handle;
    }
    // Gives the handle up without releasing it (a window that took ownership).
    Handle Release() { return std::exchange(handle_, Handle{}); }

private:
    Handle handle_{};
};

struct WindowReleaser {
    void operator()(HWND window) const { DestroyWindow(window); }
};
struct MenuReleaser {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
struct GdiReleaser {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct ImageListReleaser {
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};
struct IconReleaser {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};

using OwnedWindow = OwnedHandle<HWND, WindowReleaser>;
using OwnedMenu = OwnedHandle<HMENU, MenuReleaser>;
using OwnedFont = OwnedHandle<HFONT, GdiReleaser>;
using OwnedBitmap = OwnedHandle<HBITMAP, GdiReleaser>;
using OwnedBrush = OwnedHandle<HBRUSH, GdiReleaser>;
using OwnedImageList = OwnedHandle<HIMAGELIST, ImageListReleaser>;
using OwnedIcon = OwnedHandle<HICON, IconReleaser>;

// WindowDC and SelectedObject come with the shared handle owners.

