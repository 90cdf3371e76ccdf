#pragma once
// What several benchmarks share: one clock, and the plainest walk of a folder tree, the
// baseline the engine's walks are measured against.
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "base/Handles.h"

namespace bench {

// Seconds since an arbitrary start, at the resolution of the performance counter.
inline double Seconds() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}

inline double NowMs() { return Seconds() * 1000.0; }

// A recursive FindFirstFileW/FindNextFileW walk and nothing more: onFile(folder, data)
// for every file, every folder entered except links (reparse points). Returns the
// number of files met.
template <typename OnFile>
uint64_t BareWalk(const std::wstring& folder, OnFile&& onFile) {
    uint64_t files = 0;
    WIN32_FIND_DATAW fd;
    FindHandle h(FindFirstFileW((folder + L"\\*").c_str(), &fd));
    if (!h) return 0;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (wcscmp(fd.cFileName, L".") == 0 || wcscmp(fd.cFileName, L"..") == 0) continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            files += BareWalk(folder + L"\\" + fd.cFileName, onFile);
        } else {
            ++files;
            onFile(folder, fd);
        }
    } while (FindNextFileW(h.get(), &fd));
    return files;
}

inline uint64_t BareWalk(const std::wstring& folder) {
    return BareWalk(folder, [](const std::wstring&, const WIN32_FIND_DATAW&) {});
}

}  // namespace bench
