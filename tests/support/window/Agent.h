#pragma once
// The driver's side of the agent DLL (AgentDll.cpp): it hooks the GUI thread of a window
// of the program under test and asks the agent to do, on that thread, what Wine does not
// allow from another process: read menus and send list-view notifications.
#include <windows.h>

#include <string>
#include <vector>

#include "AgentProtocol.h"

namespace windowtest {

struct MenuItemSeen {
    int Depth = 0;
    int Id = 0;  // -1 for a popup
    UINT State = 0;
    std::wstring Caption;

    bool Grayed() const { return (State & (MF_GRAYED | MF_DISABLED)) != 0; }
    bool Checked() const { return (State & MF_CHECKED) != 0; }
};

// The agent DLL that the build puts beside the test (AGENT_DLL).
std::wstring AgentDllPath();

class Agent {
public:
    Agent() = default;
    ~Agent();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    // Hooks the thread of the window; false (with Failure()) when the agent does not answer.
    bool Attach(HWND window, DWORD timeoutMs = 10000);
    const std::string& Failure() const { return failure_; }

    std::vector<MenuItemSeen> MenuBar();
    // The popup menu open on the program's thread; empty when none is.
    std::vector<MenuItemSeen> PopupMenu();
    // The menu item with that command id (Depth -1 when there is none).
    MenuItemSeen MenuItem(int id);
    // The captions of the menu bar's top-level items.
    std::vector<std::wstring> MenuBarCaptions();

    // A list-view notification (LVN_COLUMNCLICK, NM_DBLCLK, …) as if the list sent it,
    // with the given modifiers held; the window procedure's answer, or -1 on failure.
    LRESULT NotifyList(int listId, int code, int item, int subItem, uint32_t keys = 0);
    HWND Focus();
    // All rows of a list view, texts of columns 0 … columns-1, read on the program's thread.
    std::vector<std::vector<std::wstring>> ListRows(int listId, int columns);
    // The width of the images a toolbar or a list view's header draws; -1 when unknown.
    int ImageWidth(int controlId);

private:
    std::vector<MenuItemSeen> ReadMenu(uint32_t command);
    bool Request(uint32_t command, AgentRequest request, AgentReply* reply, std::wstring* text,
                 DWORD timeoutMs = 15000);
    void Detach();

    HWND window_ = nullptr;
    HMODULE module_ = nullptr;
    HHOOK hook_ = nullptr;
    HANDLE mapping_ = nullptr;
    BYTE* view_ = nullptr;
    WPARAM channel_ = 0;
    uint32_t sequence_ = 0;
    std::string failure_;
};

}  // namespace windowtest
