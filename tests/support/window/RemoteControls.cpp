/*
 * Reads the common controls of another process. Messages whose arguments are pointers must point
 * into the target's address space. RemoteMemory therefore allocates a block there and copies data
 * in and out with WriteProcessMemory and ReadProcessMemory. ControlReader keeps one such scratch
 * block for all its queries. The usual step order is: write the request structure at offset 0,
 * send the message with the remote address, then read back the structure and any text from
 * kTextOffset. Every query uses that one block, so queries must run one at a time.
 */
#include "RemoteControls.h"

#include <commctrl.h>

#include <algorithm>

#include "Program.h"

namespace windowtest {
namespace {

// 64 KiB. The first 1024 bytes hold the structure or int array; the rest is text: (65536 - 1024) /
// 2 = 32256 UTF-16 units.
constexpr size_t kScratchSize = 1 << 16;
constexpr size_t kTextOffset = 1024;  // structures first, the text buffer after them
constexpr int kTextCapacity = static_cast<int>((kScratchSize - kTextOffset) / sizeof(wchar_t));

}  // namespace

// With a null process nothing is allocated, and every later Write and Read returns false.
RemoteMemory::RemoteMemory(HANDLE process, size_t size) : process_(process), size_(size) {
    if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteMemory::~RemoteMemory() {
    // The program may be gone already; freeing then fails harmlessly.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
}

// Rejects ranges that end past the block; a partial copy counts as failure.
bool RemoteMemory::Write(const void* data, size_t size, size_t offset) const {
    SIZE_T done = 0;
    return address_ && offset + size <= size_ &&
           WriteProcessMemory(process_, Address() + offset, data, size, &done) && done == size;
}

bool RemoteMemory::Read(void* data, size_t size, size_t offset) const {
    SIZE_T done = 0;
    return address_ && offset + size <= size_ &&
           ReadProcessMemory(process_, Address() + offset, data, size, &done) && done == size;
}

ControlReader::ControlReader(HANDLE process) : process_(process), scratch_(process, kScratchSize) {}

LRESULT ControlReader::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendBounded(window, message, wParam, lParam);
}

int ControlReader::ItemCount(HWND list) const { return static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0)); }

// pszText points into the target's scratch block, so the control writes the text there. The answer
// is clamped to kTextCapacity - 1 before reading back. A failed or timed-out send (-1) or empty
// text gives an empty string.
std::wstring ControlReader::ItemText(HWND list, int item, int subItem) const {
    LVITEMW lv{};
    lv.iSubItem = subItem;
    lv.pszText = reinterpret_cast<wchar_t*>(scratch_.Address() + kTextOffset);
    lv.cchTextMax = kTextCapacity;
    if (!scratch_.Write(&lv, sizeof(lv))) return L"";
    LRESULT n = Send(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(scratch_.Address()));
    if (n <= 0) return L"";
    std::wstring text(static_cast<size_t>(std::min<LRESULT>(n, kTextCapacity - 1)), L'\0');
    scratch_.Read(text.data(), text.size() * sizeof(wchar_t), kTextOffset);
    return text;
}

// A stateMask of all bits asks for every state flag. A failed write, send or read returns info
// with Found still false.
ListItemInfo ControlReader::Item(HWND list, int item) const {
    ListItemInfo info;
    LVITEMW lv{};
    lv.mask = LVIF_PARAM | LVIF_STATE | LVIF_IMAGE | LVIF_INDENT;
    lv.iItem = item;
    lv.stateMask = ~0u;
    if (!scratch_.Write(&lv, sizeof(lv))) return info;
    if (Send(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(scratch_.Address())) <= 0) return info;
    if (!scratch_.Read(&lv, sizeof(lv))) return info;
    info.Found = true;
    info.Param = lv.lParam;
    info.State = lv.state;
    info.Image = lv.iImage;
    info.Indent = lv.iIndent;
    return info;
}

// Starting from -1, each answer is where the next search begins. The loop ends at -1, or once it
// holds more items than the list has, which bounds it if the control keeps answering.
std::vector<int> ControlReader::SelectedItems(HWND list) const {
    std::vector<int> items;
    int count = ItemCount(list);
    for (int i = -1;;) {
        i = static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), MAKELPARAM(LVNI_SELECTED, 0)));
        if (i < 0 || static_cast<int>(items.size()) > count) break;
        items.push_back(i);
    }
    return items;
}

int ControlReader::FocusedItem(HWND list) const {
    return static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_FOCUSED, 0)));
}

int ControlReader::ColumnWidth(HWND list, int column) const {
    return static_cast<int>(Send(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

// The column count comes from the header; none, or more than 256, gives an empty order. 256 ints
// are exactly 1024 bytes, so the array fits before kTextOffset.
std::vector<int> ControlReader::ColumnOrder(HWND list) const {
    int n = HeaderCount(Header(list));
    if (n <= 0 || n > 256) return {};
    std::vector<int> order(static_cast<size_t>(n));
    if (Send(list, LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(scratch_.Address())) <= 0)
        return {};
    scratch_.Read(order.data(), order.size() * sizeof(int));
    return order;
}

// Zero-width columns count as hidden; the result keeps display order.
std::vector<int> ControlReader::VisibleColumns(HWND list) const {
    std::vector<int> visible;
    for (int c : ColumnOrder(list))
        if (ColumnWidth(list, c) > 0) visible.push_back(c);
    return visible;
}

// One bounded send per cell: 10 rows of 3 columns cost 30 sends plus the count.
std::vector<std::vector<std::wstring>> ControlReader::Rows(HWND list, const std::vector<int>& columns) const {
    std::vector<std::vector<std::wstring>> rows;
    int count = ItemCount(list);
    for (int r = 0; r < count; ++r) {
        std::vector<std::wstring> row;
        for (int c : columns) row.push_back(ItemText(list, r, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

RECT ControlReader::ItemRect(HWND list, int item) const {
    // LVM_GETITEMRECT takes the kind of rectangle from the left field, so LVIR_BOUNDS is written
    // there before the send.
    RECT rect{LVIR_BOUNDS, 0, 0, 0};
    if (!scratch_.Write(&rect, sizeof(rect))) return {};
    if (Send(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(scratch_.Address())) <= 0)
        return {};
    scratch_.Read(&rect, sizeof(rect));
    return rect;
}

// The handle comes back as the message result, so no remote memory is needed.
HWND ControlReader::Header(HWND list) const { return reinterpret_cast<HWND>(Send(list, LVM_GETHEADER, 0, 0)); }

// -1 without a header, so callers treat a list without one like a failed count.
int ControlReader::HeaderCount(HWND header) const {
    return header ? static_cast<int>(Send(header, HDM_GETITEMCOUNT, 0, 0)) : -1;
}

HeaderItemInfo ControlReader::HeaderItem(HWND header, int index) const {
    HeaderItemInfo info;
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE | HDI_WIDTH;
    item.pszText = reinterpret_cast<wchar_t*>(scratch_.Address() + kTextOffset);
    item.cchTextMax = kTextCapacity;
    if (!scratch_.Write(&item, sizeof(item))) return info;
    // The text area is cleared first so an item without text reads back empty, not as the previous
    // call's text.
    wchar_t nothing = 0;
    scratch_.Write(&nothing, sizeof(nothing), kTextOffset);
    if (Send(header, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(scratch_.Address())) <= 0)
        return info;
    scratch_.Read(&item, sizeof(item));
    // Only the first 256 units are read and the last is forced to 0, so header texts are cut at
    // 255 characters.
    std::vector<wchar_t> text(256);
    scratch_.Read(text.data(), text.size() * sizeof(wchar_t), kTextOffset);
    text.back() = 0;
    info.Found = true;
    info.Text = text.data();
    info.Format = item.fmt;
    info.Image = item.iImage;
    info.Width = item.cxy;
    return info;
}

// HDM_GETITEMRECT only writes the rectangle, so nothing is written first.
RECT ControlReader::HeaderItemRect(HWND header, int index) const {
    RECT rect{};
    if (Send(header, HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(scratch_.Address())) <= 0)
        return {};
    scratch_.Read(&rect, sizeof(rect));
    return rect;
}

std::vector<ControlReader::ToolbarButton> ControlReader::ToolbarButtons(HWND toolbar) const {
    std::vector<ToolbarButton> buttons;
    int count = static_cast<int>(Send(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count && i < 256; ++i) {
        TBBUTTON button{};
        // TB_GETBUTTON fills a TBBUTTON in the scratch block; a zero answer stops the scan, which
        // never passes 256 buttons.
        if (!Send(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(scratch_.Address()))) break;
        scratch_.Read(&button, sizeof(button));
        ToolbarButton seen;
        seen.Separator = (button.fsStyle & BTNS_SEP) != 0;
        seen.Command = seen.Separator ? 0 : button.idCommand;
        seen.Image = button.iBitmap;
        // TB_GETSTATE is keyed by command id, not by index.
        seen.Enabled = (Send(toolbar, TB_GETSTATE, static_cast<WPARAM>(button.idCommand), 0) & TBSTATE_ENABLED) != 0;
        buttons.push_back(seen);
    }
    return buttons;
}

// With zero parts asked for, SB_GETPARTS returns the count; the second call copies each part's
// right edge as an int.
std::vector<int> ControlReader::StatusParts(HWND status) const {
    int n = static_cast<int>(Send(status, SB_GETPARTS, 0, 0));
    if (n <= 0 || n > 256) return {};
    std::vector<int> edges(static_cast<size_t>(n));
    Send(status, SB_GETPARTS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(scratch_.Address()));
    scratch_.Read(edges.data(), edges.size() * sizeof(int));
    return edges;
}

std::wstring ControlReader::StatusText(HWND status, int part) const {
    // LOWORD holds the length in characters; the high word holds drawing flags.
    LRESULT length = Send(status, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0);
    if (length < 0) return L"";
    size_t n = std::min<size_t>(LOWORD(length), static_cast<size_t>(kTextCapacity - 1));
    std::vector<wchar_t> text(n + 1, 0);
    // A zero-filled buffer goes in first so units the control does not write read back as 0; the
    // length is clamped to the capacity.
    scratch_.Write(text.data(), text.size() * sizeof(wchar_t), kTextOffset);
    Send(status, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(scratch_.Address() + kTextOffset));
    scratch_.Read(text.data(), n * sizeof(wchar_t), kTextOffset);
    return std::wstring(text.data(), n);
}

}  // namespace windowtest
