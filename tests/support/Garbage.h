#pragma once
// Bytes no reader expects, the same for the same seed so that a failure can be repeated.
#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

inline std::string Garbage(size_t n, uint32_t seed) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        s += static_cast<char>(seed >> 24);
    }
    return s;
}

}  // namespace testsupport
