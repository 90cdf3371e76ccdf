#include "engine/FileDetails.h"

#include "engine/FoundFile.h"
#include "engine/FullPath.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>

#include "base/Handles.h"
#include "engine/SearchEngine.h"

namespace {

bool Unavailable(const wchar_t* path) { return !path || !*path || wcslen(path) >= kPathCapacity; }

// Every query below reaches the entry by the "\\?\" form of its path, which the system
// takes as written: "report.txt." would otherwise be "report.txt", and "aux.txt" a device.

}  // namespace

// --- Cluster size ---

uint32_t DefaultClusterSize(uint64_t volumeBytes, const wchar_t* fileSystem) {
    struct Row {
        uint64_t maxMiB;
        uint32_t fat, fat32, ntfs;
    };
    // FAT volumes of up to 15 MiB get 2,048 rather than 512: small FAT volumes are
    // FAT12, whose usual allocation unit is larger than the FAT16 row below suggests.
    static const Row kTable[] = {
        {15, 2048, 512, 512},        {31, 512, 512, 512},          {63, 1024, 512, 512},
        {127, 2048, 1024, 512},      {255, 4096, 2048, 512},       {511, 8192, 4096, 512},
        {1023, 16384, 4096, 1024},   {2047, 32768, 4096, 2048},    {8191, 65536, 4096, 4096},
        {16383, 65536, 8192, 4096},  {32767, 65536, 16384, 4096},  {UINT64_MAX, 65536, 32768, 4096},
    };
    if (!fileSystem) return 0;
    int column;
    if (_wcsicmp(fileSystem, L"FAT") == 0) column = 0;
    else if (_wcsicmp(fileSystem, L"FAT32") == 0) column = 1;
    else if (_wcsicmp(fileSystem, L"NTFS") == 0) column = 2;
    else return 0;
    uint64_t mib = volumeBytes / 1048576;
    for (const Row& row : kTable) {
        if (mib <= row.maxMiB) return column == 0 ? row.fat : column == 1 ? row.fat32 : row.ntfs;
    }
    return 0;
}

uint32_t DetermineClusterSize(const wchar_t* rootPath) {
    if (!rootPath) return 0;
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    bool haveGeometry = GetDiskFreeSpaceW(rootPath, &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                          &totalClusters) != 0;
    uint32_t cluster = haveGeometry ? sectorsPerCluster * bytesPerSector : 0;
    // Floppy drives are never probed further: the query would spin up the drive.
    wchar_t first = static_cast<wchar_t>(towupper(rootPath[0]));
    if (first == L'A' || first == L'B') return cluster;
    if (cluster != 0) return cluster;

    uint64_t volumeBytes;
    ULARGE_INTEGER freeToCaller, total, totalFree;
    if (GetDiskFreeSpaceExW(rootPath, &freeToCaller, &total, &totalFree)) {
        volumeBytes = total.QuadPart;
    } else if (haveGeometry) {
        volumeBytes = static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector * totalClusters;
    } else {
        return 0;
    }
    wchar_t fileSystem[256] = {};
    if (!GetVolumeInformationW(rootPath, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, 256)) return 0;
    return DefaultClusterSize(volumeBytes, fileSystem);
}

// --- Size on disk ---

uint64_t RoundToCluster(uint64_t size, uint32_t cluster, uint64_t* wasted) {
    uint64_t lost = 0;
    if (cluster != 0 && size % cluster != 0) {
        lost = cluster - size % cluster;
        size += lost;
    }
    if (wasted) *wasted = lost;
    return size;
}

uint64_t SearchEngine::ComputeSizeOnDisk(const DirEntry& entry, const wchar_t* folder, uint64_t* wasted) {
    uint64_t size = entry.Size();
    // For a file that is neither compressed nor sparse (nor a reparse point, which may
    // be deduplicated or offline) the allocated-size query returns the file size itself,
    // so it is skipped: one path lookup per file would make the walk several times slower.
    constexpr uint32_t kMayDifferFromSize = 0x800 | 0x200 | 0x400 | 0x10;  // compressed, sparse, reparse, folder
    wchar_t full[kPathCapacity];
    if ((entry.Attributes & kMayDifferFromSize) && folder && JoinFullPath(folder, entry.Name, full)) {
        // The low half alone cannot tell failure from a size whose low 32 bits are all
        // set: only the error code does, so clear it first.
        DWORD high = 0;
        SetLastError(NO_ERROR);
        DWORD low = GetCompressedFileSizeW(VerbatimPath(full).c_str(), &high);
        if (!(low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)) {
            uint64_t allocated = (static_cast<uint64_t>(high) << 32) | low;
            if (allocated != 0) size = allocated;
        }
    }
    return RoundToCluster(size, ClusterSize, wasted);
}

// --- Services looked up at first use ---

namespace {

using GetFileSecurityWFn = BOOL(WINAPI*)(LPCWSTR, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR, DWORD, LPDWORD);
using GetSecurityDescriptorOwnerFn = BOOL(WINAPI*)(PSECURITY_DESCRIPTOR, PSID*, LPBOOL);
using LookupAccountSidWFn = BOOL(WINAPI*)(LPCWSTR, PSID, LPWSTR, LPDWORD, LPWSTR, LPDWORD, PSID_NAME_USE);
using WNetGetUniversalNameWFn = DWORD(WINAPI*)(LPCWSTR, DWORD, LPVOID, LPDWORD);

constexpr int kFileStreamInformation = 22;

// The security library stays loaded from its first use until the program exits.
struct SecurityServices {
    ModuleHandle module{LoadLibraryW(L"advapi32.dll")};
    GetFileSecurityWFn getFileSecurity = nullptr;
    GetSecurityDescriptorOwnerFn getOwner = nullptr;
    LookupAccountSidWFn lookupAccountSid = nullptr;

    SecurityServices() {
        if (!module) return;
        getFileSecurity = reinterpret_cast<GetFileSecurityWFn>(
            reinterpret_cast<void*>(GetProcAddress(module.get(), "GetFileSecurityW")));
        getOwner = reinterpret_cast<GetSecurityDescriptorOwnerFn>(
            reinterpret_cast<void*>(GetProcAddress(module.get(), "GetSecurityDescriptorOwner")));
        lookupAccountSid = reinterpret_cast<LookupAccountSidWFn>(
            reinterpret_cast<void*>(GetProcAddress(module.get(), "LookupAccountSidW")));
    }
    bool Ready() const { return getFileSecurity && getOwner && lookupAccountSid; }
};

SecurityServices& Security() {
    static SecurityServices services;
    return services;
}

struct NetworkServices {
    ModuleHandle module{LoadLibraryW(L"mpr.dll")};
    WNetGetUniversalNameWFn getUniversalName = nullptr;
    NetworkServices() {
        if (module)
            getUniversalName = reinterpret_cast<WNetGetUniversalNameWFn>(
                reinterpret_cast<void*>(GetProcAddress(module.get(), "WNetGetUniversalNameW")));
    }
};

NetworkServices& Network() {
    static NetworkServices services;
    return services;
}

// --- Owner cache ---

constexpr int kOwnerTextMax = 127;
constexpr size_t kSidMaxBytes = 8 + 4 * 15;  // revision, count, authority, 15 sub-authorities

struct OwnerCacheEntry {
    uint32_t SidLength;
    uint8_t Sid[kSidMaxBytes];
    wchar_t Text[kOwnerTextMax + 1];
};

// Lives for the whole process and is never emptied between runs: the first resolution
// of a SID is reused for every later file.
RecordArray<OwnerCacheEntry>& OwnerCache() {
    static RecordArray<OwnerCacheEntry> cache(32);
    return cache;
}

}  // namespace

// --- Owner ---

int OwnerCacheCount() { return OwnerCache().Count(); }

std::wstring OwnerSystemName(const wchar_t* universalPath) {
    if (!universalPath || universalPath[0] != L'\\' || universalPath[1] != L'\\') return {};
    const wchar_t* end = wcschr(universalPath + 2, L'\\');
    size_t length = end ? static_cast<size_t>(end - universalPath) : wcslen(universalPath);
    if (length > 126) length = 126;
    return std::wstring(universalPath, length);
}

namespace {

// Buffer for the owner part of a security descriptor; a descriptor that needs more
// counts as unavailable.
constexpr DWORD kDescriptorBytes = 2048;

// The owner text of a descriptor read for fullPath: from the cache when its SID was
// resolved before, else resolved (on the system that holds the path) and cached.
std::wstring OwnerOfDescriptor(SecurityServices& security, PSECURITY_DESCRIPTOR descriptor,
                               const wchar_t* fullPath) {
    PSID sid = nullptr;
    BOOL defaulted = FALSE;
    if (!security.getOwner(descriptor, &sid, &defaulted) || !sid) return {};

    const uint8_t* sidBytes = static_cast<const uint8_t*>(sid);
    uint32_t subAuthorities = sidBytes[1];
    if (subAuthorities > 15) return {};
    uint32_t sidLength = 8 + 4 * subAuthorities;

    RecordArray<OwnerCacheEntry>& cache = OwnerCache();
    for (const OwnerCacheEntry& entry : cache) {
        if (entry.SidLength == sidLength && memcmp(entry.Sid, sidBytes, sidLength) == 0) return entry.Text;
    }

    // Resolve on the server that holds the file: a domain account of a share may be
    // unknown to the local system. A path the user wrote in the "\\?\" form names its
    // share or drive after the prefix.
    std::wstring plain = fullPath;
    if (plain.rfind(L"\\\\?\\UNC\\", 0) == 0) plain = L"\\\\" + plain.substr(8);
    else if (plain.rfind(L"\\\\?\\", 0) == 0) plain = plain.substr(4);
    fullPath = plain.c_str();
    std::wstring system;
    if (fullPath[0] == L'\\' && fullPath[1] == L'\\') {
        system = OwnerSystemName(fullPath);
    } else if (WNetGetUniversalNameWFn getUniversal = Network().getUniversalName) {
        alignas(8) uint8_t buffer[2048];
        DWORD size = sizeof buffer;
        if (getUniversal(fullPath, UNIVERSAL_NAME_INFO_LEVEL, buffer, &size) == NO_ERROR) {
            const wchar_t* universal = reinterpret_cast<UNIVERSAL_NAME_INFOW*>(buffer)->lpUniversalName;
            system = OwnerSystemName(universal);
        }
    }

    wchar_t name[kOwnerTextMax] = {};
    wchar_t domain[kOwnerTextMax] = {};
    DWORD nameLength = kOwnerTextMax, domainLength = kOwnerTextMax;
    SID_NAME_USE use;
    if (!security.lookupAccountSid(system.empty() ? nullptr : system.c_str(), sid, name, &nameLength, domain,
                                   &domainLength, &use))
        return {};

    std::wstring text = std::wstring(domain) + L"\\" + name;
    if (text.size() > kOwnerTextMax) text.resize(kOwnerTextMax);
    OwnerCacheEntry entry{};
    entry.SidLength = sidLength;
    memcpy(entry.Sid, sidBytes, sidLength);
    wmemcpy(entry.Text, text.c_str(), text.size());
    cache.Append(entry);
    return text;
}

}  // namespace

std::wstring ReadFileOwner(const wchar_t* fullPath) {
    if (Unavailable(fullPath)) return {};
    SecurityServices& security = Security();
    if (!security.Ready()) return {};
    alignas(8) uint8_t descriptor[kDescriptorBytes];
    DWORD needed = 0;
    if (!security.getFileSecurity(VerbatimPath(fullPath).c_str(), OWNER_SECURITY_INFORMATION, descriptor,
                                  sizeof descriptor, &needed))
        return {};
    return OwnerOfDescriptor(security, descriptor, fullPath);
}

// --- Entry-modified time ---

namespace {

// The path-based attribute query of the native API: attributes, times and size without
// opening a handle, which costs a tenth of an open and close under Wine.
struct NtUnicodeString {
    USHORT Length, MaximumLength;
    PWSTR Buffer;
};
struct NtObjectAttributes {
    ULONG Length;
    HANDLE RootDirectory;
    NtUnicodeString* ObjectName;
    ULONG Attributes;
    PVOID SecurityDescriptor, SecurityQualityOfService;
};
struct NtNetworkOpenInformation {
    LARGE_INTEGER CreationTime, LastAccessTime, LastWriteTime, ChangeTime, AllocationSize, EndOfFile;
    ULONG FileAttributes;
};
constexpr ULONG kObjCaseInsensitive = 0x40;

struct AttributeServices {
    using QueryFullFn = LONG(WINAPI*)(NtObjectAttributes*, NtNetworkOpenInformation*);
    using ToNtPathFn = BOOLEAN(WINAPI*)(PCWSTR, NtUnicodeString*, PWSTR*, void*);
    using FreeStringFn = void(WINAPI*)(NtUnicodeString*);
    QueryFullFn queryFull = nullptr;
    ToNtPathFn toNtPath = nullptr;
    FreeStringFn freeString = nullptr;
    AttributeServices() {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (!ntdll) return;
        queryFull = reinterpret_cast<QueryFullFn>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryFullAttributesFile")));
        toNtPath = reinterpret_cast<ToNtPathFn>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlDosPathNameToNtPathName_U")));
        freeString = reinterpret_cast<FreeStringFn>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlFreeUnicodeString")));
    }
    bool Ready() const { return queryFull && toNtPath && freeString; }
};

AttributeServices& Attributes() {
    static AttributeServices services;
    return services;
}

}  // namespace

bool QueryPathAttributes(const wchar_t* fullPath, PathAttributes& out) {
    AttributeServices& services = Attributes();
    if (Unavailable(fullPath) || !services.Ready()) return false;
    NtUnicodeString name{};
    if (!services.toNtPath(VerbatimPath(fullPath).c_str(), &name, nullptr, nullptr)) return false;
    NtObjectAttributes attributes{sizeof(NtObjectAttributes), nullptr, &name, kObjCaseInsensitive, nullptr, nullptr};
    NtNetworkOpenInformation info{};
    LONG status = services.queryFull(&attributes, &info);
    services.freeString(&name);
    if (status < 0) return false;
    out.Attributes = info.FileAttributes;
    out.CreationTime = static_cast<uint64_t>(info.CreationTime.QuadPart);
    out.LastAccessTime = static_cast<uint64_t>(info.LastAccessTime.QuadPart);
    out.LastWriteTime = static_cast<uint64_t>(info.LastWriteTime.QuadPart);
    out.ChangeTime = static_cast<uint64_t>(info.ChangeTime.QuadPart);
    out.Size = static_cast<uint64_t>(info.EndOfFile.QuadPart);
    return true;
}

namespace {

// The change time from the attribute query. False when that query cannot answer for
// the open below: it failed, or the entry is a reparse point, which the query reports
// itself while the open follows it to its target.
bool QueryChangeTime(const wchar_t* fullPath, uint64_t& changeTime) {
    PathAttributes attributes;
    if (!QueryPathAttributes(fullPath, attributes) || (attributes.Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    changeTime = attributes.ChangeTime;
    return true;
}

}  // namespace

uint64_t ReadEntryModifiedTime(const wchar_t* fullPath) {
    if (Unavailable(fullPath)) return 0;
    uint64_t changeTime = 0;
    if (QueryChangeTime(fullPath, changeTime)) return changeTime;
    // No access rights are needed for the basic information; backup semantics let
    // folders open too.
    FileHandle file(CreateFileW(VerbatimPath(fullPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return 0;
    FILE_BASIC_INFO info{};
    if (!GetFileInformationByHandleEx(file.get(), FileBasicInfo, &info, sizeof info)) return 0;
    return static_cast<uint64_t>(info.ChangeTime.QuadPart);
}

// --- Alternate data streams ---

void ParseStreamChain(const uint8_t* buffer, size_t size, const wchar_t* filePath, StreamList& streams) {
    // Each record: next-entry offset (4), name length in bytes (4), size (8), allocation
    // size (8), then the name. Every field is checked against the buffer: the offsets
    // only ever move forward, so a record chain ends within the buffer at the latest.
    constexpr size_t kHeader = 24;
    static const wchar_t kMainStream[] = L"::$DATA";
    size_t offset = 0;
    while (buffer && offset <= size && size - offset >= kHeader) {
        const uint8_t* record = buffer + offset;
        uint32_t next, nameBytes;
        uint64_t streamSize, allocation;
        memcpy(&next, record, 4);
        memcpy(&nameBytes, record + 4, 4);
        memcpy(&streamSize, record + 8, 8);
        memcpy(&allocation, record + 16, 8);
        if (nameBytes == 0) break;
        // A record cut off by the end of the buffer did not fit: it is not read.
        size_t available = size - offset - kHeader;
        if (nameBytes > available) break;
        size_t units = nameBytes / 2;
        if (units > kPathCapacity - 1) units = kPathCapacity - 1;

        StreamItem item{};
        memcpy(item.Name, record + kHeader, units * 2);
        item.Name[units] = 0;
        if (wcscmp(item.Name, kMainStream) != 0) {
            if (filePath) wcsncpy(item.FilePath, filePath, kPathCapacity - 1);
            item.Size = streamSize;
            item.AllocationSize = allocation;
            streams.Append(item);
        }
        if (next == 0) break;
        offset += next;
    }
}

void ListAlternateStreams(const wchar_t* fullPath, StreamList& streams) {
    if (Unavailable(fullPath)) return;
    // Without backup semantics a folder does not open: folders yield no streams.
    FileHandle file(CreateFileW(VerbatimPath(fullPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (!file) return;
    alignas(8) uint8_t buffer[kStreamBufferSize] = {};
    const long result = QueryFileInformation(file.get(), buffer, sizeof buffer, kFileStreamInformation);
    // Success, or a buffer overflow that still delivered the records that fit. Wine
    // answers STATUS_NOT_IMPLEMENTED here: the file then simply has no streams.
    constexpr long kBufferOverflow = static_cast<long>(0x80000005);
    if (result < 0 && result != kBufferOverflow) return;
    ParseStreamChain(buffer, sizeof buffer, fullPath, streams);
}

std::wstring StreamPath(const StreamItem& item) {
    std::wstring path(item.FilePath, wcsnlen(item.FilePath, kPathCapacity));
    path.append(item.Name, wcsnlen(item.Name, kPathCapacity - 1));
    size_t n = path.size();
    if (n >= 6 && path[n - 6] == L':' && path[n - 5] == L'$') path.resize(n - 6);
    if (path.size() >= kPathCapacity) return {};
    return path;
}
