// Baseline for the engine walk: the plainest recursive FindFirstFileW/FindNextFileW walk
// over the same tree, counting files. Prints "files=N ms=T". With a second argument
// "owner" it also reads each file's owner descriptor with GetFileSecurityW: the one
// per-file query an export with the default columns cannot do without.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

uint64_t gFiles = 0;
bool gOwner = false;

void Walk(const std::wstring& folder) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (wcscmp(fd.cFileName, L".") == 0 || wcscmp(fd.cFileName, L"..") == 0) continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            Walk(folder + L"\\" + fd.cFileName);
        } else {
            ++gFiles;
            if (gOwner) {
                alignas(8) BYTE descriptor[2048];
                DWORD needed = 0;
                GetFileSecurityW((folder + L"\\" + fd.cFileName).c_str(), OWNER_SECURITY_INFORMATION, descriptor,
                                 sizeof descriptor, &needed);
            }
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fwprintf(stderr, L"usage: walk_bare FOLDER\n");
        return 2;
    }
    gOwner = argc > 2 && wcscmp(argv[2], L"owner") == 0;
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    Walk(argv[1]);
    QueryPerformanceCounter(&b);
    printf("files=%llu ms=%.1f\n", static_cast<unsigned long long>(gFiles), (b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart);
    return 0;
}
