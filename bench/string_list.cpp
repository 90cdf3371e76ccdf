// Interning the folder of every result row, as a large search does (rows arrive folder by
// folder), through StringList::FindOrAppend against the plain search from the newest
// string back that the list made before it had an index.
//   bench_string_list.exe [FOLDERS] [ROWS_PER_FOLDER]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "base/StringList.h"

namespace {

double Seconds() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// The naive list: every string in order, searched newest first.
struct PlainList {
    std::vector<std::wstring> texts;
    int FindOrAppend(const wchar_t* text) {
        for (int i = static_cast<int>(texts.size()) - 1; i >= 0; --i)
            if (wcscmp(texts[i].c_str(), text) == 0) return i;
        texts.emplace_back(text);
        return static_cast<int>(texts.size()) - 1;
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int folders = argc > 1 ? _wtoi(argv[1]) : 30000;
    const int perFolder = argc > 2 ? _wtoi(argv[2]) : 10;
    std::vector<std::wstring> paths;
    // A walk's folders: deep, sharing long prefixes; each later revisited by a second pass
    // (one row in four comes back to an earlier folder, as subfolder passes do).
    for (int i = 0; i < folders; ++i)
        paths.push_back(L"C:\\Users\\someone\\Documents\\Projects\\tree\\level" + std::to_wstring(i % 97) + L"\\folder " +
                        std::to_wstring(i));
    std::vector<int> order;
    for (int i = 0; i < folders; ++i)
        for (int k = 0; k < perFolder; ++k) order.push_back(k % 4 == 3 && i > 10 ? i - 10 : i);

    StringList list(8192, 256);
    double a = Seconds();
    long long sumOurs = 0;
    for (int i : order) sumOurs += list.FindOrAppend(paths[i].c_str());
    double ours = Seconds() - a;

    PlainList plain;
    a = Seconds();
    long long sumPlain = 0;
    for (int i : order) sumPlain += plain.FindOrAppend(paths[i].c_str());
    double naive = Seconds() - a;

    std::printf("%d folders, %zu rows: FindOrAppend %.3f s, plain newest-first search %.3f s, speed-up %.1fx%s\n",
                folders, order.size(), ours, naive, naive / ours, sumOurs == sumPlain ? "" : "  RESULTS DIFFER");
    return sumOurs == sumPlain ? 0 : 1;
}
