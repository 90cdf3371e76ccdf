/*
 * Stores rows as fixed-size records in blocks of kGrowRows and keeps in order_ an optional map
 * from positions to places; an empty map means each row sits where it was appended. Append copies
 * a record to the next place and, when a map exists, gives it the last position; Reorder and
 * SetPlaces change only the map.
 */
#include "results/RowStore.h"

#include <cstring>
#include <new>

void RowStore::SetRowSize(size_t rowSize) {
    Free();
    // At least a RowHeader, so every slot can be read as one.
    rowSize_ = rowSize < sizeof(RowHeader) ? sizeof(RowHeader) : rowSize;
}

RowHeader* RowStore::Append(const void* record) {
    if (count_ == INT32_MAX) return nullptr;
    uint32_t physical = static_cast<uint32_t>(count_);
    // A block is added when the next place starts one: at count 256, 256 / 256 = 1 reaches the one
    // block held.
    if (physical / kGrowRows >= blocks_.size()) {
        std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kGrowRows * rowSize_]);
        // Each failure returns before count_ changes, so the row is simply not added.
        if (!block) return nullptr;
        try {
            blocks_.push_back(std::move(block));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    if (!order_.empty()) {
        try {
            order_.push_back(physical);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    RowHeader* slot = Slot(physical);
    // The record must hold rowSize_ bytes.
    std::memcpy(slot, record, rowSize_);
    ++count_;
    return slot;
}

void RowStore::Reorder(std::vector<uint32_t> order) {
    if (order.size() != static_cast<size_t>(count_)) return;
    if (order_.empty()) {
        order_ = std::move(order);
        return;
    }
    // Composed with the current map: new position k takes the record at old position order[k].
    // With order_ {2, 0, 1} and order {1, 2, 0} the result is {0, 1, 2}.
    std::vector<uint32_t> physical(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        physical[k] = order_.empty() ? order[k] : order_[order[k]];
    order_.swap(physical);
}

std::vector<uint32_t> RowStore::TakePlaces() {
    std::vector<uint32_t> buffer;
    buffer.swap(order_);
    return buffer;
}

void RowStore::SetPlaces(std::vector<uint32_t> places) {
    if (places.size() != static_cast<size_t>(count_)) return;
    order_ = std::move(places);
}

void RowStore::Reset() {
    count_ = 0;
    order_.clear();
    order_.shrink_to_fit();
}

void RowStore::Free() {
    Reset();
    blocks_.clear();
    blocks_.shrink_to_fit();
}
