#pragma once
// Owners of Win32 handles, COM pointers and OLE initialisation. Each type is move-only and
// closes what it holds exactly once: get() lends the value, release() gives it up without
// closing, reset() closes it (and may take a new one), Put() closes it and hands out its
// address for a call that fills an out-parameter.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <memory>
#include <utility>

// Traits: Handle, Invalid() (the value an empty owner holds), IsValid(h), Close(h).
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle h) noexcept : h_(h) {}
    UniqueHandle(UniqueHandle&& other) noexcept : h_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Handle get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return Traits::IsValid(h_); }
    Handle release() noexcept { return std::exchange(h_, Traits::Invalid()); }
    void reset(Handle h = Traits::Invalid()) noexcept {
        Handle old = std::exchange(h_, h);
        if (Traits::IsValid(old)) Traits::Close(old);
    }
    Handle* Put() noexcept {
        reset();
        return &h_;
    }

private:
    Handle h_ = Traits::Invalid();
};

namespace handle_traits {

// CreateFileW and FindFirstFileW fail with INVALID_HANDLE_VALUE, most other creators of
// kernel objects with NULL, so either counts as empty.
struct KernelEmpty {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) noexcept { return h && h != INVALID_HANDLE_VALUE; }
};

template <typename H>
struct NullEmpty {
    using Handle = H;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
};

struct Kernel : KernelEmpty {
    static void Close(Handle h) noexcept { CloseHandle(h); }
};
struct Find : KernelEmpty {
    static void Close(Handle h) noexcept { FindClose(h); }
};
struct RegistryKey : NullEmpty<HKEY> {
    static void Close(Handle h) noexcept { RegCloseKey(h); }
};
struct Module : NullEmpty<HMODULE> {
    static void Close(Handle h) noexcept { FreeLibrary(h); }
};
struct Icon : NullEmpty<HICON> {
    static void Close(Handle h) noexcept { DestroyIcon(h); }
};
struct MemoryDC : NullEmpty<HDC> {
    static void Close(Handle h) noexcept { DeleteDC(h); }
};
template <typename T>
struct GdiObject : NullEmpty<T> {
    static void Close(T h) noexcept { DeleteObject(h); }
};
struct GlobalMemory : NullEmpty<HGLOBAL> {
    static void Close(Handle h) noexcept { GlobalFree(h); }
};
struct Menu : NullEmpty<HMENU> {
    static void Close(Handle h) noexcept { DestroyMenu(h); }
};
struct ImageList : NullEmpty<HIMAGELIST> {
    static void Close(Handle h) noexcept { ImageList_Destroy(h); }
};
struct Window : NullEmpty<HWND> {
    static void Close(Handle h) noexcept { DestroyWindow(h); }
};

}  // namespace handle_traits

using KernelHandle = UniqueHandle<handle_traits::Kernel>;  // pipes, threads, events, mappings
using FileHandle = KernelHandle;
using FindHandle = UniqueHandle<handle_traits::Find>;
using RegistryKey = UniqueHandle<handle_traits::RegistryKey>;
using ModuleHandle = UniqueHandle<handle_traits::Module>;
using IconHandle = UniqueHandle<handle_traits::Icon>;
using GlobalMemory = UniqueHandle<handle_traits::GlobalMemory>;  // released once the clipboard or a drop took it
using MemoryDC = UniqueHandle<handle_traits::MemoryDC>;  // from CreateCompatibleDC or CreateDCW
using FontHandle = UniqueHandle<handle_traits::GdiObject<HFONT>>;
using BitmapHandle = UniqueHandle<handle_traits::GdiObject<HBITMAP>>;
using BrushHandle = UniqueHandle<handle_traits::GdiObject<HBRUSH>>;
using MenuHandle = UniqueHandle<handle_traits::Menu>;  // a menu no window holds (SetMenu hands it over)
using ImageListHandle = UniqueHandle<handle_traits::ImageList>;
using WindowHandle = UniqueHandle<handle_traits::Window>;  // a window made for one task, then destroyed

// A window's device context from GetDC (the screen's for no window), given back with
// ReleaseDC to that window.
class WindowDC {
public:
    WindowDC() noexcept = default;
    explicit WindowDC(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    WindowDC(WindowDC&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDC& operator=(WindowDC&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = std::exchange(other.window_, nullptr);
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() { reset(); }

    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }
    void reset() noexcept {
        if (dc_) ReleaseDC(window_, dc_);
        dc_ = nullptr;
        window_ = nullptr;
    }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// An object selected into a device context for one scope; the one it replaced goes back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(SelectObject(dc, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Memory the shell or COM allocated for the caller (item id lists, say).
struct CoTaskMemFreer {
    void operator()(void* memory) const noexcept { CoTaskMemFree(memory); }
};
template <typename T>
using CoTaskMemory = std::unique_ptr<T, CoTaskMemFreer>;

// One reference to a COM object.
template <typename T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    explicit ComPtr(T* p) noexcept : p_(p) {}  // takes over the caller's reference
    ComPtr(ComPtr&& other) noexcept : p_(other.release()) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { reset(); }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    T* release() noexcept { return std::exchange(p_, nullptr); }
    void reset(T* p = nullptr) noexcept {
        T* old = std::exchange(p_, p);
        if (old) old->Release();
    }
    T** Put() noexcept {
        reset();
        return &p_;
    }
    // For calls that fill a void** (QueryInterface, CoCreateInstance).
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

private:
    T* p_ = nullptr;
};

// OLE for the calling thread while the object lives: OleUninitialize only when the
// initialisation succeeded (S_FALSE, already initialised, counts and must be balanced too).
class OleSession {
public:
    OleSession() noexcept : result_(OleInitialize(nullptr)) {}
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;
    ~OleSession() {
        if (SUCCEEDED(result_)) OleUninitialize();
    }
    HRESULT Result() const noexcept { return result_; }
    explicit operator bool() const noexcept { return SUCCEEDED(result_); }

private:
    HRESULT result_;
};
