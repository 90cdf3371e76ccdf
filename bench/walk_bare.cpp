// Baseline for the engine walk: the plainest recursive FindFirstFileW/FindNextFileW walk
// over the same tree, counting files. Prints "files=N ms=T". With a second argument
// "owner" it also reads each file's owner descriptor with GetFileSecurityW: the one
// per-file query an export with the default columns cannot do without.
#include <windows.h>

#include <cstdio>
#include <string>

#include "BenchSupport.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: walk_bare FOLDER\n");
        return 2;
    }
    const bool owner = argc > 2 && wcscmp(argv[2], L"owner") == 0;
    const double start = bench::NowMs();
    const uint64_t files = bench::BareWalk(argv[1], [owner](const std::wstring& folder, const WIN32_FIND_DATAW& fd) {
        if (!owner) return;
        alignas(8) BYTE descriptor[2048];
        DWORD needed = 0;
        GetFileSecurityW((folder + L"\\" + fd.cFileName).c_str(), OWNER_SECURITY_INFORMATION, descriptor,
                         sizeof descriptor, &needed);
    });
    printf("files=%llu ms=%.1f\n", static_cast<unsigned long long>(files), bench::NowMs() - start);
    return 0;
}
