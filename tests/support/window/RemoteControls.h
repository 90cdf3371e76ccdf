#pragma once
// Reading another process's list view, header and status bar. Wine does not marshal the
// pointers of these controls' messages between processes (the answer is written into the
// program's own address space), so every structure and text goes through memory
// allocated in the program with VirtualAllocEx.
#include <windows.h>

#include <string>
#include <vector>

namespace windowtest {

class RemoteMemory {
public:
    RemoteMemory(HANDLE process, size_t size);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    bool Valid() const { return address_ != nullptr; }
    BYTE* Address() const { return static_cast<BYTE*>(address_); }
    size_t Size() const { return size_; }
    bool Write(const void* data, size_t size, size_t offset = 0) const;
    bool Read(void* data, size_t size, size_t offset = 0) const;

private:
    HANDLE process_;
    void* address_ = nullptr;
    size_t size_;
};

struct ListItemInfo {
    bool Found = false;
    LPARAM Param = 0;
    UINT State = 0;
    int Image = -1;
    int Indent = 0;
};

struct HeaderItemInfo {
    bool Found = false;
    std::wstring Text;
    int Format = 0;
    int Image = -1;
    int Width = 0;
};

// Every read needs the program's process handle and one remote scratch buffer, kept for
// the reader's life.
class ControlReader {
public:
    explicit ControlReader(HANDLE process);

    // List view.
    int ItemCount(HWND list) const;
    std::wstring ItemText(HWND list, int item, int subItem) const;
    ListItemInfo Item(HWND list, int item) const;
    std::vector<int> SelectedItems(HWND list) const;
    int FocusedItem(HWND list) const;
    int ColumnWidth(HWND list, int column) const;
    std::vector<int> ColumnOrder(HWND list) const;
    // Texts of the given columns for every row, in view order.
    std::vector<std::vector<std::wstring>> Rows(HWND list, const std::vector<int>& columns) const;
    // The columns a user sees, in display order (width above 0).
    std::vector<int> VisibleColumns(HWND list) const;
    RECT ItemRect(HWND list, int item) const;  // client coordinates of the list

    // Header of a list view.
    HWND Header(HWND list) const;
    int HeaderCount(HWND header) const;
    HeaderItemInfo HeaderItem(HWND header, int index) const;
    RECT HeaderItemRect(HWND header, int index) const;  // client coordinates of the header

    // Toolbar: each button's command (0 for a separator) and image.
    struct ToolbarButton {
        int Command = 0;
        int Image = 0;
        bool Separator = false;
        bool Enabled = false;
    };
    std::vector<ToolbarButton> ToolbarButtons(HWND toolbar) const;

    // Status bar.
    std::vector<int> StatusParts(HWND status) const;  // right edges
    std::wstring StatusText(HWND status, int part) const;

private:
    LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;

    HANDLE process_;
    mutable RemoteMemory scratch_;
};

}  // namespace windowtest
