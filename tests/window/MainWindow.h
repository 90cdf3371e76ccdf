#pragma once
// The program's main window as the tests see it: its controls, its search state as shown
// (menu bar, toolbar, status text), and the rows the unattended export writes for the
// same criteria, to hold the list view against.
#include <windows.h>

#include <string>
#include <vector>

#include "Agent.h"
#include "Input.h"
#include "Program.h"
#include "RemoteControls.h"
#include "TempTree.h"
#include "resources/resource.h"
#include "settings/IniFile.h"

namespace windowtest {

using Table = std::vector<std::vector<std::wstring>>;

// "%d files" or "%d Folders", optionally followed by ", %d Selected": the status text once
// a search has ended (while it runs, part 0 shows progress instead).
bool IsEndStatus(const std::wstring& text);
std::wstring EndStatus(int rows, int selected, bool summary);

// The captions of the main menu bar and of the one the window shows while it searches.
const std::vector<std::wstring>& MainMenuCaptions();
const std::vector<std::wstring>& StopMenuCaptions();

class MainWindow {
public:
    explicit MainWindow(Program& program);

    Program& program;
    ControlReader read;

    HWND FileList() const { return program.Control(ID_FILE_LIST); }
    HWND SummaryList() const { return program.Control(ID_SUMMARY_LIST); }
    HWND StatusBar() const { return program.Control(ID_STATUS_BAR); }
    HWND Toolbar() const { return program.Control(ID_TOOLBAR); }
    // The list view that is shown (the other one is hidden), or null.
    HWND ShownList() const;

    std::wstring Status() const { return read.StatusText(StatusBar(), 0); }
    // The hook agent, attached on first use.
    Agent& agent();

    // The search has ended: toolbar enabled again and the end status shown. A search that
    // has not started yet shows no end status either, so this is also false before it.
    bool SearchEnded() const;
    bool Searching() const;  // the toolbar is disabled while a search runs
    bool WaitForSearchEnd(DWORD timeoutMs = 120000) const;

    // The texts of the columns a user sees, in display order, for every row.
    Table VisibleRows(HWND list) const;
    int Rows(HWND list) const { return read.ItemCount(list); }
    RECT WindowRect() const;

private:
    Agent agent_;
    bool attached_ = false;
};

// Rows of the unattended tab-delimited export of a copy of the program with these
// settings and criteria (arguments after "/stab <file>"), in the order written.
Table ExportRows(const std::string& settings, const std::wstring& criteria, std::string* failure = nullptr);

// A settings file as the program reads it (UTF-16 or 8-bit text), and one value of it
// (empty when absent).
IniDocument ParseSettings(const std::string& bytes);
std::wstring SettingValue(const IniDocument& settings, const std::wstring& section, const std::wstring& key);
// A byte value ("2C 00 …") as bytes.
std::vector<uint8_t> HexBytes(const std::wstring& value);

// A settings file with only these lines in its "General" section.
std::string SettingsWith(const std::vector<std::string>& generalLines);

// A folder tree of many small files, for searches that take a while: folders × files.
void AddManyFiles(testsupport::TempTree& tree, const std::wstring& under, int folders, int filesPerFolder);

std::string Show(const Table& table, size_t maxRows = 40);

}  // namespace windowtest
