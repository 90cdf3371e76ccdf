#include "ui/ShellItemMenu.h"

#include <cstring>

#include "engine/FullPath.h"

namespace {

constexpr UINT kFirstCommand = 1;
constexpr UINT kLastCommand = 10000;

// While a menu of a version 2 or 3 interface is open, the owner's messages pass here
// first so that shell extensions can draw their items and fill their submenus. One menu
// is open at a time (TrackPopupMenu is modal on this thread).
WNDPROC gSavedProcedure = nullptr;
IContextMenu2* gMenu2 = nullptr;
IContextMenu3* gMenu3 = nullptr;

LRESULT CALLBACK MenuRelay(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    IContextMenu2* handler = gMenu2 ? gMenu2 : gMenu3;
    switch (message) {
        case WM_INITMENUPOPUP:
            if (handler) handler->HandleMenuMsg(message, wParam, lParam);
            return 0;
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            if (wParam != 0) break;  // a control's, not a menu item's
            if (handler) handler->HandleMenuMsg(message, wParam, lParam);
            return TRUE;
        case WM_MENUCHAR:
            if (gMenu3) {
                LRESULT result = 0;
                if (SUCCEEDED(gMenu3->HandleMenuMsg2(message, wParam, lParam, &result))) return result;
                return 0;
            }
            break;
        default:
            break;
    }
    return CallWindowProcW(gSavedProcedure, window, message, wParam, lParam);
}

// A private copy of an item identifier list: its size-prefixed entries up to the one of
// size 0, plus that 2-byte terminator.
ITEMIDLIST* CopyItem(const ITEMIDLIST* item) {
    size_t size = 0;
    for (auto* at = reinterpret_cast<const BYTE*>(item); reinterpret_cast<const SHITEMID*>(at)->cb != 0;) {
        USHORT cb = reinterpret_cast<const SHITEMID*>(at)->cb;
        size += cb;
        at += cb;
    }
    auto* copy = static_cast<BYTE*>(CoTaskMemAlloc(size + 2));
    if (!copy) return nullptr;
    std::memcpy(copy, item, size);
    copy[size] = copy[size + 1] = 0;
    return reinterpret_cast<ITEMIDLIST*>(copy);
}

using AbsoluteItem = CoTaskMemory<ITEMIDLIST>;

AbsoluteItem Parse(IShellFolder* desktop, const std::wstring& path) {
    if (path.empty()) return nullptr;
    ITEMIDLIST* item = nullptr;
    std::wstring name = path;  // ParseDisplayName takes a writable text
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &item, nullptr))) return nullptr;
    return AbsoluteItem(item);
}

// Restores the owner's procedure and clears the slots on every way out.
class RelayInstalled {
public:
    RelayInstalled(HWND owner, IContextMenu2* menu2, IContextMenu3* menu3) : owner_(owner) {
        if (!menu2 && !menu3) return;
        gMenu2 = menu3 ? nullptr : menu2;
        gMenu3 = menu3;
        gSavedProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MenuRelay)));
        installed_ = gSavedProcedure != nullptr;
    }
    ~RelayInstalled() {
        if (installed_) SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gSavedProcedure));
        gSavedProcedure = nullptr;
        gMenu2 = nullptr;
        gMenu3 = nullptr;
    }
    RelayInstalled(const RelayInstalled&) = delete;
    RelayInstalled& operator=(const RelayInstalled&) = delete;

private:
    HWND owner_;
    bool installed_ = false;
};

}  // namespace

bool ShellItemMenu::SetItems(const std::vector<std::wstring>& paths) {
    Clear();
    if (paths.empty()) return false;
    ComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.Put()))) return false;
    for (size_t i = 0; i < paths.size(); ++i) {
        AbsoluteItem absolute = Parse(desktop.get(), paths[i]);
        if (!absolute) {
            Clear();
            return false;
        }
        ComPtr<IShellFolder> parent;
        PCUITEMID_CHILD child = nullptr;
        if (FAILED(SHBindToParent(absolute.get(), IID_IShellFolder, parent.PutVoid(), &child)) || !child) {
            Clear();
            return false;
        }
        ITEMIDLIST* copy = CopyItem(child);
        if (!copy) {
            Clear();
            return false;
        }
        items_.emplace_back(copy);
        // All items are presented to the first item's folder.
        if (i == 0) parent_ = std::move(parent);
    }
    return true;
}

int ShellItemMenu::Show(HWND owner, POINT at) {
    if (!parent_ || items_.empty()) return 0;
    std::vector<LPCITEMIDLIST> items;
    for (const auto& item : items_) items.push_back(item.get());
    ComPtr<IContextMenu> menu;
    if (FAILED(parent_->GetUIObjectOf(owner, static_cast<UINT>(items.size()), items.data(), IID_IContextMenu, nullptr,
                                      menu.PutVoid())) ||
        !menu)
        return 0;
    ComPtr<IContextMenu3> menu3;
    ComPtr<IContextMenu2> menu2;
    if (FAILED(menu->QueryInterface(IID_IContextMenu3, menu3.PutVoid()))) {
        menu3.reset();
        if (FAILED(menu->QueryInterface(IID_IContextMenu2, menu2.PutVoid()))) menu2.reset();
    }
    if (!popup_) popup_.reset(CreatePopupMenu());
    if (!popup_) return 0;
    if (FAILED(menu->QueryContextMenu(popup_.get(), GetMenuItemCount(popup_.get()), kFirstCommand, kLastCommand,
                                      CMF_EXPLORE)))
        return 0;
    UINT chosen = 0;
    {
        RelayInstalled relay(owner, menu2.get(), menu3.get());
        chosen = static_cast<UINT>(TrackPopupMenu(popup_.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, owner,
                                                  nullptr));
    }
    if (chosen < kFirstCommand || chosen > kLastCommand) return 0;
    CMINVOKECOMMANDINFO invoke{};
    invoke.cbSize = sizeof(invoke);  // 56 in a 64-bit program
    invoke.hwnd = owner;             // the verb's own windows belong to the program's
    invoke.lpVerb = MAKEINTRESOURCEA(chosen - kFirstCommand);
    invoke.nShow = SW_SHOWNORMAL;
    menu->InvokeCommand(&invoke);
    return static_cast<int>(chosen);
}

void ShellItemMenu::Clear() {
    parent_.reset();
    items_.clear();
    popup_.reset();
}

bool WantsShellMenu(FileOpsContext& context) {
    return GetKeyState(VK_SHIFT) < 0 && !context.SummaryMode() && context.Files.SelectedCount() == 1;
}

void ShowShellMenuForSelection(FileOpsContext& context) {
    auto* row = static_cast<FileRecord*>(context.Files.SingleSelectedRow());
    wchar_t path[kPathCapacity];
    if (!row) return;
    // The shell parses the plain path, and would offer the verbs of another file.
    if (!context.Files.HandOverPath(*row, path)) return ReportLeftOut(context, 1);
    POINT at;
    GetCursorPos(&at);
    ShellItemMenu menu;
    if (menu.SetItems({path})) menu.Show(context.Owner, at);
}
