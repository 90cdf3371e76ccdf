// Times each part of the per-file owner and entry-modified-time lookups on the files
// of a tree, so that a faster path targets the real cost:
//   bench_lookups.exe FOLDER [MAXFILES]
// Prints microseconds per file for each way of fetching the details.
#include <windows.h>
#include <aclapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileDetails.h"

namespace {

// Gathers the paths of files and of folders alike. Every entry of one folder is appended before
// any subfolder is entered, so each folder's entries sit together in out. Appending stops at max,
// and recursion stops once out is full.
void Collect(const std::wstring& folder, std::vector<std::wstring>& out, size_t max) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> subfolders;
    do {
        if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
        std::wstring path = folder + L"\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) subfolders.push_back(path);
        // Folders are timed as well. Lookups that open without FILE_FLAG_BACKUP_SEMANTICS fail on
        // them and add 0.
        if (out.size() < max) out.push_back(path);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const std::wstring& sub : subfolders) {
        if (out.size() >= max) break;
        Collect(sub, out, max);
    }
}

// Converts performance-counter ticks to microseconds.
double NowUs() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1e6 / static_cast<double>(f.QuadPart);
}

// Elapsed time over all paths divided by their count. Each call's return is added to sink and
// printed, so every result is used. paths must not be empty, because paths[0] is read first; wmain
// returns early on empty.
template <typename Fn>
void Time(const char* label, const std::vector<std::wstring>& paths, Fn fn) {
    fn(paths[0].c_str());  // warm-up: services loaded, owner cached
    unsigned long long sink = 0;
    double a = NowUs();
    for (const std::wstring& p : paths) sink += fn(p.c_str());
    double b = NowUs();
    // For example, 3000 paths in 45000 us prints 15.0 us/file.
    printf("%-58s %8.1f us/file  (check %llu)\n", label, (b - a) / static_cast<double>(paths.size()), sink);
}

// Laid out as the native network-open information that NtQueryFullAttributesFile fills: six 64-bit
// times and sizes, then the attributes.
struct NetworkOpenInfo {
    LARGE_INTEGER CreationTime, LastAccessTime, LastWriteTime, ChangeTime, AllocationSize, EndOfFile;
    ULONG FileAttributes;
};
// The native counted string: both lengths are in bytes, and Buffer need not end in a terminator.
struct UnicodeString {
    USHORT Length, MaximumLength;
    PWSTR Buffer;
};
// The native object attributes. Length must hold the size of the struct, and RootDirectory, when
// set, makes ObjectName relative to it.
struct ObjectAttributes {
    ULONG Length;
    HANDLE RootDirectory;
    UnicodeString* ObjectName;
    ULONG Attributes;
    PVOID SecurityDescriptor, SecurityQualityOfService;
};
using QueryFullAttributesFn = LONG(WINAPI*)(ObjectAttributes*, NetworkOpenInfo*);
using DosPathToNtFn = BOOLEAN(WINAPI*)(PCWSTR, UnicodeString*, PWSTR*, void*);
using FreeUnicodeFn = void(WINAPI*)(UnicodeString*);

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_lookups FOLDER [MAXFILES]\n");
        return 2;
    }
    // A MAXFILES of 0 or a non-number gives 0, which leaves paths empty and returns 1.
    size_t max = argc > 2 ? static_cast<size_t>(_wtoi(argv[2])) : 3000;
    std::vector<std::wstring> paths;
    Collect(argv[1], paths, max);
    if (paths.empty()) return 1;
    printf("%zu entries\n", paths.size());

    // Each lambda returns a number for the check sum: here the owner string's length, and below
    // the low bit of the time.
    Time("ReadFileOwner", paths, [](const wchar_t* p) { return ReadFileOwner(p).size(); });
    Time("ReadEntryModifiedTime", paths, [](const wchar_t* p) { return ReadEntryModifiedTime(p) & 1; });
    Time("ReadFileOwner + ReadEntryModifiedTime", paths,
         [](const wchar_t* p) { return ReadFileOwner(p).size() + (ReadEntryModifiedTime(p) & 1); });
    // With a fixed 2048-byte buffer, a larger descriptor makes the call fail and add 0.
    Time("GetFileSecurityW(owner) alone", paths, [](const wchar_t* p) {
        alignas(8) BYTE sd[2048];
        DWORD needed = 0;
        return static_cast<unsigned long long>(
            GetFileSecurityW(p, OWNER_SECURITY_INFORMATION, sd, sizeof sd, &needed));
    });
    // Zero access with backup semantics opens folders too, so this times the bare open and close.
    Time("CreateFileW(0 access)+CloseHandle", paths, [](const wchar_t* p) {
        HANDLE h = CreateFileW(p, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 0ull;
        CloseHandle(h);
        return 1ull;
    });
    Time("CreateFileW(READ_CONTROL|READ_ATTR)+CloseHandle", paths, [](const wchar_t* p) {
        HANDLE h = CreateFileW(p, READ_CONTROL | FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 0ull;
        CloseHandle(h);
        return 1ull;
    });
    // One handle serves both the owner and the times, against the two path-based lookups timed
    // above.
    Time("one open: GetKernelObjectSecurity + FileBasicInfo", paths, [](const wchar_t* p) {
        HANDLE h = CreateFileW(p, READ_CONTROL | FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 0ull;
        alignas(8) BYTE sd[2048];
        DWORD needed = 0;
        BOOL ok = GetKernelObjectSecurity(h, OWNER_SECURITY_INFORMATION, sd, sizeof sd, &needed);
        FILE_BASIC_INFO info{};
        BOOL ok2 = GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info);
        CloseHandle(h);
        return static_cast<unsigned long long>(ok + ok2);
    });
    // GetSecurityInfo allocates the descriptor itself. owner points into it, so freeing sd also
    // releases owner.
    Time("one open: GetSecurityInfo + FileBasicInfo", paths, [](const wchar_t* p) {
        HANDLE h = CreateFileW(p, READ_CONTROL | FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 0ull;
        PSID owner = nullptr;
        PSECURITY_DESCRIPTOR sd = nullptr;
        DWORD r = GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                  nullptr, &sd);
        if (sd) LocalFree(sd);
        FILE_BASIC_INFO info{};
        BOOL ok2 = GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info);
        CloseHandle(h);
        return static_cast<unsigned long long>((r == ERROR_SUCCESS) + ok2);
    });

    // The owner query spread over threads: how far the per-file cost parallelises here.
    for (unsigned threads : {2u, 4u}) {
        // Time is taken around thread creation and joining, and divided by all paths. Thread t
        // takes indices t, t + threads and so on; with 4 threads, thread 1 gets 1, 5, 9 and
        // onward.
        double a = NowUs();
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                for (size_t i = t; i < paths.size(); i += threads) {
                    alignas(8) BYTE sd[2048];
                    DWORD needed = 0;
                    GetFileSecurityW(paths[i].c_str(), OWNER_SECURITY_INFORMATION, sd, sizeof sd, &needed);
                }
            });
        for (auto& th : pool) th.join();
        printf("GetFileSecurityW(owner) on %u threads %*s %8.1f us/file\n", threads, 28, "",
               (NowUs() - a) / static_cast<double>(paths.size()));
    }

    // A full path with no wildcard finds just that entry: details fetched through a directory
    // listing instead of a handle.
    Time("FindFirstFileW(path)+FindClose", paths, [](const wchar_t* p) {
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(p, &data);
        if (h == INVALID_HANDLE_VALUE) return 0ull;
        FindClose(h);
        return 1ull;
    });
    Time("FindFirstFileExW(path, basic)+FindClose", paths, [](const wchar_t* p) {
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileExW(p, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
        if (h == INVALID_HANDLE_VALUE) return 0ull;
        FindClose(h);
        return 1ull;
    });
    // The static buffer is shared, which holds only because this lambda runs on one thread. Only
    // the first 64 KiB is read.
    Time("open, one ReadFile, close", paths, [](const wchar_t* p) {
        static char buffer[65536];
        HANDLE h = CreateFileW(p, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 0ull;
        DWORD got = 0;
        ReadFile(h, buffer, sizeof buffer, &got, nullptr);
        CloseHandle(h);
        return static_cast<unsigned long long>(got);
    });
    Time("open GENERIC_READ, close", paths, [](const wchar_t* p) {
        HANDLE h = CreateFileW(p, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 0ull;
        CloseHandle(h);
        return 1ull;
    });
    // Without backup semantics, folder paths fail to open here and add 0.
    Time("open FILE_READ_DATA, close", paths, [](const wchar_t* p) {
        HANDLE h = CreateFileW(p, FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 0ull;
        CloseHandle(h);
        return 1ull;
    });
    // Opening each file relative to a handle of its folder (opened once per folder), as
    // against by its full path.
    {
        using NtCreateFileFn = LONG(WINAPI*)(HANDLE*, ACCESS_MASK, ObjectAttributes*, void*, LARGE_INTEGER*, ULONG,
                                             ULONG, ULONG, ULONG, void*, ULONG);
        using NtCloseFn = LONG(WINAPI*)(HANDLE);
        HMODULE nt = GetModuleHandleW(L"ntdll.dll");
        auto create = reinterpret_cast<NtCreateFileFn>(reinterpret_cast<void*>(GetProcAddress(nt, "NtCreateFile")));
        auto closeNt = reinterpret_cast<NtCloseFn>(reinterpret_cast<void*>(GetProcAddress(nt, "NtClose")));
        std::wstring folder;
        HANDLE dir = INVALID_HANDLE_VALUE;
        size_t opened = 0;
        double a = NowUs();
        for (const std::wstring& p : paths) {
            size_t slash = p.rfind(L'\\');
            // Collect always joins with a backslash, so rfind finds one.
            std::wstring parent = p.substr(0, slash), name = p.substr(slash + 1);
            // Because a folder's entries are contiguous in paths, the folder handle is reopened
            // only when the parent changes.
            if (parent != folder) {
                if (dir != INVALID_HANDLE_VALUE) CloseHandle(dir);
                dir = CreateFileW(parent.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
                folder = parent;
            }
            // Lengths are in bytes, two per character, with no terminator counted; the string
            // still points into name.
            UnicodeString us{static_cast<USHORT>(name.size() * 2), static_cast<USHORT>(name.size() * 2),
                             const_cast<PWSTR>(name.c_str())};
            // RootDirectory is the folder handle, so only the bare name is resolved; 0x40 is the
            // case-insensitive flag also used below.
            ObjectAttributes attr{sizeof(ObjectAttributes), dir, &us, 0x40, nullptr, nullptr};
            HANDLE h = nullptr;
            ULONG_PTR io[2] = {};
            LONG status = create(&h, GENERIC_READ | SYNCHRONIZE, &attr, io, nullptr, 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 1 /* FILE_OPEN */, 0x20 | 0x40 /* synchronous, non-directory */, nullptr, 0);
            // A failed open is left out of opened but still counts in the per-file divisor.
            if (status < 0) continue;
            static char buffer[65536];
            DWORD got = 0;
            // Reads the whole file, stopping at the first zero-byte or failed read.
            while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            }
            // The handle came from NtCreateFile and is closed with NtClose.
            closeNt(h);
            ++opened;
        }
        if (dir != INVALID_HANDLE_VALUE) CloseHandle(dir);
        // Folders fail here because of the non-directory option, which is why opened can fall
        // short of the number of entries.
        printf("open relative to its folder, read whole, close %*s %8.1f us/file (%zu opened)\n", 12, "",
               (NowUs() - a) / static_cast<double>(paths.size()), opened);
    }
    // Opening and reading each file whole, as the duplicate pass does, on 1, 2 and 4 threads.
    for (unsigned threads : {1u, 2u, 4u}) {
        double a = NowUs();
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                // thread_local gives each thread its own buffer, so concurrent reads never write
                // into one shared array.
                static thread_local char buffer[65536];
                for (size_t i = t; i < paths.size(); i += threads) {
                    HANDLE h = CreateFileW(paths[i].c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
                    if (h == INVALID_HANDLE_VALUE) continue;
                    DWORD got = 0;
                    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) {
                    }
                    CloseHandle(h);
                }
            });
        for (auto& th : pool) th.join();
        printf("open, read whole, close on %u threads %*s %8.1f us/file\n", threads, 26, "",
               (NowUs() - a) / static_cast<double>(paths.size()));
    }

    // Each of these is looked up at run time and is null if the export is absent. The block at the
    // end runs only when all three are found.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto queryFull = reinterpret_cast<QueryFullAttributesFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryFullAttributesFile")));
    auto toNt = reinterpret_cast<DosPathToNtFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlDosPathNameToNtPathName_U")));
    auto freeUs = reinterpret_cast<FreeUnicodeFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlFreeUnicodeString")));
    // Converts the path to native form in an allocated string and queries it without opening a
    // handle, then frees the string. Returns false when the conversion fails or the status is
    // negative.
    auto fullAttributes = [&](const wchar_t* p, NetworkOpenInfo& info) {
        UnicodeString name{};
        if (!toNt(p, &name, nullptr, nullptr)) return false;
        ObjectAttributes attr{sizeof(ObjectAttributes), nullptr, &name, 0x40 /* case-insensitive */, nullptr,
                              nullptr};
        LONG status = queryFull(&attr, &info);
        freeUs(&name);
        return status >= 0;
    };
    if (queryFull && toNt && freeUs) {
        Time("NtQueryFullAttributesFile (no handle)", paths, [&](const wchar_t* p) {
            NetworkOpenInfo info{};
            return static_cast<unsigned long long>(fullAttributes(p, info));
        });
        size_t same = 0, differ = 0;
        for (const std::wstring& p : paths) {
            NetworkOpenInfo info{};
            // A failed query gives 0, which counts as the same only when ReadEntryModifiedTime
            // also returns 0 for that path.
            uint64_t viaFull = fullAttributes(p.c_str(), info) ? info.ChangeTime.QuadPart : 0;
            (viaFull == ReadEntryModifiedTime(p.c_str()) ? same : differ)++;
        }
        printf("change time NtQueryFullAttributesFile vs handle: %zu same, %zu differ\n", same, differ);
    }
    return 0;
}
