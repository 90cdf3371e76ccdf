#include "engine/FoundFile.h"

#include <winternl.h>

#include <cwchar>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/FullPath.h"

namespace {

// A found entry is opened by the "\\?\" form of its path: the plain form would drop a
// trailing dot or blank ("report.txt." opens "report.txt") and would send a name such
// as "aux.txt" or "com1.txt" to a device. The 260-character rule stays on the path the
// walk built.
std::wstring OpenablePath(const wchar_t* path) {
    if (!path || !*path || wcsnlen(path, kPathCapacity) >= static_cast<size_t>(kPathCapacity)) return {};
    return VerbatimPath(path);
}

constexpr int kFileInternalInformation = 6;

// An open that needs no access rights (so a file another program holds without sharing
// opens too) and reaches folders as well.
FileHandle OpenForQueries(const wchar_t* path) {
    std::wstring openable = OpenablePath(path);
    if (openable.empty()) return {};
    return FileHandle(CreateFileW(openable.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

}  // namespace

FoundFile::FoundFile(const wchar_t* path, uint64_t listedSize, DWORD share) {
    std::wstring openable = OpenablePath(path);
    if (openable.empty()) return;
    // Opening a Unix FIFO does not wait for a writer under Wine (its server opens Unix
    // files without blocking); reading one would.
    FileHandle file(CreateFileW(openable.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return;
    // Under Wine a Unix character device or FIFO met in the tree ("Z:\dev\zero", a link
    // to one) lists as an ordinary empty file: /dev/zero never ends, a terminal or a FIFO
    // blocks the read. Only disk files are read.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return;
    if (listedSize == kSizeUnknown) {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(file.get(), &size)) return;
        listedSize = static_cast<uint64_t>(size.QuadPart);
    }
    handle_ = std::move(file);
    size_ = listedSize;
}

FoundFile::~FoundFile() { Close(); }

void FoundFile::Close() { handle_.reset(); }

long FoundFile::Read(void* out, DWORD count) {
    if (!IsOpen()) return -1;
    // A file that grew since it was listed is read as it was listed; at the listed end
    // no read is made at all.
    uint64_t left = size_ > position_ ? size_ - position_ : 0;
    if (count > left) count = static_cast<DWORD>(left);
    if (count == 0) return 0;
    DWORD got = 0;
    if (!ReadFile(handle_.get(), out, count, &got, nullptr)) return -1;
    position_ += got;
    return static_cast<long>(got);
}

bool FoundFile::Seek(uint64_t offset) {
    if (!IsOpen()) return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle_.get(), at, nullptr, FILE_BEGIN)) return false;
    position_ = offset;
    return true;
}

long QueryFileInformation(HANDLE file, void* buffer, unsigned long size, int infoClass) {
    using NtQueryInformationFileFn = LONG(WINAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);
    static const NtQueryInformationFileFn query = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll ? reinterpret_cast<NtQueryInformationFileFn>(
                           reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationFile")))
                     : nullptr;
    }();
    constexpr LONG kNotImplemented = static_cast<LONG>(0xC0000002);
    if (!query) return kNotImplemented;
    IO_STATUS_BLOCK status{};
    return query(file, &status, buffer, size, infoClass);
}

uint64_t FileIndexOf(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE) return 0;
    uint64_t index = 0;
    if (QueryFileInformation(file, &index, sizeof index, kFileInternalInformation) < 0) return 0;
    return index;
}

uint64_t FileIndexOf(const wchar_t* path) {
    FileHandle file = OpenForQueries(path);
    return file ? FileIndexOf(file.get()) : 0;
}

void ListFileIndexes(const wchar_t* folder, std::unordered_map<std::wstring, uint64_t>& indexes) {
    std::wstring openable = OpenablePath(folder);
    if (openable.empty()) return;
    FileHandle listing(CreateFileW(openable.c_str(), FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!listing) return;
    alignas(8) static thread_local uint8_t buffer[65536];
    FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(listing.get(), request, buffer, sizeof buffer)) {
        request = FileIdBothDirectoryInfo;
        size_t offset = 0;
        for (;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer + offset);
            indexes[std::wstring(entry->FileName, entry->FileNameLength / sizeof(wchar_t))] =
                static_cast<uint64_t>(entry->FileId.QuadPart);
            if (entry->NextEntryOffset == 0 || offset + entry->NextEntryOffset >= sizeof buffer) break;
            offset += entry->NextEntryOffset;
        }
    }
}

bool VolumeSerialOf(const wchar_t* path, uint32_t& serial) {
    FileHandle file = OpenForQueries(path);
    if (!file) return false;
    DWORD number = 0;
    bool ok = GetVolumeInformationByHandleW(file.get(), nullptr, 0, &number, nullptr, nullptr, nullptr, 0) != 0;
    serial = number;
    return ok;
}
