/*
 * Builds test inputs for the results list and stands in for its window and settings storage.
 * AddFile packs a RowInfo into a zeroed FoundEntry, passes it through the list's own AddEntry,
 * then fetches the new row by the stored count taken just before the add. FakeView implements
 * ResultsView over plain vectors, so tests can read back item order, states, texts, column widths
 * and positions, and header images after the list has driven it. MemoryExchange implements
 * SettingsExchange over a map, and ErrorLog gathers error codes and messages in function-local
 * static vectors that the whole test process shares.
 */
#pragma once
// Hand-built rows, an in-memory list view and an in-memory settings exchange for the
// results tests.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "TestTimes.h"
#include "results/FileResultsList.h"
#include "results/ResultsView.h"
#include "settings/SearchOptions.h"

namespace resultstest {

using testsupport::FileTimeOf;

// Brace initialisation fills the fields in declaration order, so {name, folder, size, modified,
// attributes} works and trailing fields keep these defaults. 0x20 is the archive attribute.
struct RowInfo {
    std::wstring name;
    std::wstring folder = L"C:\\Data";
    uint64_t size = 0;
    uint64_t modified = 0;
    uint32_t attributes = 0x20;
    int32_t duplicateSet = 0;
    int32_t duplicateIndex = 0;
};

// Adds a row through the list's own AddEntry path.
inline FileRecord* AddFile(FileResultsList& list, const RowInfo& info, const ContentMatch* match = nullptr) {
    FoundEntry entry;
    // Zeroing first means every FoundEntry field not set below starts at zero or null.
    std::memset(&entry, 0, sizeof(entry));
    entry.Attributes = info.attributes;
    entry.LastWriteTime = info.modified;
    entry.CreationTime = info.modified;
    entry.LastAccessTime = info.modified;
    // The 64-bit size is split into two 32-bit halves, e.g. 0x100000005 gives SizeHigh 1 and
    // SizeLow 5.
    entry.SizeHigh = static_cast<uint32_t>(info.size >> 32);
    entry.SizeLow = static_cast<uint32_t>(info.size);
    // Copies at most kPathCapacity - 1 units of the name.
    wcsncpy(entry.Name, info.name.c_str(), kPathCapacity - 1);
    // Folder points into info.folder's buffer, so the entry is only valid while info lives;
    // AddEntry runs before this function returns.
    entry.Folder = info.folder.c_str();
    entry.DuplicateGroup = info.duplicateSet;
    entry.Match = match;
    entry.SizeOnDisk = info.size;
    // The new row's index is the stored count before the add. The result is null-checked because
    // the add may leave no stored row.
    int before = list.StoredCount();
    list.AddEntry(entry);
    FileRecord* row = list.FileRow(before);
    // FoundEntry has no duplicate index, so it is set on the stored row afterwards.
    if (row) row->DuplicateIndex = info.duplicateIndex;
    return row;
}

// A list view in memory: items with their texts and states, columns with width and
// position, and the header images.
class FakeView : public ResultsView {
public:
    // row indexes the list's stored rows; texts holds one string per column.
    struct Item {
        int row;
        std::vector<std::wstring> texts;
        uint32_t state = 0;
    };
    std::vector<Item> items;
    std::vector<int> widths, positions, images;
    // Counts SetItemText calls.
    int setTextCalls = 0;
    bool focused = false;

    // The column count sizes all three per-column vectors. Images start at -1, which the sort
    // tests read as "no arrow".
    explicit FakeView(int columns = 0) : widths(columns, 0), positions(columns, 0), images(columns, -1) {}

    // Row numbers in display order.
    std::vector<int> Rows() const {
        std::vector<int> rows;
        for (const Item& item : items) rows.push_back(item.row);
        return rows;
    }

    int ItemCount() override { return static_cast<int>(items.size()); }
    int ItemRow(int item) override { return items[item].row; }
    uint32_t ItemState(int item, uint32_t mask) override { return items[item].state & mask; }
    int SelectedCount() override {
        int n = 0;
        for (const Item& item : items) n += (item.state & kItemSelected) != 0;
        return n;
    }
    int FirstSelected() override {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].state & kItemSelected) return static_cast<int>(i);
        return -1;
    }
    // Always appends, whatever the row's rank, and ignores image and indent. Only column 0 gets
    // the text, and a view built with no columns drops it. Returns the new item's index.
    int InsertItem(int row, const wchar_t* text, int image, int indent) override {
        Item item{row, std::vector<std::wstring>(widths.size())};
        if (!item.texts.empty()) item.texts[0] = text;
        items.push_back(item);
        return static_cast<int>(items.size()) - 1;
    }
    void DeleteItem(int item) override { items.erase(items.begin() + item); }
    void DeleteAllItems() override { items.clear(); }
    // Truncates to capacity - 1 units and always terminates, so capacity must be at least 1.
    void GetItemText(int item, int column, wchar_t* buffer, int capacity) override {
        wcsncpy(buffer, items[item].texts[column].c_str(), capacity - 1);
        buffer[capacity - 1] = 0;
    }
    void SetItemText(int item, int column, const wchar_t* text) override {
        ++setTextCalls;
        items[item].texts[column] = text;
    }
    // A negative item means every item. Only bits in mask change: state 0x3 with state 0 and mask
    // 0x1 becomes 0x2.
    void SetItemState(int item, uint32_t state, uint32_t mask) override {
        if (item < 0) {
            for (Item& i : items) i.state = (i.state & ~mask) | (state & mask);
        } else {
            items[item].state = (items[item].state & ~mask) | (state & mask);
        }
    }
    void EnsureVisible(int item) override {}
    // rankOfRow is indexed by stored row number, not by item. The sort is stable, so items of
    // equal rank keep their current order.
    void SortItems(const std::vector<uint32_t>& rankOfRow) override {
        std::stable_sort(items.begin(), items.end(),
                         [&](const Item& a, const Item& b) { return rankOfRow[a.row] < rankOfRow[b.row]; });
    }
    void Focus() override { focused = true; }
    // The caption is ignored, and each column's position starts equal to its id.
    void InsertColumn(int id, int width, const wchar_t* caption) override {
        widths[id] = width;
        positions[id] = id;
    }
    int ColumnWidth(int id) override { return widths[id]; }
    int ColumnPosition(int id) override { return positions[id]; }
    void SetColumnWidth(int id, int width) override { widths[id] = width; }
    void SetColumnPosition(int id, int position) override { positions[id] = position; }
    void SetHeaderImage(int id, int image) override { images[id] = image; }
};

// Keys and values in memory, written and read the way the settings file does: byte
// values as upper-case hexadecimal pairs separated by spaces.
class MemoryExchange : public SettingsExchange {
public:
    // The flag fixes the direction for the object's life: one object either stores values or loads
    // them.
    explicit MemoryExchange(bool writing) : SettingsExchange(writing) {}
    std::map<std::wstring, std::wstring> values;

    // On reading, a missing key gives def, and text that is not a number gives 0 through _wtoi.
    void ExchangeInteger(const wchar_t* key, int& field, int def) override {
        if (Writing) {
            values[key] = std::to_wstring(field);
        } else {
            auto it = values.find(key);
            field = it == values.end() ? def : _wtoi(it->second.c_str());
        }
    }
    // Writing turns each byte into two upper-case hex digits joined by single spaces, so {0x0A,
    // 0xFF} becomes "0A FF". Reading returns false for a missing or empty value and leaves the
    // buffer as it was. Otherwise it skips spaces, parses two characters at a time and stops after
    // size bytes. If the text is shorter, the remaining buffer bytes are left unchanged.
    bool ExchangeBytes(const wchar_t* key, void* buffer, int size) override {
        uint8_t* bytes = static_cast<uint8_t*>(buffer);
        if (Writing) {
            std::wstring text;
            wchar_t pair[4];
            for (int i = 0; i < size; ++i) {
                // Two digits plus the terminator fit in pair.
                swprintf(pair, 4, L"%2.2X", bytes[i]);
                if (i) text += L' ';
                text += pair;
            }
            values[key] = text;
            return true;
        }
        auto it = values.find(key);
        if (it == values.end() || it->second.empty()) return false;
        const std::wstring& text = it->second;
        int n = 0;
        for (size_t i = 0; i < text.size() && n < size;) {
            if (text[i] == L' ') {
                ++i;
                continue;
            }
            bytes[n++] = static_cast<uint8_t>(wcstoul(text.substr(i, 2).c_str(), nullptr, 16));
            i += 2;
        }
        return true;
    }
    // Text and short values are neither stored nor loaded.
    void ExchangeText(const wchar_t*, wchar_t*, const wchar_t*, int) override {}
    void ExchangeShort(const wchar_t*, int16_t&, int16_t) override {}
    void DeleteValue(const wchar_t* key) override { values.erase(key); }
};

// Error boxes land here instead of on the screen.
struct ErrorLog {
    // Function-local statics are built on first use and keep every record for the rest of the
    // process.
    static std::vector<unsigned long>& Codes() {
        static std::vector<unsigned long> codes;
        return codes;
    }
    static std::vector<std::wstring>& Messages() {
        static std::vector<std::wstring> messages;
        return messages;
    }
    static void Record(unsigned long code, const wchar_t* message) {
        Codes().push_back(code);
        Messages().push_back(message);
    }
};

}  // namespace resultstest
