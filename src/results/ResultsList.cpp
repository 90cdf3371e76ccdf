/*
 * Keeps one results list in step with its rows, its columns and the view that shows it. Construct
 * sets the store's row size, builds the column table by Id and resets column and sort state, so it
 * runs before rows are added. Stored rows live in rows_, and each view item carries its row's
 * store index, so RowAt goes from item to index to record through the store's current order.
 * Column widths and positions move between the view, the transfer copy in widths_ and positions_,
 * and settings; without a view that copy is the only state and item calls yield zero or null.
 */
#include "results/ResultsList.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "i18n/Strings.h"
#include "results/ErrorBox.h"
#include "results/ReportWriter.h"
#include "results/TextCompare.h"
#include "settings/SearchOptions.h"

namespace {

const uint32_t kWhite = 0xFFFFFF;

}  // namespace

ResultsList::ResultsList(EngineCallbacks& callbacks) : Engine(callbacks) {}

ResultsList::~ResultsList() = default;

// ---------------------------------------------------------------- hooks

RowStore& ResultsList::RowStorage() { return rows_; }

void ResultsList::ClearRows() {
    rows_.Free();
    // Swapping with an empty vector releases the sort workspace's memory, which clear would keep.
    std::vector<uint64_t>().swap(sortItems_);
}

const wchar_t* ResultsList::ReportTitle() { return GetText(Text::SearchResult); }

const wchar_t* ResultsList::XmlRootSource() { return GetBuiltInText(Text::SearchResult); }

void ResultsList::CellStyleOf(int format, int position, const RowHeader& row, CellStyle& style) {
    // The same plain style for every cell, whatever the format, position or row.
    style.Background = kWhite;
    style.FontColour = kNoColour;
    style.FontSize = 0;
    style.Bold = false;
}

// A single stop, matching the count ColourStopCount gives by default.
const uint32_t* ResultsList::ColourStops() { return &kWhite; }

int ResultsList::CompareByKey(int key, const RowHeader& a, const RowHeader& b) {
    // Only the bits in kSortColumnMask choose the column; other bits of key never reach
    // CompareColumn.
    return CompareColumn(key & kSortColumnMask, a, b);
}

// ---------------------------------------------------------------- construction

void ResultsList::Construct(ResultsView* view, const ColumnDef* table, int count, int descendingImage) {
    // Changing the row size frees every stored row.
    rows_.SetRowSize(RowSize());
    columns_.clear();
    view_ = view;
    if (count < 0 || !table) count = 0;
    // Columns are placed by Id, not by table order; an Id the table never gives keeps an empty
    // definition and empty captions.
    columns_.assign(count, Column{ColumnDef{}, L"", L""});
    for (int i = 0; i < count; ++i) {
        const ColumnDef& def = table[i];
        // An entry whose Id lies outside 0 to count-1 is skipped.
        if (def.Id < 0 || def.Id >= count) continue;
        Column& column = columns_[def.Id];
        column.Def = def;
        column.Caption = GetText(def.CaptionId);
        column.EnglishCaption = GetText(def.CaptionId | kBuiltInText);
    }
    // Every column starts 100 wide, in Id order.
    widths_.assign(count, 100);
    positions_.resize(count);
    for (int i = 0; i < count; ++i) positions_[i] = static_cast<int16_t>(i);
    primaryKey_ = 0;
    secondaryKeys_.clear();
    sortAfterRefresh_ = true;
    selectFirstAfterRefresh_ = true;
    ascendingImage_ = 0;
    descendingImage_ = descendingImage;
    int scratch = ScratchSize();
    if (scratch < kScratchUnits) scratch = kScratchUnits;  // column texts assume the full size
    // Each of the four scratch buffers gets that size; Scratch(i) hands out its storage.
    for (auto& buffer : scratch_) buffer.assign(scratch, 0);
}

void ResultsList::CreateColumns() {
    if (!view_) return;
    for (int id = 0; id < ColumnCount(); ++id)
        view_->InsertColumn(id, columns_[id].Def.DefaultWidth, columns_[id].Caption);
}

const Column* ResultsList::ColumnAt(int id) const {
    return id >= 0 && id < ColumnCount() ? &columns_[id] : nullptr;
}

// ---------------------------------------------------------------- column state

void ResultsList::FillStateFromView() {
    if (!view_) return;
    for (int id = 0; id < ColumnCount(); ++id) {
        widths_[id] = static_cast<int16_t>(view_->ColumnWidth(id));
        positions_[id] = static_cast<int16_t>(view_->ColumnPosition(id));
    }
}

void ResultsList::ApplyStateToView() {
    if (!view_) return;
    int n = ColumnCount();
    int atZero = 0;
    for (int id = 0; id < n; ++id) atZero += positions_[id] == 0;
    if (atZero >= 2) return;  // a broken state (all zero bytes, say) is ignored as a whole
    // Positions are applied in ascending order, so each column goes to its place after those left
    // of it: for positions {2, 0, 1}, Id 1 goes to 0, Id 2 to 1 and Id 0 to 2. An Id whose
    // position matches no p, or repeats one an earlier Id took, is not moved.
    for (int p = 0; p < n; ++p) {
        for (int id = 0; id < n; ++id) {
            if (positions_[id] != p) continue;
            // A width outside 0 to 1999 is not applied, though the column is still moved.
            if (widths_[id] >= 0 && widths_[id] < 2000) view_->SetColumnWidth(id, widths_[id]);
            view_->SetColumnPosition(id, p);
            break;
        }
    }
}

void ResultsList::ExchangeColumnState(SettingsExchange& exchange, const wchar_t* columnsKey, const wchar_t* sortKey) {
    int n = ColumnCount();
    // Four bytes per Id: width, then position, each a little-endian 16-bit value, so width 150 is
    // stored as 0x96, 0x00.
    std::vector<uint8_t> bytes(4 * static_cast<size_t>(n));
    // Reading fills the transfer copy too, so that a short stored value changes only the
    // columns it covers and the others keep what the view shows.
    FillStateFromView();
    for (int id = 0; id < n; ++id) {
        // Through uint16_t a negative value keeps its bits: -1 is stored as 0xFF, 0xFF and reads
        // back as -1.
        uint16_t w = static_cast<uint16_t>(widths_[id]), p = static_cast<uint16_t>(positions_[id]);
        bytes[4 * id] = static_cast<uint8_t>(w);
        bytes[4 * id + 1] = static_cast<uint8_t>(w >> 8);
        bytes[4 * id + 2] = static_cast<uint8_t>(p);
        bytes[4 * id + 3] = static_cast<uint8_t>(p >> 8);
    }
    bool present = exchange.ExchangeBytes(columnsKey, bytes.data(), static_cast<int>(bytes.size()));
    exchange.ExchangeInteger(sortKey, primaryKey_, 0);
    // Writing ends here; only reading decodes the bytes back into the transfer copy.
    if (exchange.Writing) return;
    for (int id = 0; id < n; ++id) {
        widths_[id] = static_cast<int16_t>(bytes[4 * id] | (bytes[4 * id + 1] << 8));
        positions_[id] = static_cast<int16_t>(bytes[4 * id + 2] | (bytes[4 * id + 3] << 8));
    }
    // The view changes only when a value was stored; otherwise it keeps what it showed.
    if (present && n > 0) ApplyStateToView();
}

const std::vector<int>& ResultsList::VisibleColumns() {
    int n = ColumnCount();
    // -1 marks a hidden column, one whose width is zero or less.
    std::vector<int> position(n, -1);
    for (int id = 0; id < n; ++id) {
        int width = view_ ? view_->ColumnWidth(id) : widths_[id];
        if (width <= 0) continue;
        int p = view_ ? view_->ColumnPosition(id) : positions_[id];
        // Positions are clamped into 0 to n-1, and Ids that share one come out in Id order: for n
        // = 3 and positions {5, 0, -2}, clamping gives {2, 0, 0} and the order is 1, 2, 0.
        position[id] = p < 0 ? 0 : (p >= n ? n - 1 : p);
    }
    visible_.clear();
    for (int p = 0; p < n; ++p) {
        for (int id = 0; id < n; ++id) {
            if (position[id] == p) visible_.push_back(id);
        }
    }
    return visible_;
}

// ---------------------------------------------------------------- rows

RowHeader* ResultsList::AddRow(const void* record) {
    // While streaming, a row is written to the report and never stored; the pointer returned is
    // the caller's own record, good only as long as that record is.
    if (stream_) {
        const RowHeader& row = *static_cast<const RowHeader*>(record);
        StreamRow(row);
        return const_cast<RowHeader*>(&row);
    }
    RowHeader* stored = RowStorage().Append(record);
    if (!stored) {
        // No recovery from exhausted memory: end the search with the rows stored so far.
        outOfMemory_ = true;
        Engine.StopFlag = 1;
        return nullptr;
    }
    // -1 means no icon looked up yet; ShowNewRow sets it for a view that is given texts.
    stored->IconIndex = -1;
    RowAdded();
    return stored;
}

void ResultsList::ShowNewRow(RowHeader& row, int index) {
    if (!view_) return;
    if (view_->ShowsRowTexts()) {
        // Such a view asks for texts and the icon when it paints, so only the store index and the
        // indent are given.
        view_->InsertItem(index, nullptr, -1, RowIndent(row));
        return;
    }
    row.IconIndex = RowIcon(row);
    // Column 0 goes in with the item; UpdateItemTexts then sets the columns after it.
    int item = view_->InsertItem(index, ColumnText(row, 0, Scratch(0)), row.IconIndex, RowIndent(row));
    if (item >= 0) UpdateItemTexts(item, row);
}

void ResultsList::ResetRows() {
    RowStorage().Reset();
    outOfMemory_ = false;
    if (view_) view_->DeleteAllItems();
}

void ResultsList::UpdateItemTexts(int item, const RowHeader& row) {
    if (view_->ShowsRowTexts()) return;  // it shows what ColumnText gives, always
    // Scratch(1) holds the shown text and Scratch(0) the wanted one, so neither overwrites the
    // other.
    wchar_t* shown = Scratch(1);
    for (int id = 0; id < ColumnCount(); ++id) {
        const wchar_t* text = ColumnText(row, id, Scratch(0));
        // Emptied first, so a cell the view gives no text for compares as empty.
        shown[0] = 0;
        view_->GetItemText(item, id, shown, kScratchUnits);
        if (std::wcscmp(shown, text) != 0) view_->SetItemText(item, id, text);
    }
}

void ResultsList::RefreshTexts() {
    if (!view_) return;
    if (view_->ShowsRowTexts()) {
        view_->Repaint();
        return;
    }
    int count = view_->ItemCount();
    for (int item = 0; item < count; ++item) {
        if (RowHeader* row = RowAt(item)) UpdateItemTexts(item, *row);
    }
}

void ResultsList::Refresh(bool sortAfter) {
    RowStore& store = RowStorage();
    // Each stored row is marked 1 when it should be shown, 0 when not.
    for (int i = 0; i < store.Count(); ++i) {
        RowHeader* row = store.At(i);
        row->PendingMark = IsShown(*row, i) ? 1 : 0;
    }
    if (view_) {
        // Items are walked bottom up so that deleting one does not shift those still to visit. A
        // hidden row's item goes; a kept row's mark drops to 0, so only shown rows without an item
        // stay at 1.
        for (int item = view_->ItemCount() - 1; item >= 0; --item) {
            RowHeader* row = RowAt(item);
            if (!row) continue;
            if (row->PendingMark == 0) {
                view_->DeleteItem(item);
            } else {
                row->PendingMark = 0;
                UpdateItemTexts(item, *row);
            }
        }
        for (int i = 0; i < store.Count(); ++i) {
            RowHeader* row = store.At(i);
            if (row->PendingMark == 1) ShowNewRow(*row, i);
        }
        if (view_->ShowsRowTexts()) view_->Repaint();  // texts of rows it kept may have changed
    }
    // Marks are cleared again for a list without a view, where the first pass left them set.
    for (int i = 0; i < store.Count(); ++i) store.At(i)->PendingMark = 0;
    if (sortAfter) {
        Resort();
        // On an empty view SetRowState does nothing, since item 0 is not below the count.
        if (selectFirstAfterRefresh_) SetRowState(0, kItemSelected | kItemFocused, kItemSelected | kItemFocused);
    }
}

void ResultsList::PumpQueue() {
    // Without a pump nothing is drained; a pump that reports a quit request stops the search.
    if (pump_ && !pump_->Pump()) Engine.StopFlag = 1;
}

// ---------------------------------------------------------------- row access

int ResultsList::RowCount() { return view_ ? view_->ItemCount() : 0; }

int ResultsList::SelectedCount() { return view_ ? view_->SelectedCount() : 0; }

RowHeader* ResultsList::RowAt(int item) {
    if (!view_ || item < 0 || item >= view_->ItemCount()) return nullptr;
    // An item whose row index is unreadable (-1) yields null through the store's bounds check.
    return RowStorage().At(view_->ItemRow(item));
}

RowHeader* ResultsList::RowIfSelected(int item) {
    if (!view_ || item < 0 || item >= view_->ItemCount()) return nullptr;
    if (!(view_->ItemState(item, kItemSelected) & kItemSelected)) return nullptr;
    return RowAt(item);
}

RowHeader* ResultsList::SingleSelectedRow() {
    if (!view_ || view_->SelectedCount() != 1) return nullptr;
    return RowAt(view_->FirstSelected());
}

void ResultsList::SetRowState(int item, uint32_t state, uint32_t mask) {
    if (!view_) return;
    // A negative item passes on: -1 asks the view to set every item.
    if (item >= view_->ItemCount()) return;
    view_->SetItemState(item, state, mask);
}

void ResultsList::Focus() {
    if (view_) view_->Focus();
}

// ---------------------------------------------------------------- find

bool ResultsList::MatchesFind(const RowHeader& row, const FindRequest& request) {
    for (int id = 0; id < ColumnCount(); ++id) {
        if (!ColumnSearchable(id)) continue;
        // Scratch(2), so a find does not clobber the buffers the text update uses.
        const wchar_t* text = ColumnText(row, id, Scratch(2));
        bool match;
        // Whole word means the whole cell text equals the search text, exactly or case-folded;
        // otherwise the cell need only contain it.
        if (request.WholeWord)
            match = request.MatchCase ? std::wcscmp(text, request.Text) == 0 : EqualsFolded(text, request.Text);
        else
            match = ContainsText(text, request.Text, request.MatchCase);
        if (match) return true;
    }
    return false;
}

bool ResultsList::FindNext(const FindRequest& request) {
    if (!view_) return false;
    int count = view_->ItemCount();
    // The search starts one past the first selected item, or one before it going up, or at item 0
    // when none is selected.
    int current = 0;
    int selected = view_->FirstSelected();
    if (selected >= 0) current = request.Down ? selected + 1 : selected - 1;
    int wraps = 0;
    // Two wraps try every item once and end the loop without a match; the selected item is tried
    // last. For 3 items with item 2 selected going down, 3 is out of range, the search wraps to 0,
    // tries 0, 1 and 2, then stops at the second wrap.
    while (wraps < 2 && count > 0) {
        if (current >= 0 && current < count) {
            RowHeader* row = RowAt(current);
            if (row && MatchesFind(*row, request)) {
                // Every item is deselected first, so the match becomes the only selection.
                view_->SetItemState(-1, 0, kItemSelected);
                view_->EnsureVisible(current);
                view_->SetItemState(current, kItemSelected | kItemFocused, kItemSelected | kItemFocused);
                return true;
            }
        }
        if (request.Down) {
            if (++current >= count) {
                ++wraps;
                current = 0;
            }
        } else {
            if (--current < 0) {
                ++wraps;
                current = count - 1;
            }
        }
    }
    return false;
}
