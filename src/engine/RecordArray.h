#pragma once
// Fixed-size records in one buffer with a count and a fixed grow step.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "base/Growth.h"

template <typename T>
class RecordArray {
    static_assert(std::is_trivially_copyable_v<T>, "records are copied bytewise");

public:
    explicit RecordArray(int growStep = 32) : grow_(growStep > 0 ? growStep : 1) {}

    void SetGrowStep(int growStep) { grow_ = growStep > 0 ? growStep : 1; }
    int Count() const { return static_cast<int>(items_.size()); }

    T* At(int index) { return index >= 0 && index < Count() ? &items_[index] : nullptr; }
    const T* At(int index) const { return index >= 0 && index < Count() ? &items_[index] : nullptr; }

    int Append(const T& record) {
        Set(Count(), record);
        return Count() - 1;
    }

    // Setting record i grows the array by whole steps until it holds i + 1 records (and
    // by at least an eighth, see Growth.h).
    void Set(int index, const T& record) {
        if (index < 0) return;
        size_t need = static_cast<size_t>(index) + 1;
        if (need > items_.capacity()) items_.reserve(GrownCapacity(items_.capacity(), need, grow_));
        if (need > items_.size()) items_.resize(need, T{});
        items_[index] = record;
    }

    void Clear() {
        items_.clear();
        items_.shrink_to_fit();
    }

    T* begin() { return items_.data(); }
    T* end() { return items_.data() + items_.size(); }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + items_.size(); }

private:
    std::vector<T> items_;
    size_t grow_;
};
