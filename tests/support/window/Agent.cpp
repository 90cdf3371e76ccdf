/*
 * Drives the agent DLL from the test process. Attach creates a named shared mapping keyed by the
 * program's process id and a channel number, hooks the window's GUI thread with the DLL, and pings
 * until the agent answers. Each Request writes an AgentRequest at the start of the mapping and
 * clears the reply area. It then sends the registered agent message with the channel as wParam,
 * and reads back the reply and any text. A sequence number ties each reply to its request. Attach
 * must succeed before any query; until it does, every Request returns false.
 */
#include "Agent.h"

#include <atomic>

#include "Program.h"

namespace windowtest {
namespace {

UINT AgentMessage() {
    // Registering the same name in both processes yields the same message id, which the hook
    // compares against.
    static UINT message = RegisterWindowMessageW(kAgentMessageName);
    return message;
}

// A final "\n" adds no empty line: "a\n\nb" gives "a", "", "b", but "a\n" gives only "a". Empty
// text gives no lines.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Always returns at least one cell: "" gives {""}, and "a\t\tb" gives "a", "", "b".
std::vector<std::wstring> SplitTabs(const std::wstring& line) {
    std::vector<std::wstring> cells;
    size_t start = 0;
    for (;;) {
        size_t end = line.find(L'\t', start);
        cells.push_back(line.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return cells;
}

}  // namespace

std::wstring AgentDllPath() { return UnixToWindowsPath(AGENT_DLL); }

Agent::~Agent() { Detach(); }

// Releases in reverse order of Attach: the hook goes first, before the mapping it would answer
// through. Null members are skipped, so calling Detach twice, or after a failed Attach, is
// harmless.
void Agent::Detach() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    if (module_) FreeLibrary(module_);
    hook_ = nullptr;
    view_ = nullptr;
    mapping_ = nullptr;
    module_ = nullptr;
}

bool Agent::Attach(HWND window, DWORD timeoutMs) {
    Detach();
    window_ = window;
    DWORD pid = 0;
    // Returns 0 when the window does not exist.
    DWORD thread = GetWindowThreadProcessId(window, &pid);
    if (!thread) {
        failure_ = "no such window";
        return false;
    }
    static std::atomic<unsigned> channels{0};
    // A process-wide counter gives each Agent its own mapping name, so two Agents on the same
    // program do not share replies.
    channel_ = ++channels;
    wchar_t name[128];
    AgentMappingName(pid, channel_, name, 128);
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  static_cast<DWORD>(kAgentMappingSize), name);
    if (mapping_) view_ = static_cast<BYTE*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, kAgentMappingSize));
    if (!view_) {
        failure_ = "cannot create the agent's mapping: error " + std::to_string(GetLastError());
        return false;
    }
    // The hook names the DLL by its path; the program loads it there on its next message.
    module_ = LoadLibraryW(AgentDllPath().c_str());
    // The DLL is also loaded here, because SetWindowsHookExW needs the module and the address of
    // its export.
    auto proc = module_ ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_, kAgentHookExport))) : nullptr;
    if (!proc) {
        failure_ = "cannot load the agent DLL " + testsupport::Narrow(AgentDllPath()) + ": error " +
                   std::to_string(GetLastError());
        return false;
    }
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, proc, module_, thread);
    if (!hook_) {
        failure_ = "SetWindowsHookExW failed: error " + std::to_string(GetLastError());
        return false;
    }
    AgentReply reply{};
    // Each ping waits at most 2 s for the window. It is repeated under WaitUntil within timeoutMs,
    // because the hook DLL may load only on a later message, and until then a delivered ping
    // returns with a mismatched sequence.
    bool answered = WaitUntil([&] { return Request(kAgentPing, {}, &reply, nullptr, 2000); }, timeoutMs, 50);
    if (!answered) failure_ = "the agent did not answer";
    return answered;
}

bool Agent::Request(uint32_t command, AgentRequest request, AgentReply* reply, std::wstring* text, DWORD timeoutMs) {
    if (!view_) return false;
    // The request is taken by value, so only the local copy gets the new sequence number and
    // command.
    request.Sequence = ++sequence_;
    request.Command = command;
    memcpy(view_, &request, sizeof(request));
    // Zeroing the reply area makes a reply that nobody wrote have Sequence 0, which never equals a
    // sequence number from ++sequence_.
    AgentReply cleared{};
    memcpy(view_ + kAgentReplyOffset, &cleared, sizeof(cleared));
    DWORD_PTR ignored = 0;
    // The send is synchronous. The hook runs on the program's thread before the window procedure,
    // so the reply is in the mapping once this call returns.
    if (!SendMessageTimeoutW(window_, AgentMessage(), channel_, 0, SMTO_NORMAL, timeoutMs, &ignored)) return false;
    memcpy(reply, view_ + kAgentReplyOffset, sizeof(*reply));
    if (reply->Sequence != request.Sequence) return false;  // delivered, but the hook was not there
    if (text) {
        // The length reported by the agent is capped at the size of the shared text area before
        // the text is copied.
        size_t n = std::min<size_t>(reply->TextLength, kAgentTextCapacity);
        text->assign(reinterpret_cast<const wchar_t*>(view_ + kAgentTextOffset), n);
    }
    // The reply and text are filled even when Status is non-zero. For example, truncated text
    // comes back alongside a false result.
    return reply->Status == 0;
}

std::vector<MenuItemSeen> Agent::ReadMenu(uint32_t command) {
    AgentReply reply{};
    std::wstring text;
    std::vector<MenuItemSeen> items;
    if (!Request(command, {}, &reply, &text)) return items;
    for (const auto& line : SplitLines(text)) {
        // The caption is the rest of the line: it may hold a tab before its shortcut.
        auto cells = SplitTabs(line);
        if (cells.size() < 4) continue;
        MenuItemSeen item;
        // A line such as "1\t40001\t3\t&Open\tCtrl+O" gives Depth 1, Id 40001, State 3 and Caption
        // "&Open\tCtrl+O".
        item.Depth = std::stoi(cells[0]);
        item.Id = std::stoi(cells[1]);
        item.State = static_cast<UINT>(std::stoul(cells[2]));
        item.Caption = cells[3];
        for (size_t i = 4; i < cells.size(); ++i) item.Caption += L"\t" + cells[i];
        items.push_back(item);
    }
    return items;
}

std::vector<MenuItemSeen> Agent::MenuBar() { return ReadMenu(kAgentReadMenuBar); }

std::vector<MenuItemSeen> Agent::PopupMenu() { return ReadMenu(kAgentReadPopupMenu); }

MenuItemSeen Agent::MenuItem(int id) {
    // Searches only the menu bar, including its submenus, and returns the first item with that id.
    for (const auto& item : MenuBar())
        if (item.Id == id) return item;
    MenuItemSeen none;
    none.Depth = -1;
    return none;
}

std::vector<std::wstring> Agent::MenuBarCaptions() {
    std::vector<std::wstring> captions;
    for (const auto& item : MenuBar())
        if (item.Depth == 0) captions.push_back(item.Caption);
    return captions;
}

LRESULT Agent::NotifyList(int listId, int code, int item, int subItem, uint32_t keys) {
    AgentRequest request{};
    request.ControlId = listId;
    request.Code = code;
    request.Item = item;
    request.SubItem = subItem;
    request.Keys = keys;
    AgentReply reply{};
    if (!Request(kAgentNotifyList, request, &reply, nullptr)) return -1;
    return static_cast<LRESULT>(reply.Result);
}

HWND Agent::Focus() {
    AgentReply reply{};
    if (!Request(kAgentGetFocus, {}, &reply, nullptr)) return nullptr;
    // The agent returns the handle as an integer in Result.
    return reinterpret_cast<HWND>(static_cast<intptr_t>(reply.Result));
}

std::vector<std::vector<std::wstring>> Agent::ListRows(int listId, int columns) {
    AgentRequest request{};
    request.ControlId = listId;
    // SubItem carries the number of columns to read. The long timeout allows the agent to read
    // every cell of a large list within one message.
    request.SubItem = columns;
    AgentReply reply{};
    std::wstring text;
    std::vector<std::vector<std::wstring>> rows;
    if (!Request(kAgentReadList, request, &reply, &text, 120000)) return rows;
    for (const auto& line : SplitLines(text)) rows.push_back(SplitTabs(line));
    // An empty last line of a one-column list is still a row.
    while (static_cast<int64_t>(rows.size()) < reply.Result) rows.push_back({L""});
    return rows;
}

int Agent::ImageWidth(int controlId) {
    AgentRequest request{};
    request.ControlId = controlId;
    AgentReply reply{};
    if (!Request(kAgentImageWidth, request, &reply, nullptr)) return -1;
    return static_cast<int>(reply.Result);
}

}  // namespace windowtest
