// Sort keys, the comparison of two rows, the header-click rules and the "/sort" keys.
#include <algorithm>
#include <cwchar>
#include <memory>

#include "results/ResultsList.h"
#include "results/TextCompare.h"

int ResultsList::CompareRows(int key, const RowHeader& a, const RowHeader& b) {
    int id = key & kSortColumnMask;
    int r = CompareByKey(key, a, b);
    if (r == 255) r = CompareFolded(ColumnText(a, id, Scratch(0)), ColumnText(b, id, Scratch(1)));
    if (key & kSortDescending) r = -r;
    return r;
}

namespace {

// The texts of one text column for every row being sorted. Texts the rows or the
// list hold are referenced; formatted ones are copied into blocks that never move.
class TextPool {
public:
    const wchar_t* Keep(const wchar_t* text) {
        size_t length = std::wcslen(text) + 1;
        if (blocks_.empty() || used_ + length > kBlockUnits) {
            blocks_.emplace_back(new wchar_t[std::max(kBlockUnits, length)]);
            used_ = 0;
        }
        wchar_t* copy = blocks_.back().get() + used_;
        std::wmemcpy(copy, text, length);
        used_ += length;
        return copy;
    }

private:
    static constexpr size_t kBlockUnits = 1 << 20;
    std::vector<std::unique_ptr<wchar_t[]>> blocks_;
    size_t used_ = kBlockUnits;
};

// One sort key evaluated once per row, so that no comparison formats a text.
struct KeyColumn {
    bool numeric = false;
    bool descending = false;
    std::vector<uint64_t> value;        // tie-breaking keys: the number, or the text's folded prefix
    std::vector<const wchar_t*> text;   // text columns only

    // Order of slots a and b under this key, ascending; the direction is applied by the caller.
    int Compare(uint32_t a, uint32_t b) const {
        if (value[a] != value[b]) return value[a] < value[b] ? -1 : 1;
        if (numeric) return 0;
        return CompareRest(text[a], text[b], value[a]);
    }

    // Texts whose folded prefixes are equal: the rest decides, unless the prefix
    // already held the end of both texts.
    static int CompareRest(const wchar_t* a, const wchar_t* b, uint64_t prefix) {
        if ((prefix & 0xFFFF) == 0) return 0;
        return CompareFolded(a + 4, b + 4);
    }
};

#pragma pack(push, 4)
struct SortItem {
    uint64_t value;  // the key in the order wanted (descending inverted)
    uint32_t slot;
};
#pragma pack(pop)

// Orders items by value in place: most-significant-digit radix passes over the bytes
// from the highest one the values differ in, std::sort for small ranges. Needs no second
// buffer: fresh memory is costly to touch.
void RadixPass(SortItem* items, size_t n, int shift) {
    if (n < 256) {
        std::sort(items, items + n, [](const SortItem& a, const SortItem& b) { return a.value < b.value; });
        return;
    }
    size_t count[256] = {};
    for (size_t i = 0; i < n; ++i) ++count[(items[i].value >> shift) & 255];
    size_t start[257];
    start[0] = 0;
    for (int b = 0; b < 256; ++b) start[b + 1] = start[b] + count[b];
    size_t next[256];
    for (int b = 0; b < 256; ++b) next[b] = start[b];
    for (int b = 0; b < 256; ++b) {
        while (next[b] < start[b + 1]) {
            SortItem item = items[next[b]];
            int digit = static_cast<int>((item.value >> shift) & 255);
            while (digit != b) {
                std::swap(item, items[next[digit]++]);
                digit = static_cast<int>((item.value >> shift) & 255);
            }
            items[next[b]++] = item;
        }
    }
    if (shift == 0) return;
    for (int b = 0; b < 256; ++b) {
        if (count[b] > 1) RadixPass(items + start[b], count[b], shift - 8);
    }
}

void SortByValue(SortItem* items, size_t n) {
    if (n < 2) return;
    uint64_t any = 0, all = ~0ull;
    for (size_t i = 0; i < n; ++i) {
        any |= items[i].value;
        all &= items[i].value;
    }
    uint64_t differ = any ^ all;
    if (!differ) return;
    int shift = (63 - __builtin_clzll(differ)) / 8 * 8;
    RadixPass(items, n, shift);
}

// Sorts the rows by the first key, four folded units of text at a time, then breaks
// the remaining ties with the other keys.
class RunSorter {
public:
    RunSorter(std::vector<KeyColumn>& columns, SortItem* items)
        : columns_(columns), first_(columns[0]), items_(items) {}

    void Sort(size_t begin, size_t end, size_t depth) {
        SortItem* items = items_;
        if (depth > 0) {
            for (size_t i = begin; i < end; ++i) {
                uint64_t v = FoldedPrefix(first_.text[items[i].slot] + 4 * depth);
                items[i].value = first_.descending ? ~v : v;
            }
        }
        SortByValue(items + begin, end - begin);
        for (size_t i = begin; i < end;) {
            size_t j = i + 1;
            while (j < end && items[j].value == items[i].value) ++j;
            if (j - i > 1) {
                uint64_t original = first_.descending ? ~items[i].value : items[i].value;
                if (!first_.numeric && (original & 0xFFFF) != 0)
                    Sort(i, j, depth + 1);  // the texts go on past these four units
                else if (columns_.size() > 1)
                    BreakTies(i, j);
            }
            i = j;
        }
    }

private:
    void BreakTies(size_t begin, size_t end) {
        std::sort(items_ + begin, items_ + end, [&](const SortItem& a, const SortItem& b) {
            for (size_t k = 1; k < columns_.size(); ++k) {
                int r = columns_[k].Compare(a.slot, b.slot);
                if (r) return (columns_[k].descending ? -r : r) < 0;
            }
            return false;
        });
    }

    std::vector<KeyColumn>& columns_;
    const KeyColumn& first_;
    SortItem* items_;
};

}  // namespace

void ResultsList::SortIndices(std::vector<uint32_t>& rows, const std::vector<int>& keys) { SortRows(rows, keys, false); }

void ResultsList::SortRows(std::vector<uint32_t>& rows, const std::vector<int>& keys, bool places) {
    if (rows.size() < 2 || keys.empty()) return;
    RowStore& store = RowStorage();
    auto record = [&](uint32_t r) { return places ? store.AtPlace(r) : store.At(r); };
    const size_t count = rows.size();
    wchar_t* scratch = Scratch(3);
    const wchar_t* scratchEnd = scratch + kScratchUnits;
    TextPool pool;
    // Kept between sorts: touching fresh memory costs more than the sort itself.
    if (sortItems_.size() < (count * sizeof(SortItem) + 7) / 8) sortItems_.resize((count * sizeof(SortItem) + 7) / 8);
    SortItem* items = reinterpret_cast<SortItem*>(sortItems_.data());

    // Every key is evaluated once per row. The first key goes straight into the items;
    // the others keep a value per row for breaking ties.
    std::vector<KeyColumn> columns(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        KeyColumn& column = columns[k];
        int id = keys[k] & kSortColumnMask;
        column.descending = (keys[k] & kSortDescending) != 0;
        uint64_t probe;
        column.numeric = NumericSortKey(id, *record(rows[0]), probe);
        if (k > 0) column.value.resize(count);
        if (!column.numeric) column.text.resize(count);
        for (size_t s = 0; s < count; ++s) {
            // Rows lie scattered once the store has been reordered: fetch ahead.
            if (s + 16 < count) {
                const char* ahead = reinterpret_cast<const char*>(record(rows[s + 16]));
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            const RowHeader& row = *record(rows[s]);
            uint64_t value;
            if (column.numeric) {
                NumericSortKey(id, row, value);
            } else {
                const wchar_t* text = ColumnText(row, id, scratch);
                if (text >= scratch && text < scratchEnd) text = pool.Keep(text);
                column.text[s] = text;
                value = FoldedPrefix(text);
            }
            if (k > 0)
                column.value[s] = value;
            else
                items[s] = {column.descending ? ~value : value, static_cast<uint32_t>(s)};
        }
    }
    RunSorter(columns, items).Sort(0, count, 0);

    bool identity = true;
    for (size_t s = 0; s < count && identity; ++s) identity = rows[s] == s;
    if (identity) {
        for (size_t s = 0; s < count; ++s) rows[s] = items[s].slot;
    } else {
        std::vector<uint32_t> original(rows);
        for (size_t s = 0; s < count; ++s) rows[s] = original[items[s].slot];
    }
}

void ResultsList::SortByColumn(int id, bool shift) {
    id &= kSortColumnMask;
    if (!shift) {
        secondaryKeys_.clear();
        if ((primaryKey_ & kSortColumnMask) == id)
            primaryKey_ ^= kSortDescending;
        else
            primaryKey_ = id;
        ShowArrow();
    } else if (!secondaryKeys_.empty() && (secondaryKeys_.back() & kSortColumnMask) == id) {
        secondaryKeys_.back() ^= kSortDescending;
    } else if (static_cast<int>(secondaryKeys_.size()) < kMaxSecondaryKeys) {
        secondaryKeys_.push_back(id);
    }
    Resort();
}

void ResultsList::ShowArrow() {
    if (!view_) return;
    int primary = primaryKey_ & kSortColumnMask;
    for (int id = 0; id < ColumnCount(); ++id) view_->SetHeaderImage(id, -1);
    view_->SetHeaderImage(primary, (primaryKey_ & kSortDescending) ? descendingImage_ : ascendingImage_);
}

void ResultsList::Resort() {
    if (!view_) return;
    RowStore& store = RowStorage();
    std::vector<uint32_t> rows;
    int items = view_->ItemCount();
    rows.reserve(items);
    for (int item = 0; item < items; ++item) {
        int row = view_->ItemRow(item);
        if (row >= 0 && row < store.Count()) rows.push_back(static_cast<uint32_t>(row));
    }
    std::vector<int> keys{primaryKey_};
    keys.insert(keys.end(), secondaryKeys_.begin(), secondaryKeys_.end());
    SortIndices(rows, keys);
    std::vector<uint32_t> rank(store.Count(), UINT32_MAX);
    for (size_t k = 0; k < rows.size(); ++k) rank[rows[k]] = static_cast<uint32_t>(k);
    view_->SortItems(rank);
    ShowArrow();
}

void ResultsList::AddCommandLineKey(const wchar_t* argument) {
    if (static_cast<int>(commandLineKeys_.size()) >= kMaxCommandLineKeys) return;  // room for 32 keys only
    int key = 0;
    if (*argument == L'~') {
        key = kSortDescending;
        ++argument;
    }
    const std::vector<int>& visible = VisibleColumns();
    int column = -1;
    if (*argument >= L'0' && *argument <= L'9' && std::wcslen(argument) <= 2) {
        int n = 0;
        for (const wchar_t* p = argument; *p >= L'0' && *p <= L'9'; ++p) n = n * 10 + (*p - L'0');
        column = n < static_cast<int>(visible.size()) ? visible[n] : 0;
    } else {
        for (int id = 0; id < ColumnCount(); ++id) {
            const Column& c = columns_[id];
            if (EqualsFolded(c.Caption, argument) || EqualsFolded(c.EnglishCaption, argument)) column = id;
        }
        if (column < 0) {
            for (int id = 0; id < ColumnCount(); ++id) {
                const Column& c = columns_[id];
                if (ContainsText(c.Caption, argument, false) || ContainsText(c.EnglishCaption, argument, false))
                    column = id;
            }
        }
        if (column < 0) column = 0;
    }
    commandLineKeys_.push_back(key | column);
}

void ResultsList::SortStoredRows() {
    RowStore& store = RowStorage();
    std::vector<int> keys = commandLineKeys_;
    if (keys.empty()) keys.push_back(primaryKey_);
    // The order before the sort does not matter (equal rows keep no particular order):
    // sort the records where they lie, reading them front to back.
    std::vector<uint32_t> places = store.TakePlaces();
    places.resize(store.Count());
    for (size_t i = 0; i < places.size(); ++i) places[i] = static_cast<uint32_t>(i);
    SortRows(places, keys, true);
    store.SetPlaces(std::move(places));
}
