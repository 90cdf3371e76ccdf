#pragma once
// The results lists' view: a virtual (owner-data) report list view. It keeps the order
// of the rows itself (one row index per item) and asks the list for texts, icons and
// colours only when the control paints, so a search of any size fills it at the cost of
// an array append per row; the control learns the new count at a bounded rate.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <vector>

#include "base/Handles.h"
#include "results/ResultsView.h"

class ResultsList;

class ListView : public ResultsView {
public:
    // Creates the control as child id of parent; the parent destroys it.
    bool Create(HWND parent, int id, DWORD style, int x, int y, int width, int height);
    // The list whose rows the items index.
    void Attach(ResultsList* list) { list_ = list; }
    HWND Handle() const { return window_; }

    // The system small-icon list for the rows and the two sort arrows for the header.
    void CreateImageLists(int dpi);
    // The header's sort arrows at the size of another dpi.
    void SetHeaderImages(int dpi);
    // Sets (on) or clears the given extended-style bits.
    void SetExtendedStyle(DWORD bits, bool on);

    // --- ResultsView ---
    int ItemCount() override { return static_cast<int>(items_.size()); }
    int ItemRow(int item) override;
    uint32_t ItemState(int item, uint32_t mask) override;
    int SelectedCount() override;
    int FirstSelected() override;
    int InsertItem(int row, const wchar_t* text, int image, int indent) override;
    void DeleteItem(int item) override;
    void DeleteAllItems() override;
    void GetItemText(int item, int column, wchar_t* buffer, int capacity) override;
    void SetItemText(int item, int column, const wchar_t* text) override;
    void SetItemState(int item, uint32_t state, uint32_t mask) override;
    void EnsureVisible(int item) override;
    void SortItems(const std::vector<uint32_t>& rankOfRow) override;
    void Focus() override;
    void InsertColumn(int id, int width, const wchar_t* caption) override;
    int ColumnWidth(int id) override;
    int ColumnPosition(int id) override;
    void SetColumnWidth(int id, int width) override;
    void SetColumnPosition(int id, int position) override;
    void SetHeaderImage(int id, int image) override;
    bool ShowsRowTexts() override { return true; }
    void Repaint() override;

    // --- What the control asks of its parent ---
    void FillDisplayInfo(NMLVDISPINFOW& info);
    // Type-to-find: the first item from the start whose first column begins with the
    // text; -1 when none.
    int FindItem(const NMLVFINDITEMW& find);

    // Sizes every shown column (width above 0) to its widest text, and its caption too
    // when headers is set, as the control's own auto-size would.
    void AutoSizeColumns(bool headers);

    // While deferred, added items reach the control only at Sync (a running search).
    void DeferCount(bool defer) { deferCount_ = defer; }
    // Tells the control how many items there are now.
    void Sync();
    // Painting stops for a bulk change and resumes, with one repaint, when the last
    // pause ends.
    void SuspendRedraw();
    void ResumeRedraw();
    // Ends every pause at once (their owners were left by a fault).
    void EndPauses();
    // Cancels a label edit in progress (the list is about to reorder or empty).
    void EndLabelEdit();

private:
    struct Item {
        int32_t Row;
        int32_t Indent;
        bool Cut = false;  // LVIS_CUT: an owner-data control keeps no state but selection and focus
    };
    HWND Header() const { return ListView_GetHeader(window_); }
    std::vector<int> ColumnOrder();
    // The item whose text in column id is the widest in the control's font; -1 when none.
    int WidestItem(int id, HDC dc);

    HWND window_ = nullptr;  // a child: its parent window destroys it
    ResultsList* list_ = nullptr;
    std::vector<Item> items_;
    int shownCount_ = 0;  // items the control knows of
    bool deferCount_ = false;
    int redrawPauses_ = 0;
    std::vector<wchar_t> scratch_;
    ImageListHandle headerImages_;
};

// Suspends a view's painting for the life of the scope.
class RedrawPause {
public:
    explicit RedrawPause(ListView& view) : view_(view) { view_.SuspendRedraw(); }
    ~RedrawPause() { view_.ResumeRedraw(); }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    ListView& view_;
};
