// The test agent: a hook DLL that the driver loads into the program under test with
// SetWindowsHookExW(WH_CALLWNDPROC) on the program's GUI thread. Under Wine menus cannot be
// read and WM_NOTIFY cannot be sent from another process, so those requests are served
// here, on the thread that owns the windows.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "AgentProtocol.h"

using namespace windowtest;

namespace {

// Registers the same name as the driver, so both sides agree on the message id.
UINT AgentMessage() {
    static UINT message = RegisterWindowMessageW(kAgentMessageName);
    return message;
}

// Writes one line per item as depth, id, state and caption separated by tabs, recursing into a
// submenu straight after its item. This is the format Agent::ReadMenu parses.
void AppendMenu(HMENU menu, int depth, std::wstring& out) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        wchar_t caption[512] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), caption, 512, MF_BYPOSITION);
        HMENU sub = GetSubMenu(menu, i);
        // A popup item gets id -1. For such an item, GetMenuState puts the submenu's item count in
        // the high byte of state.
        int id = sub ? -1 : static_cast<int>(GetMenuItemID(menu, i));
        out += std::to_wstring(depth) + L"\t" + std::to_wstring(id) + L"\t" + std::to_wstring(state) + L"\t" +
               caption + L"\n";
        if (sub) AppendMenu(sub, depth + 1, out);
    }
}

// The modifiers a handler reads through GetKeyState during one synchronous call.
class HeldKeys {
public:
    // Changes this thread's keyboard state, so that a handler's GetKeyState sees Shift or Ctrl as
    // down (bit 0x80). Both the generic and the left key are set.
    explicit HeldKeys(uint32_t keys) {
        if (!keys || !GetKeyboardState(saved_)) return;
        BYTE state[256];
        memcpy(state, saved_, sizeof(state));
        if (keys & kAgentShift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
        if (keys & kAgentControl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
        active_ = SetKeyboardState(state) != FALSE;
    }
    // Restores the saved state only when it was actually replaced.
    ~HeldKeys() {
        if (active_) SetKeyboardState(saved_);
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE saved_[256] = {};
    bool active_ = false;
};

struct ControlSearch {
    int id;
    HWND found;
};

// Returning FALSE stops EnumChildWindows at the first child with the id.
BOOL CALLBACK MatchControl(HWND child, LPARAM param) {
    auto* search = reinterpret_cast<ControlSearch*>(param);
    if (GetDlgCtrlID(child) != search->id) return TRUE;
    search->found = child;
    return FALSE;
}

// A direct child first, else any descendant with that id.
HWND FindControl(HWND window, int id) {
    // GetDlgItem finds only direct children. EnumChildWindows also reaches controls nested inside
    // other child windows.
    if (HWND control = GetDlgItem(window, id)) return control;
    ControlSearch search{id, nullptr};
    EnumChildWindows(window, MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ListText(HWND list, int item, int subItem) {
    std::wstring text(8192, L'\0');
    LVITEMW lv{};
    lv.iSubItem = subItem;
    lv.pszText = text.data();
    lv.cchTextMax = static_cast<int>(text.size());
    // The message returns the number of characters copied. Longer texts are cut to fit the
    // 8192-character buffer.
    LRESULT n = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    text.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return text;
}

BOOL CALLBACK FindPopup(HWND window, LPARAM param) {
    wchar_t kind[16] = {};
    GetClassNameW(window, kind, 16);
    // "#32768" is the system class of menu popup windows. Only a visible one is taken, and the
    // search stops at the first.
    if (lstrcmpW(kind, L"#32768") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

// Fills reply and out for one command. Status stays 0 unless a case sets an error, because
// OnRequest passes a zeroed reply.
void Serve(HWND window, const AgentRequest& request, AgentReply& reply, wchar_t* text) {
    std::wstring out;
    switch (request.Command) {
    case kAgentPing:
        reply.Result = GetCurrentThreadId();
        break;
    case kAgentReadMenuBar: {
        HMENU bar = GetMenu(window);
        if (!bar) {
            reply.Status = ERROR_NOT_FOUND;
            break;
        }
        reply.Result = reinterpret_cast<intptr_t>(bar);
        AppendMenu(bar, 0, out);
        break;
    }
    case kAgentNotifyList: {
        HWND list = FindControl(window, request.ControlId);
        if (!list) {
            reply.Status = ERROR_INVALID_WINDOW_HANDLE;
            break;
        }
        NMITEMACTIVATE nm{};
        nm.hdr.hwndFrom = list;
        nm.hdr.idFrom = static_cast<UINT_PTR>(request.ControlId);
        nm.hdr.code = static_cast<UINT>(request.Code);
        nm.iItem = request.Item;
        nm.iSubItem = request.SubItem;
        // The modifiers are held only while WM_NOTIFY is processed: keys is destroyed when the
        // case block ends.
        HeldKeys keys(request.Keys);
        // The notification goes to the list's parent with the list's id and handle, as the list
        // itself would send it.
        reply.Result = SendMessageW(GetParent(list), WM_NOTIFY, static_cast<WPARAM>(request.ControlId),
                                    reinterpret_cast<LPARAM>(&nm));
        break;
    }
    case kAgentGetFocus:
        reply.Result = reinterpret_cast<intptr_t>(GetFocus());
        break;
    case kAgentReadList: {
        HWND list = FindControl(window, request.ControlId);
        if (!list) {
            reply.Status = ERROR_INVALID_WINDOW_HANDLE;
            break;
        }
        // Rows end with "\n" and cells are separated by tabs. Result carries the row count even if
        // the text is later cut.
        int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < request.SubItem; ++c) {
                if (c) out += L'\t';
                out += ListText(list, r, c);
            }
            out += L'\n';
        }
        reply.Result = rows;
        break;
    }
    case kAgentReadPopupMenu: {
        HWND popup = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindPopup, reinterpret_cast<LPARAM>(&popup));
        // MN_GETHMENU asks the popup window for the menu it shows.
        auto menu = popup ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
        if (!menu) {
            reply.Status = ERROR_NOT_FOUND;
            break;
        }
        reply.Result = reinterpret_cast<intptr_t>(menu);
        AppendMenu(menu, 0, out);
        break;
    }
    case kAgentImageWidth: {
        HWND control = FindControl(window, request.ControlId);
        wchar_t kind[32] = {};
        if (control) GetClassNameW(control, kind, 32);
        HIMAGELIST images = nullptr;
        // A toolbar's own image list is used, or the image list of a list view's header. Result is
        // the icon width cx.
        if (lstrcmpiW(kind, TOOLBARCLASSNAMEW) == 0)
            images = reinterpret_cast<HIMAGELIST>(SendMessageW(control, TB_GETIMAGELIST, 0, 0));
        else if (lstrcmpiW(kind, WC_LISTVIEWW) == 0)
            images = reinterpret_cast<HIMAGELIST>(
                SendMessageW(reinterpret_cast<HWND>(SendMessageW(control, LVM_GETHEADER, 0, 0)), HDM_GETIMAGELIST, 0, 0));
        int cx = 0, cy = 0;
        if (!images || !ImageList_GetIconSize(images, &cx, &cy)) {
            reply.Status = ERROR_NOT_FOUND;
            break;
        }
        reply.Result = cx;
        break;
    }
    default:
        reply.Status = ERROR_INVALID_FUNCTION;
        break;
    }
    // The text area holds kAgentTextCapacity characters. Longer text is cut and marked
    // ERROR_INSUFFICIENT_BUFFER, and the cut text is still copied.
    if (out.size() > kAgentTextCapacity) {
        reply.Status = ERROR_INSUFFICIENT_BUFFER;
        out.resize(kAgentTextCapacity);
    }
    memcpy(text, out.data(), out.size() * sizeof(wchar_t));
    reply.TextLength = static_cast<uint32_t>(out.size());
}

void OnRequest(HWND window, WPARAM channel) {
    wchar_t name[128];
    // The name is built from this process's id and the channel in wParam, which are the same two
    // values the driver used to create the mapping.
    AgentMappingName(GetCurrentProcessId(), channel, name, 128);
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!mapping) return;
    auto* base = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kAgentMappingSize));
    if (base) {
        AgentRequest request;
        memcpy(&request, base, sizeof(request));
        AgentReply reply{};
        Serve(window, request, reply, reinterpret_cast<wchar_t*>(base + kAgentTextOffset));
        // The sequence number is copied only after serving, so the driver can tell this reply
        // apart from an area nobody wrote.
        reply.Sequence = request.Sequence;
        memcpy(base + kAgentReplyOffset, &reply, sizeof(reply));
        // The mapping is opened and mapped afresh for each request and released afterwards.
        UnmapViewOfFile(base);
    }
    CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK AgentCallWndProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // Only the agent's message is served. CallNextHookEx passes every message on to the rest
        // of the hook chain.
        if (call->message == AgentMessage()) OnRequest(call->hwnd, call->wParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
