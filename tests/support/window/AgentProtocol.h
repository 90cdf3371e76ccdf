#pragma once
// What the test driver and the agent DLL inside the program under test say to each other.
// The driver writes a request into a named file mapping and sends the registered message
// to a window of the program; the agent's hook sees the message on the program's GUI
// thread, does the work there and writes the reply into the same mapping before the send
// returns. Both sides are built from this header, so the layout needs no versioning.
#include <windows.h>

#include <cstdint>
#include <cwchar>

namespace windowtest {

inline constexpr wchar_t kAgentMessageName[] = L"BurrowlanternTestAgentRequest";

// One mapping per driver-side agent object; wParam of the message carries its number.
inline void AgentMappingName(DWORD pid, WPARAM channel, wchar_t* out, size_t capacity) {
    swprintf(out, capacity, L"Local\\BurrowlanternTestAgent-%lu-%llu", static_cast<unsigned long>(pid),
             static_cast<unsigned long long>(channel));
}

enum AgentCommand : uint32_t {
    kAgentPing = 1,
    // Every item of the window's menu bar, depth first: one line per item,
    // "depth \t id \t state \t caption \n"; id is -1 for a popup, state is GetMenuState's.
    kAgentReadMenuBar = 2,
    // A list-view notification sent to the list's parent as if the list had sent it:
    // controlId names the list, code the notification, item and subItem the NMITEMACTIVATE
    // fields. keys holds the modifiers the handler sees through GetKeyState.
    kAgentNotifyList = 3,
    // The window that has the keyboard focus on the program's GUI thread (result).
    kAgentGetFocus = 4,
    // Every row of a list view, in view order: one line per row, the texts of columns
    // 0 … subItem-1 separated by tabs (result = row count).
    kAgentReadList = 5,
    // The popup menu open on the program's thread (a context menu in its modal loop), in
    // the menu bar's format; ERROR_NOT_FOUND when none is open.
    kAgentReadPopupMenu = 6,
    // The width of the images a control draws (result): a toolbar's buttons, or the
    // header of a list view (its sort arrows); ERROR_NOT_FOUND when it has none.
    kAgentImageWidth = 7,
};

enum AgentKeys : uint32_t {
    kAgentShift = 1,
    kAgentControl = 2,
};

struct AgentRequest {
    uint32_t Sequence;
    uint32_t Command;
    uint32_t Keys;
    int32_t ControlId;
    int32_t Code;
    int32_t Item;
    int32_t SubItem;
    int32_t Reserved;
};

struct AgentReply {
    uint32_t Sequence;  // equals the request's once the agent has answered it
    int32_t Status;     // 0 done; otherwise a Win32 error code
    int64_t Result;
    uint32_t TextLength;  // UTF-16 units of Text, no terminator
    uint32_t Reserved;
    // Text follows.
};

inline constexpr size_t kAgentMappingSize = 32u << 20;
inline constexpr size_t kAgentReplyOffset = 64;
inline constexpr size_t kAgentTextOffset = kAgentReplyOffset + sizeof(AgentReply);
inline constexpr size_t kAgentTextCapacity = (kAgentMappingSize - kAgentTextOffset) / sizeof(wchar_t);

// The hook procedure the driver installs; the DLL exports it under this name.
inline constexpr char kAgentHookExport[] = "AgentCallWndProc";

}  // namespace windowtest
