/*
 * Helpers the window tests use to read the running program's main window and to build the
 * reference it is compared with. MainWindow finds controls by id through the Program it wraps, and
 * reads their contents through a ControlReader bound to that program's process. It judges search
 * state from the toolbar being disabled and from the first status-bar part matching the end
 * pattern; WaitForSearchEnd polls that state. ExportRows runs a separate copy of the program to
 * write a tab-delimited export and parses it into the same Table shape VisibleRows returns, so the
 * two compare with ==. The other free functions build and read settings text, create bulk file
 * trees and print tables for failure messages.
 */
#include "MainWindow.h"

#include <regex>

namespace windowtest {

bool IsEndStatus(const std::wstring& text) {
    // The pattern is built once. regex_match needs the whole text to match, and the match is
    // case-sensitive, so "12 files, 3 Selected" matches but progress text or any trailing text
    // does not.
    static const std::wregex pattern(L"^[0-9]+ (files|Folders)(, [0-9]+ Selected)?$");
    return std::regex_match(text, pattern);
}

std::wstring EndStatus(int rows, int selected, bool summary) {
    // EndStatus(3, 0, false) gives "3 files" and EndStatus(2, 1, true) gives "2 Folders, 1
    // Selected"; each result satisfies IsEndStatus.
    std::wstring text = std::to_wstring(rows) + (summary ? L" Folders" : L" files");
    if (selected > 0) text += L", " + std::to_wstring(selected) + L" Selected";
    return text;
}

const std::vector<std::wstring>& MainMenuCaptions() {
    static const std::vector<std::wstring> captions = {L"&File", L"&Edit", L"&View", L"&Options", L"&Help"};
    return captions;
}

const std::vector<std::wstring>& StopMenuCaptions() {
    static const std::vector<std::wstring> captions = {L"&Stop"};
    return captions;
}

MainWindow::MainWindow(Program& p) : program(p), read(p.Process()) {}

HWND MainWindow::ShownList() const {
    HWND files = FileList(), summary = SummaryList();
    bool filesShown = files && IsWindowVisible(files), summaryShown = summary && IsWindowVisible(summary);
    // Both lists visible or both hidden gives null, so a caller expecting one particular list
    // fails instead of getting one picked at random.
    if (filesShown == summaryShown) return nullptr;
    return filesShown ? files : summary;
}

Agent& MainWindow::agent() {
    // attached_ takes Attach's result, so a failed attach is retried on the next call; once it
    // succeeds the same agent is reused.
    if (!attached_) attached_ = agent_.Attach(program.Window());
    return agent_;
}

bool MainWindow::Searching() const {
    HWND toolbar = Toolbar();
    // A toolbar that cannot be found counts as not searching.
    return toolbar && !IsWindowEnabled(toolbar);
}

bool MainWindow::SearchEnded() const { return !Searching() && IsEndStatus(Status()); }

bool MainWindow::WaitForSearchEnd(DWORD timeoutMs) const {
    // The predicate also ends the wait when the program exits, and the final Running check turns
    // that early exit into false rather than success.
    return WaitUntil([&] { return SearchEnded() || !program.Running(); }, timeoutMs, 50) && program.Running();
}

// Only the columns VisibleColumns reports are read, so each row has the cells a user sees.
Table MainWindow::VisibleRows(HWND list) const { return read.Rows(list, read.VisibleColumns(list)); }

RECT MainWindow::WindowRect() const {
    RECT rect{};
    // If GetWindowRect fails, the zero-initialised rect is returned.
    GetWindowRect(program.Window(), &rect);
    return rect;
}

Table ExportRows(const std::string& settings, const std::wstring& criteria, std::string* failure) {
    // A fresh Program with its own folder and settings, so the export never touches a window under
    // test.
    Program exporter;
    exporter.WriteSettings(settings);
    std::wstring out = exporter.Folder() + L"\\export.txt";
    DWORD code = exporter.RunToEnd(L"/stab \"" + out + L"\" " + criteria);
    // The failure text is only set for a nonzero exit and a non-null pointer; the file is still
    // read afterwards, so a failed run can yield partial or no rows.
    if (code != 0 && failure) *failure = "export exit code " + std::to_string(code) + " " + exporter.Failure();
    std::string bytes = testsupport::ReadFileBytes(out);
    // UTF-16 with a byte-order mark; each cell ends with a tab, each row with CR LF.
    std::wstring text;
    // Byte 2 onward skips the byte-order mark, and each little-endian pair becomes one character,
    // so bytes FF FE 41 00 give "A". An odd trailing byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    Table rows;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        // A last line without CR LF is still taken. A CR LF at the very end adds no empty row,
        // because start then equals the text size and the loop stops.
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        std::vector<std::wstring> cells;
        size_t c = 0;
        while (c < line.size()) {
            size_t tab = line.find(L'\t', c);
            if (tab == std::wstring::npos) tab = line.size();
            cells.push_back(line.substr(c, tab - c));
            // Since every cell ends with a tab, the last tab moves c to the line's end and no
            // empty cell is appended: "a\tb\t" gives {"a", "b"}.
            c = tab + 1;
        }
        rows.push_back(cells);
        start = end + 2;
    }
    return rows;
}

IniDocument ParseSettings(const std::string& bytes) {
    IniDocument doc;
    doc.ParseBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return doc;
}

std::wstring SettingValue(const IniDocument& settings, const std::wstring& section, const std::wstring& key) {
    const std::wstring* value = settings.Find(section, key);
    return value ? *value : std::wstring();
}

std::vector<uint8_t> HexBytes(const std::wstring& value) {
    std::vector<uint8_t> bytes;
    // Two hex digits make one byte and single blanks are skipped, so "2C 00" gives {0x2C, 0x00}. A
    // lone final digit is ignored because the loop needs i + 1 < size.
    for (size_t i = 0; i + 1 < value.size();) {
        if (value[i] == L' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<uint8_t>(std::stoul(value.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

std::string SettingsWith(const std::vector<std::string>& generalLines) {
    // Narrow text with CR LF line ends.
    std::string text = "[General]\r\n";
    for (const auto& line : generalLines) text += line + "\r\n";
    return text;
}

void AddManyFiles(testsupport::TempTree& tree, const std::wstring& under, int folders, int filesPerFolder) {
    std::wstring base = tree.Path(under);
    // Creation failures are ignored, so an existing folder is reused. CREATE_NEW leaves existing
    // files as they are, so a repeated call adds nothing.
    CreateDirectoryW(base.c_str(), nullptr);
    for (int f = 0; f < folders; ++f) {
        // Offsets 1000 and 10000 give every folder and file name the same digit count, so name
        // order matches creation order.
        std::wstring folder = base + L"\\folder" + std::to_wstring(1000 + f);
        CreateDirectoryW(folder.c_str(), nullptr);
        for (int i = 0; i < filesPerFolder; ++i) {
            std::wstring file = folder + L"\\file" + std::to_wstring(10000 + i) + L".dat";
            HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        }
    }
}

std::string Show(const Table& table, size_t maxRows) {
    std::string out;
    for (size_t r = 0; r < table.size() && r < maxRows; ++r) {
        // Cells are joined with " | ", each narrowed for the test log.
        for (size_t c = 0; c < table[r].size(); ++c) out += (c ? " | " : "") + testsupport::Narrow(table[r][c]);
        out += "\n";
    }
    // When rows were cut off, the full row count follows.
    if (table.size() > maxRows) out += "... " + std::to_string(table.size()) + " rows\n";
    return out;
}

}  // namespace windowtest
