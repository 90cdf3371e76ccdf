#pragma once
// What a results list needs from the control that shows its rows, and from the status
// bar. The main window supplies the list-view implementation; tests use a plain one.
// Items are the view's rows, top to bottom; each carries the index of its row record.
#include <cstdint>
#include <vector>

constexpr uint32_t kItemSelected = 0x2;  // LVIS_SELECTED
constexpr uint32_t kItemFocused = 0x1;   // LVIS_FOCUSED

class ResultsView {
public:
    virtual ~ResultsView() = default;

    // Items.
    virtual int ItemCount() = 0;
    virtual int ItemRow(int item) = 0;  // the row index the item carries; -1 when unreadable
    virtual uint32_t ItemState(int item, uint32_t mask) = 0;
    virtual int SelectedCount() = 0;
    virtual int FirstSelected() = 0;    // -1 when none
    // Adds an item at the end and returns its position, -1 on failure. A view that
    // ShowsRowTexts gets no text (null) and no image (-1).
    virtual int InsertItem(int row, const wchar_t* text, int image, int indent) = 0;
    virtual void DeleteItem(int item) = 0;
    virtual void DeleteAllItems() = 0;
    virtual void GetItemText(int item, int column, wchar_t* buffer, int capacity) = 0;
    virtual void SetItemText(int item, int column, const wchar_t* text) = 0;
    virtual void SetItemState(int item, uint32_t state, uint32_t mask) = 0;  // item -1: every item
    virtual void EnsureVisible(int item) = 0;
    // Orders the items by rank[row index] ascending.
    virtual void SortItems(const std::vector<uint32_t>& rankOfRow) = 0;
    virtual void Focus() = 0;

    // Columns, by Id (the list-view column index).
    virtual void InsertColumn(int id, int width, const wchar_t* caption) = 0;
    virtual int ColumnWidth(int id) = 0;
    virtual int ColumnPosition(int id) = 0;
    virtual void SetColumnWidth(int id, int width) = 0;
    virtual void SetColumnPosition(int id, int position) = 0;
    // Shows image (or none for -1) at the right of the column's caption.
    virtual void SetHeaderImage(int id, int image) = 0;

    // True for a view that asks the list for a cell's text and a row's icon whenever it
    // paints them (a virtual list view): every cell always shows its row's current text,
    // so nothing is ever set on it, and a row's icon is looked up when the row is first
    // painted instead of when it is added.
    virtual bool ShowsRowTexts() { return false; }
    // Paints every item again: how such a view shows texts that changed in its rows.
    virtual void Repaint() {}
};

// The first part of the main window's status bar.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void ShowStatus(const wchar_t* text) = 0;
};

// The find dialog's request.
struct FindRequest {
    wchar_t Text[256];
    bool Down;
    bool WholeWord;
    bool MatchCase;
};

// Keeps the program answering while a search runs. The window layer drains the thread's
// message queue; without one (tests, some unattended runs) nothing needs draining.
class MessagePump {
public:
    virtual ~MessagePump() = default;
    // Handles the waiting messages; false when the program was asked to quit, which ends
    // the search under way.
    virtual bool Pump() = 0;
};
