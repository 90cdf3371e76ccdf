#pragma once
// The row array of a results list: fixed-size row records by value, grown by whole
// blocks of 256 rows. Blocks never move, so growing never copies the rows already
// stored, and a row's address stays valid until the store is reset.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "results/Rows.h"

class RowStore {
public:
    static constexpr int kGrowRows = 256;

    explicit RowStore(size_t rowSize = sizeof(RowHeader)) : rowSize_(rowSize) {}

    // Changes the record size; forgets every row and frees the memory.
    void SetRowSize(size_t rowSize);
    size_t RowSize() const { return rowSize_; }

    int Count() const { return count_; }

    // Row i in the store's order (after SortStoredRows: the sorted order); nullptr
    // outside 0 … count-1.
    RowHeader* At(int index) {
        if (index < 0 || index >= count_) return nullptr;
        return Slot(order_.empty() ? static_cast<uint32_t>(index) : order_[index]);
    }
    const RowHeader* At(int index) const { return const_cast<RowStore*>(this)->At(index); }

    // Copies the record in as the last row; nullptr when memory ran out.
    RowHeader* Append(const void* record);

    // Reorders the rows: the row now at position order[k] moves to position k. The
    // records themselves stay where they are; only the store's index map changes.
    void Reorder(std::vector<uint32_t> order);

    // The records where they lie, in the order they were appended, and the map from
    // positions to those places: SetPlaces(p) puts the record at place p[k] at position k.
    RowHeader* AtPlace(uint32_t place) { return place < static_cast<uint32_t>(count_) ? Slot(place) : nullptr; }
    // The map's buffer, for reuse; the rows are in append order until SetPlaces.
    std::vector<uint32_t> TakePlaces();
    void SetPlaces(std::vector<uint32_t> places);

    void Reset();  // count to 0, memory kept
    void Free();   // count to 0, memory freed

private:
    RowHeader* Slot(uint32_t physical) {
        return reinterpret_cast<RowHeader*>(blocks_[physical / kGrowRows].get() + (physical % kGrowRows) * rowSize_);
    }

    size_t rowSize_;
    int count_ = 0;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    std::vector<uint32_t> order_;  // empty: stored order
};
