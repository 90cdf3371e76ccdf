/*
 * Lets the user choose which columns of a results view show, in what order and how wide, using a
 * list of check-box rows. The dialog works on copies of the view's widths and positions, indexed
 * by column id, where a width of 0 or less means the column is hidden. Fill builds one row per
 * column in position order and stores the column id in each row's lParam. Move swaps rows, and the
 * Width box edits the selected row's copy. Accept reads the final row order back into positions
 * and turns unticked rows into width 0. ChooseColumns writes these copies into the ResultsList and
 * view only after OK.
 */
#include "ui/ColumnSettingsDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <cwctype>
#include <vector>

#include "resources/resource.h"
#include "results/ResultsList.h"
#include "ui/DialogBase.h"
#include "ui/Dpi.h"
#include "ui/ListView.h"

namespace {

// Width of the dialog's single list column, in 96-dpi units, scaled to the view's dpi in Fill.
constexpr int kListColumnWidth = 200;
constexpr int kShownWidthIfNone = 100;  // a ticked column that has no width yet

class ColumnSettingsDialog : public DialogBase {
public:
    // Reads one width and one position per header item of the view, so entry c of each vector
    // belongs to column id c. The dpi is taken from the view's window, so defaults match the
    // pixels the view uses.
    ColumnSettingsDialog(ResultsList& list, ListView& view)
        : DialogBase(IDD_COLUMN_SETTINGS), list_(list), view_(view), dpi_(WindowDpi(view.Handle())) {
        // The working copy: the view's state, one entry per header item.
        int count = Header_GetItemCount(ListView_GetHeader(view.Handle()));
        for (int id = 0; id < count; ++id) {
            widths_.push_back(view.ColumnWidth(id));
            positions_.push_back(view.ColumnPosition(id));
        }
    }

    bool Applied() const { return applied_; }
    const std::vector<int>& Widths() const { return widths_; }
    const std::vector<int>& Positions() const { return positions_; }

    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        return Route(message, wParam, lParam);
    }

    // The width box takes at most 3 characters, which matches the 1 to 999 range that
    // TakeTypedWidth accepts. Fill selects row 0, so the buttons and width box are set before the
    // dialog shows.
    INT_PTR OnInitDialog() override {
        SendItem(IDC_COLS_WIDTH, EM_LIMITTEXT, 3);
        Fill();
        CenterWindow(window_);
        return FALSE;  // the list has the focus
    }

    // EN_CHANGE also fires when RowSelected writes the box with SetDlgItemInt. The settingWidth_
    // flag stops that echo from being taken as typing. Any other notification with a non-zero code
    // is ignored, so only clicks with code 0 run the switch.
    INT_PTR OnCommand(int code, WPARAM command, LPARAM control) override {
        int id = LOWORD(command);
        if (code == EN_CHANGE && id == IDC_COLS_WIDTH) {
            if (!settingWidth_) TakeTypedWidth();
            return 0;
        }
        if (code != 0) return 0;
        switch (id) {
            case IDC_COLS_MOVE_UP: Move(-1); break;
            case IDC_COLS_MOVE_DOWN: Move(+1); break;
            case IDC_COLS_SHOW:
            case IDC_COLS_HIDE:
                // Show and Hide only tick or untick the selected row. The change raises
                // LVN_ITEMCHANGED, which updates the Show/Hide buttons through OnNotify.
                if (int row = Selected(); row >= 0) ListView_SetCheckState(List(), row, id == IDC_COLS_SHOW);
                break;
            case IDC_COLS_DEFAULT:
                // Restore defaults: position c goes to column c, and every width becomes its
                // dpi-scaled table width. After the refill, each column whose default is positive
                // shows ticked.
                for (int c = 0; c < static_cast<int>(widths_.size()); ++c) {
                    positions_[c] = c;
                    widths_[c] = DefaultWidth(c);
                }
                Fill();
                break;
            case IDOK: Accept(); break;
            case IDCANCEL: EndDialog(window_, IDCANCEL); break;
            default: break;
        }
        return 0;
    }

    // A check-box toggle arrives as a state change too. The Show/Hide buttons are refreshed
    // whenever the changed row is selected, not only when it first becomes selected. Only a row
    // that has just become selected reloads the move buttons and the width box.
    INT_PTR OnNotify(int controlId, NMHDR* header) override {
        if (controlId != IDC_COLS_LIST || !header) return 0;
        if (header->code == LVN_ITEMCHANGED) {
            auto* change = reinterpret_cast<NMLISTVIEW*>(header);
            if (!(change->uChanged & LVIF_STATE)) return 0;
            bool nowSelected = (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
            if (nowSelected) RowSelected(change->iItem);
            if (ListView_GetItemState(List(), change->iItem, LVIS_SELECTED)) UpdateShowHide(change->iItem);
        } else if (header->code == NM_DBLCLK) {
            int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
            // A double click on a row flips its tick, the same as Show or Hide.
            if (row >= 0) ListView_SetCheckState(List(), row, !ListView_GetCheckState(List(), row));
        }
        return 0;
    }

private:
    HWND List() const { return Item(IDC_COLS_LIST); }
    int Rows() const { return ListView_GetItemCount(List()); }
    int Selected() const { return ListView_GetNextItem(List(), -1, LVNI_SELECTED); }
    // The table's widths are for 96 dots per inch; the view's are its own pixels.
    int DefaultWidth(int id) const {
        const Column* column = list_.ColumnAt(id);
        return ScaleForDpi(column ? column->Def.DefaultWidth : kShownWidthIfNone, dpi_);
    }
    // The column id that Fill or Move stored in the row's lParam, or -1 when the row does not
    // exist.
    int ColumnOfRow(int row) const {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        return ListView_GetItem(List(), &item) ? static_cast<int>(item.lParam) : -1;
    }

    // The caption comes from the results view's own header for that column id, cut to 255
    // characters.
    std::wstring Caption(int id) const {
        wchar_t text[256] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 256;
        ListView_GetColumn(view_.Handle(), id, &column);
        return text;
    }

    // Clears every row and column first, because Restore defaults calls Fill again on a filled
    // list.
    void Fill() {
        HWND list = List();
        ListView_DeleteAllItems(list);
        while (ListView_DeleteColumn(list, 0)) {
        }
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH;
        column.cx = ScaleForDpi(kListColumnWidth, dpi_);
        ListView_InsertColumn(list, 0, &column);
        int n = static_cast<int>(widths_.size());
        int row = 0;
        // Rows follow positions 0 to n-1. For example, positions {2,0,1} list column 1, then
        // column 2, then column 0.
        for (int p = 0; p < n; ++p) {
            for (int c = 0; c < n; ++c) {
                if (positions_[c] != p) continue;
                std::wstring caption = Caption(c);
                LVITEMW item{};
                item.mask = LVIF_TEXT | LVIF_PARAM;
                item.iItem = row;
                item.pszText = caption.data();
                item.lParam = c;
                int at = ListView_InsertItem(list, &item);
                // The tick records whether the column shows now. A hidden column then gets its
                // default width in the copy, so ticking it later gives it a usable width.
                ListView_SetCheckState(list, at, widths_[c] > 0);
                if (widths_[c] <= 0) widths_[c] = DefaultWidth(c);
                ++row;
            }
        }
        // Selecting row 0 raises LVN_ITEMCHANGED, which runs RowSelected and UpdateShowHide for
        // it.
        ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        SetFocus(list);
    }

    void RowSelected(int row) {
        // Up is disabled on the first row and Down on the last. With 5 rows, row 4 enables only
        // Up.
        EnableItem(IDC_COLS_MOVE_UP, row > 0);
        EnableItem(IDC_COLS_MOVE_DOWN, row < Rows() - 1);
        int c = ColumnOfRow(row);
        if (c < 0 || c >= static_cast<int>(widths_.size())) return;
        settingWidth_ = true;
        SetDlgItemInt(window_, IDC_COLS_WIDTH, static_cast<UINT>(widths_[c]), FALSE);
        settingWidth_ = false;
    }

    void UpdateShowHide(int row) {
        bool ticked = ListView_GetCheckState(List(), row) != 0;
        EnableItem(IDC_COLS_SHOW, !ticked);
        EnableItem(IDC_COLS_HIDE, ticked);
    }

    // Accepts only an all-digit value from 1 to 999, and only while exactly one row is selected.
    // For example, "250" sets that column's copy to 250, while "0", "" or "2x" leave it unchanged.
    void TakeTypedWidth() {
        wchar_t text[16] = {};
        GetDlgItemTextW(window_, IDC_COLS_WIDTH, text, 16);
        if (!text[0]) return;
        for (const wchar_t* p = text; *p; ++p)
            if (!std::iswdigit(*p)) return;
        unsigned long width = std::wcstoul(text, nullptr, 10);
        if (width < 1 || width > 999 || ListView_GetSelectedCount(List()) != 1) return;
        int c = ColumnOfRow(Selected());
        if (c >= 0 && c < static_cast<int>(widths_.size())) widths_[c] = static_cast<int>(width);
    }

    // The selected row swaps places with its neighbour: text, check box, parameter and
    // selection move together.
    void Move(int step) {
        // Only the rows change here. positions_ is rewritten from the final row order in Accept.
        // Moving the first row up or the last row down does nothing.
        HWND list = List();
        int row = Selected();
        int other = row + step;
        if (row < 0 || other < 0 || other >= Rows()) return;
        struct RowState {
            wchar_t Text[256];
            LPARAM Param;
            BOOL Checked;
        } states[2];
        int rows[2] = {row, other};
        for (int k = 0; k < 2; ++k) {
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = rows[k];
            item.pszText = states[k].Text;
            item.cchTextMax = 256;
            states[k].Text[0] = 0;
            ListView_GetItem(list, &item);
            states[k].Param = item.lParam;
            states[k].Checked = ListView_GetCheckState(list, rows[k]);
        }
        for (int k = 0; k < 2; ++k) {
            const RowState& from = states[1 - k];
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = rows[k];
            item.pszText = const_cast<wchar_t*>(from.Text);
            item.lParam = from.Param;
            ListView_SetItem(list, &item);
            ListView_SetCheckState(list, rows[k], from.Checked);
        }
        // The selection follows the moved row. Its LVN_ITEMCHANGED updates the move buttons for
        // the new place.
        ListView_SetItemState(list, row, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetItemState(list, other, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list, other, FALSE);
    }

    // Each row's index becomes its column's position. An unticked row sets width 0, which is what
    // hides the column. A ticked row whose copy is still 0 gets the scaled fallback width.
    void Accept() {
        int n = static_cast<int>(widths_.size());
        for (int row = 0; row < Rows(); ++row) {
            int c = ColumnOfRow(row);
            if (c < 0 || c >= n) continue;
            positions_[c] = row;
            if (!ListView_GetCheckState(List(), row))
                widths_[c] = 0;
            else if (widths_[c] == 0)
                widths_[c] = ScaleForDpi(kShownWidthIfNone, dpi_);
        }
        applied_ = true;
        EndDialog(window_, IDOK);
    }

    ResultsList& list_;
    ListView& view_;
    int dpi_;
    // Both vectors hold one entry per header item. A width of 0 or less means hidden, and a
    // position is a row index in the view's column order.
    std::vector<int> widths_;     // the working copy, by column Id
    std::vector<int> positions_;
    // Set only while RowSelected writes the width box, so OnCommand can ignore the resulting
    // EN_CHANGE.
    bool settingWidth_ = false;
    // True only after OK, so Cancel or closing the dialog leaves the view unchanged.
    bool applied_ = false;
};

}  // namespace

void ChooseColumns(HWND owner, ResultsList& list, ListView& view) {
    ColumnSettingsDialog dialog(list, view);
    dialog.ShowModal(owner);
    if (dialog.Applied()) {
        // Through the list's own rule: a copy with two columns at position 0 is ignored.
        list.FillStateFromView();
        // Only ids present both in the list and in the dialog's copies are written. The values fit
        // int16_t because typed widths stop at 999.
        int n = std::min(list.ColumnCount(), static_cast<int>(dialog.Widths().size()));
        for (int id = 0; id < n; ++id) {
            list.ColumnWidths()[id] = static_cast<int16_t>(dialog.Widths()[id]);
            list.ColumnPositions()[id] = static_cast<int16_t>(dialog.Positions()[id]);
        }
        list.ApplyStateToView();
        // Forces a repaint so that the new widths, order and hidden columns show at once.
        InvalidateRect(view.Handle(), nullptr, TRUE);
    }
    view.Focus();
}
