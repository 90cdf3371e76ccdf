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
    std::vector<uint64_t> value;        // numeric value, or the folded prefix of the text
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

struct SortItem {
    uint64_t value;  // primary key, already in the order wanted (descending inverted)
    uint32_t slot;
};

}  // namespace

void ResultsList::SortIndices(std::vector<uint32_t>& rows, const std::vector<int>& keys) {
    if (rows.size() < 2 || keys.empty()) return;
    RowStore& store = RowStorage();
    const size_t count = rows.size();
    wchar_t* scratch = Scratch(3);
    const wchar_t* scratchEnd = scratch + kScratchUnits;
    TextPool pool;

    std::vector<KeyColumn> columns(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        KeyColumn& column = columns[k];
        int id = keys[k] & kSortColumnMask;
        column.descending = (keys[k] & kSortDescending) != 0;
        uint64_t probe;
        column.numeric = NumericSortKey(id, *store.At(rows[0]), probe);
        column.value.resize(count);
        if (!column.numeric) column.text.resize(count);
        for (size_t s = 0; s < count; ++s) {
            const RowHeader& row = *store.At(rows[s]);
            if (column.numeric) {
                NumericSortKey(id, row, column.value[s]);
                continue;
            }
            const wchar_t* text = ColumnText(row, id, scratch);
            if (text >= scratch && text < scratchEnd) text = pool.Keep(text);
            column.text[s] = text;
            column.value[s] = FoldedPrefix(text);
        }
    }

    const KeyColumn& first = columns[0];
    std::vector<SortItem> items(count);
    for (size_t s = 0; s < count; ++s)
        items[s] = {first.descending ? ~first.value[s] : first.value[s], static_cast<uint32_t>(s)};

    auto tieBreak = [&](uint32_t a, uint32_t b) {
        if (!first.numeric) {
            int r = KeyColumn::CompareRest(first.text[a], first.text[b], first.value[a]);
            if (r) return first.descending ? -r : r;
        }
        for (size_t k = 1; k < columns.size(); ++k) {
            int r = columns[k].Compare(a, b);
            if (r) return columns[k].descending ? -r : r;
        }
        return 0;
    };
    std::sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
        if (a.value != b.value) return a.value < b.value;
        return tieBreak(a.slot, b.slot) < 0;
    });

    std::vector<uint32_t> sorted(count);
    for (size_t s = 0; s < count; ++s) sorted[s] = rows[items[s].slot];
    rows.swap(sorted);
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
    std::vector<uint32_t> order(store.Count());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    SortIndices(order, keys);
    store.Reorder(order);
}
