#include "ui/ListView.h"

#include <shellapi.h>

#include <algorithm>
#include <cwchar>

#include "resources/resource.h"
#include "results/ResultsList.h"
#include "ui/Dpi.h"

bool ListView::Create(HWND parent, int id, DWORD style, int x, int y, int width, int height) {
    // Owner data: the control holds no texts, so filling it costs nothing per row.
    window_ = CreateWindowExW(0, WC_LISTVIEWW, L"", style | LVS_OWNERDATA, x, y, width, height, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    scratch_.assign(kScratchUnits, 0);
    // The cut mark is kept here per item and answered when the control asks.
    if (window_) ListView_SetCallbackMask(window_, LVIS_CUT);
    return window_ != nullptr;
}

void ListView::CreateImageLists(int dpi) {
    // The shell hands out its system image list with the small icon of any path; the
    // list is shared (LVS_SHAREIMAGELISTS), never destroyed here.
    wchar_t windows[MAX_PATH] = L"C:\\";
    GetWindowsDirectoryW(windows, MAX_PATH);
    SHFILEINFOW info{};
    auto system = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(windows, 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    if (system) ListView_SetImageList(window_, system, LVSIL_SMALL);
    SetHeaderImages(dpi);
}

void ListView::SetHeaderImages(int dpi) {
    int size = ScaleForDpi(16, dpi);
    ImageListHandle images(ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 2, 0));
    if (!images) return;
    for (int id : {IDB_SORT_UP, IDB_SORT_DOWN}) {
        BitmapHandle arrow(static_cast<HBITMAP>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, size, size, LR_LOADMAP3DCOLORS)));
        if (arrow) ImageList_AddMasked(images.get(), arrow.get(), GetSysColor(COLOR_BTNFACE));
    }
    Header_SetImageList(Header(), images.get());
    // The header now draws from the new list: the old one may go.
    headerImages_ = std::move(images);
}

void ListView::SetExtendedStyle(DWORD bits, bool on) {
    DWORD style = ListView_GetExtendedListViewStyle(window_);
    ListView_SetExtendedListViewStyle(window_, on ? (style | bits) : (style & ~bits));
}

// ---------------------------------------------------------------- items

int ListView::ItemRow(int item) {
    if (item < 0 || item >= ItemCount()) return -1;
    return items_[item].Row;
}

uint32_t ListView::ItemState(int item, uint32_t mask) {
    // Items the control does not know yet cannot have been selected.
    if (item < 0 || item >= shownCount_) return 0;
    uint32_t cut = (mask & LVIS_CUT) && items_[item].Cut ? LVIS_CUT : 0;
    mask &= ~LVIS_CUT;
    return cut | (mask ? ListView_GetItemState(window_, item, mask) : 0);
}

int ListView::SelectedCount() { return ListView_GetSelectedCount(window_); }

int ListView::FirstSelected() { return ListView_GetNextItem(window_, -1, LVNI_SELECTED); }

int ListView::InsertItem(int row, const wchar_t* text, int image, int indent) {
    // Always at the real end, however many items there are.
    items_.push_back(Item{row, indent, false});
    if (!deferCount_) Sync();
    return ItemCount() - 1;
}

void ListView::EndLabelEdit() {
    if (window_ && ListView_GetEditControl(window_)) ListView_CancelEditLabel(window_);
}

void ListView::DeleteItem(int item) {
    if (item < 0 || item >= ItemCount()) return;
    Sync();
    ListView_DeleteItem(window_, item);  // moves the selection of the items below up
    items_.erase(items_.begin() + item);
    shownCount_ = ItemCount();
}

void ListView::DeleteAllItems() {
    EndLabelEdit();
    items_.clear();
    ListView_DeleteAllItems(window_);
    shownCount_ = 0;
}

void ListView::GetItemText(int item, int column, wchar_t* buffer, int capacity) {
    if (capacity <= 0) return;
    buffer[0] = 0;
    int row = ItemRow(item);
    if (row < 0 || !list_ || row >= list_->StoredCount()) return;
    const wchar_t* text = list_->ColumnText(*list_->StoredRow(row), column, scratch_.data());
    size_t n = std::min(std::wcslen(text), static_cast<size_t>(capacity - 1));
    std::wmemcpy(buffer, text, n);
    buffer[n] = 0;
}

void ListView::SetItemText(int item, int column, const wchar_t* text) {
    // The control shows the row's own texts; a request to change one only repaints it.
    if (item >= 0 && item < shownCount_) ListView_RedrawItems(window_, item, item);
}

void ListView::SetItemState(int item, uint32_t state, uint32_t mask) {
    Sync();
    if (mask & LVIS_CUT) {
        bool cut = (state & LVIS_CUT) != 0;
        if (item < 0) {
            for (Item& each : items_) each.Cut = cut;
            Repaint();
        } else if (item < ItemCount() && items_[item].Cut != cut) {
            items_[item].Cut = cut;
            ListView_RedrawItems(window_, item, item);
        }
        mask &= ~LVIS_CUT;
        if (!mask) return;
    }
    if (item < 0) {
        // Every item at once: the control would repaint each one.
        SuspendRedraw();
        ListView_SetItemState(window_, -1, state, mask);
        ResumeRedraw();
        return;
    }
    if (item < ItemCount()) ListView_SetItemState(window_, item, state, mask);
}

void ListView::EnsureVisible(int item) {
    Sync();
    ListView_EnsureVisible(window_, item, FALSE);
}

void ListView::SortItems(const std::vector<uint32_t>& rankOfRow) {
    if (items_.size() < 2) return;
    // An edit box left open would now stand over another row.
    EndLabelEdit();
    Sync();
    auto rank = [&](const Item& item) {
        return item.Row >= 0 && static_cast<size_t>(item.Row) < rankOfRow.size() ? rankOfRow[item.Row] : UINT32_MAX;
    };
    // The control keeps selection by position: note the selected and focused rows, so
    // that they follow their rows to their new places.
    int count = ItemCount();
    int selected = SelectedCount();
    std::vector<int32_t> selectedRows;
    if (selected > 0 && selected < count) {
        selectedRows.reserve(selected);
        for (int item = FirstSelected(); item >= 0; item = ListView_GetNextItem(window_, item, LVNI_SELECTED))
            selectedRows.push_back(items_[item].Row);
    }
    int focused = ListView_GetNextItem(window_, -1, LVNI_FOCUSED);
    int32_t focusedRow = focused >= 0 && focused < count ? items_[focused].Row : -1;

    std::stable_sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) { return rank(a) < rank(b); });

    SuspendRedraw();
    if (!selectedRows.empty() || focusedRow >= 0) {
        int32_t maxRow = 0;
        for (const Item& item : items_) maxRow = std::max(maxRow, item.Row);
        std::vector<int> place(static_cast<size_t>(maxRow) + 1, -1);
        for (int i = 0; i < count; ++i)
            if (items_[i].Row >= 0) place[items_[i].Row] = i;
        auto placeOf = [&](int32_t row) { return row >= 0 && row <= maxRow ? place[row] : -1; };
        if (!selectedRows.empty()) {
            ListView_SetItemState(window_, -1, 0, LVIS_SELECTED);
            for (int32_t row : selectedRows)
                if (int item = placeOf(row); item >= 0) ListView_SetItemState(window_, item, LVIS_SELECTED, LVIS_SELECTED);
        }
        if (int item = placeOf(focusedRow); item >= 0) ListView_SetItemState(window_, item, LVIS_FOCUSED, LVIS_FOCUSED);
    }
    ResumeRedraw();
}

void ListView::Focus() { SetFocus(window_); }

void ListView::Repaint() {
    if (redrawPauses_ == 0) InvalidateRect(window_, nullptr, FALSE);  // a pause ends with one anyway
}

// ---------------------------------------------------------------- columns

void ListView::InsertColumn(int id, int width, const wchar_t* caption) {
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = ScaleForDpi(width, WindowDpi(window_));  // the table's widths are for 96 dpi
    column.pszText = const_cast<wchar_t*>(caption);
    ListView_InsertColumn(window_, id, &column);
}

int ListView::ColumnWidth(int id) { return ListView_GetColumnWidth(window_, id); }

std::vector<int> ListView::ColumnOrder() {
    int count = Header_GetItemCount(Header());
    std::vector<int> order(count > 0 ? count : 0);
    if (!order.empty() && !ListView_GetColumnOrderArray(window_, count, order.data())) order.clear();
    return order;
}

int ListView::ColumnPosition(int id) {
    std::vector<int> order = ColumnOrder();
    auto found = std::find(order.begin(), order.end(), id);
    return found == order.end() ? id : static_cast<int>(found - order.begin());
}

void ListView::SetColumnWidth(int id, int width) { ListView_SetColumnWidth(window_, id, width); }

void ListView::SetColumnPosition(int id, int position) {
    std::vector<int> order = ColumnOrder();
    auto found = std::find(order.begin(), order.end(), id);
    if (found == order.end()) return;
    order.erase(found);
    position = std::clamp(position, 0, static_cast<int>(order.size()));
    order.insert(order.begin() + position, id);
    ListView_SetColumnOrderArray(window_, static_cast<int>(order.size()), order.data());
}

void ListView::SetHeaderImage(int id, int image) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    if (!Header_GetItem(Header(), id, &item)) return;
    item.mask = HDI_FORMAT | HDI_IMAGE;
    if (image < 0) {
        item.fmt &= ~(HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
        item.iImage = 0;
    } else {
        item.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
        item.iImage = image;
    }
    Header_SetItem(Header(), id, &item);
}

// ---------------------------------------------------------------- the control's requests

void ListView::FillDisplayInfo(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    int row = ItemRow(item.iItem);
    RowHeader* record = row >= 0 && list_ && row < list_->StoredCount() ? list_->StoredRow(row) : nullptr;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        // Copied into the control's buffer: a caller in another process reads it there.
        const wchar_t* text = record ? list_->ColumnText(*record, item.iSubItem, scratch_.data()) : L"";
        size_t n = std::min(std::wcslen(text), static_cast<size_t>(item.cchTextMax - 1));
        std::wmemcpy(item.pszText, text, n);
        item.pszText[n] = 0;
    }
    if (item.mask & LVIF_IMAGE) {
        if (record && record->IconIndex < 0) record->IconIndex = list_->RowIcon(*record);
        item.iImage = record ? record->IconIndex : -1;
    }
    if (item.mask & LVIF_INDENT) item.iIndent = row >= 0 ? items_[item.iItem].Indent : 0;
    if (item.mask & LVIF_PARAM) item.lParam = row;
    if ((item.mask & LVIF_STATE) && (item.stateMask & LVIS_CUT) && row >= 0 && items_[item.iItem].Cut)
        item.state |= LVIS_CUT;
}

int ListView::FindItem(const NMLVFINDITEMW& find) {
    const LVFINDINFOW& info = find.lvfi;
    if (!(info.flags & (LVFI_STRING | LVFI_PARTIAL)) || !info.psz || !list_) return -1;
    int count = ItemCount();
    if (count == 0) return -1;
    int length = static_cast<int>(std::wcslen(info.psz));
    bool partial = (info.flags & LVFI_PARTIAL) != 0;
    int start = find.iStart < 0 || find.iStart >= count ? 0 : find.iStart;
    int steps = (info.flags & LVFI_WRAP) ? count : count - start;
    for (int k = 0; k < steps; ++k) {
        int item = (start + k) % count;
        wchar_t text[kPathCapacity];
        GetItemText(item, 0, text, kPathCapacity);
        int compared = partial ? std::min(length, static_cast<int>(std::wcslen(text))) : -1;
        if (partial && compared < length) continue;
        if (CompareStringOrdinal(text, compared, info.psz, partial ? length : -1, TRUE) == CSTR_EQUAL) return item;
    }
    return -1;
}

void ListView::Sync() {
    if (shownCount_ == ItemCount() || !window_) return;
    // Only the newly shown part is repainted, and the view does not scroll.
    ListView_SetItemCountEx(window_, ItemCount(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    shownCount_ = ItemCount();
}

void ListView::SuspendRedraw() {
    if (redrawPauses_++ == 0) SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
}

void ListView::ResumeRedraw() {
    if (redrawPauses_ <= 0 || --redrawPauses_ > 0) return;
    Sync();
    SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window_, nullptr, TRUE);
}

void ListView::EndPauses() {
    if (redrawPauses_ <= 0) return;
    redrawPauses_ = 1;
    ResumeRedraw();
}

// ---------------------------------------------------------------- auto size

int ListView::WidestItem(int id, HDC dc) {
    // The control's own auto-size measures every item (under Wine about 35 microseconds
    // each, so a minute for 100,000 rows of 16 columns). Only texts long enough to beat
    // the widest so far are measured: none can be wider than its length times the
    // font's widest character.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    int widestCharacter = std::max<int>(1, metrics.tmMaxCharWidth);
    std::vector<std::pair<int, int>> byLength;  // (length, item)
    byLength.reserve(items_.size());
    std::vector<wchar_t> text(kScratchUnits);
    for (int item = 0; item < ItemCount(); ++item) {
        GetItemText(item, id, text.data(), kScratchUnits);
        byLength.emplace_back(static_cast<int>(std::wcslen(text.data())), item);
    }
    std::sort(byLength.begin(), byLength.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int widest = -1, widestItem = -1;
    for (const auto& [length, item] : byLength) {
        if (static_cast<long long>(length) * widestCharacter <= widest) break;
        GetItemText(item, id, text.data(), kScratchUnits);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.data(), length, &size);
        if (size.cx > widest) {
            widest = size.cx;
            widestItem = item;
        }
    }
    return widestItem;
}

void ListView::AutoSizeColumns(bool headers) {
    if (!window_ || !list_) return;
    int columns = Header_GetItemCount(Header());
    // A hidden list view of the same look holding one row of the widest texts sizes the
    // columns by the control's own rule (margins, icon, caption and sort arrow).
    WindowHandle measureWindow(CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT | LVS_SHAREIMAGELISTS, 0,
                                               0, 100, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    if (!measureWindow) return;
    HWND measure = measureWindow.get();
    auto font = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
    SendMessageW(measure, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ListView_SetExtendedListViewStyle(measure, ListView_GetExtendedListViewStyle(window_));
    ListView_SetImageList(measure, ListView_GetImageList(window_, LVSIL_SMALL), LVSIL_SMALL);
    Header_SetImageList(ListView_GetHeader(measure), headerImages_.get());
    std::vector<int> widestItem(columns, -1);
    {
        WindowDC dc(window_);
        SelectedObject selected(dc.get(), font);
        for (int id = 0; id < columns; ++id) {
            if (ColumnWidth(id) > 0) widestItem[id] = WidestItem(id, dc.get());
        }
    }
    std::vector<wchar_t> text(kScratchUnits);
    for (int id = 0; id < columns; ++id) {
        wchar_t caption[256] = {};
        HDITEMW header{};
        header.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
        header.pszText = caption;
        header.cchTextMax = 256;
        Header_GetItem(Header(), id, &header);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = 10;
        column.pszText = caption;
        ListView_InsertColumn(measure, id, &column);
        Header_SetItem(ListView_GetHeader(measure), id, &header);  // the arrow counts with the caption
    }
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE;
    row.pszText = const_cast<wchar_t*>(L"");
    row.iImage = -1;
    if (widestItem[0] >= 0) {
        NMLVDISPINFOW info{};
        info.item.mask = LVIF_IMAGE;
        info.item.iItem = widestItem[0];
        FillDisplayInfo(info);
        row.iImage = info.item.iImage;
    }
    ListView_InsertItem(measure, &row);
    for (int id = 0; id < columns; ++id) {
        if (widestItem[id] < 0) continue;
        GetItemText(widestItem[id], id, text.data(), kScratchUnits);
        ListView_SetItemText(measure, 0, id, text.data());
    }
    bool fillLast = headers && columns > 0 && ColumnWidth(columns - 1) > 0;
    SuspendRedraw();
    for (int id = 0; id < columns - (fillLast ? 1 : 0); ++id) {
        if (ColumnWidth(id) <= 0) continue;  // hidden columns stay hidden
        ListView_SetColumnWidth(measure, id, headers ? LVSCW_AUTOSIZE_USEHEADER : LVSCW_AUTOSIZE);
        SetColumnWidth(id, ListView_GetColumnWidth(measure, id));
    }
    ResumeRedraw();
    // The last column with its caption fills what the others leave of the control's
    // width, which only the control knows; it measures no items for that.
    if (fillLast) SetColumnWidth(columns - 1, LVSCW_AUTOSIZE_USEHEADER);
}
