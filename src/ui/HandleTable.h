#pragma once
// A table from window handles to the objects bound to them. Pairs stay where they were
// added; removing one empties it for reuse, so the table never shrinks under a lookup
// that is walking it.
#include <windows.h>

#include <vector>

template <typename Object>
class HandleTable {
public:
    void Add(Object* object, HWND handle) {
        for (Pair& pair : pairs_) {
            if (!pair.object) {
                pair = Pair{object, handle};
                return;
            }
        }
        if (pairs_.size() == pairs_.capacity()) pairs_.reserve(pairs_.size() + kGrowStep);
        pairs_.push_back(Pair{object, handle});
    }
    void Remove(const Object* object) {
        for (Pair& pair : pairs_) {
            if (pair.object == object) pair = Pair{};
        }
    }
    Object* Find(HWND handle) const {
        if (!handle) return nullptr;
        for (const Pair& pair : pairs_) {
            if (pair.object && pair.handle == handle) return pair.object;
        }
        return nullptr;
    }
    size_t Size() const { return pairs_.size(); }

private:
    static constexpr size_t kGrowStep = 16;
    struct Pair {
        Object* object = nullptr;
        HWND handle = nullptr;
    };
    std::vector<Pair> pairs_;
};
