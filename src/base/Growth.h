#pragma once
// How the growable containers size a new buffer: whole grow steps, enough for what is
// needed and at least an eighth more than before. Steps alone would copy a large list
// once per step (quadratic in its size); the eighth keeps the copying linear while a
// buffer never holds more than about an eighth, plus one step, beyond what it needs.
#include <cstddef>

inline size_t GrownCapacity(size_t capacity, size_t need, size_t step) {
    size_t target = capacity + capacity / 8;
    if (target < need) target = need;
    return (target + step - 1) / step * step;
}
