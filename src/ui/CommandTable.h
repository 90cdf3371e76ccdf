#pragma once
// Every command of the menus, the toolbar and the accelerators, written once: its enable
// rule, the preference its check or radio mark shows (and that it sets), whether it may
// run while a search fills the list, and its handler. DispatchCommand and
// UpdateCommandStates walk this table; nothing else lists the commands.
#include <cstdint>
#include <span>
#include <string>

#include "settings/SearchOptions.h"

class MainWindow;

// When a command is enabled, given the active list (S selected rows, R rows) and the
// search mode.
enum class EnableRule : uint8_t {
    Always,
    OneSelected,         // S = 1
    OneSelectedFile,     // S = 1, not in Summary Mode
    AnySelected,         // S >= 1
    AnySelectedFile,     // S >= 1, not in Summary Mode
    AnyRows,             // R >= 1
};

struct CommandContext {
    int Selected = 0;  // selected rows of the active list
    int Rows = 0;      // rows of the active list
    bool Summary = false;
};

bool RuleAllows(EnableRule rule, const CommandContext& context);

enum class MenuMark : uint8_t { None, Check, Radio };

using CommandHandler = void (*)(MainWindow& window, int command);

struct CommandDef {
    int First;
    int Last;  // the same as First, except for a numbered group (radio items, recent files)
    EnableRule Enable;
    MenuMark Mark;
    // The preference the mark shows: a check when non-zero; the radio item Base + value.
    // A check command toggles it, a radio item sets it to its number minus Base.
    int SearchOptions::*Bound;
    int Base;
    bool WhileSearching;  // may run while a search fills the list (the others are ignored then)
    CommandHandler Handler;
};

std::span<const CommandDef> CommandTable();
// The entry of a command number; null for a number no handler serves (IDM_RECENT_PLACEHOLDER, IDM_STOP).
const CommandDef* FindCommand(int command);
// Whether the command may run now: its enable rule holds, and no search runs unless it
// is one of the few that may.
bool CommandMayRun(const CommandDef& command, const CommandContext& context, bool searching);

// The Recent Config Files item of an entry: "&%d   %s" with the entry's age (0 newest),
// or the path alone from age 10 on; every "&" of the path doubled so that it shows;
// at most 1023 characters.
std::wstring RecentMenuText(int age, const wchar_t* path);
