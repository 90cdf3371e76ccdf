#pragma once
// Reading a found file's content, and telling whether two found entries are one file.
#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/Handles.h"
#include "engine/EngineTypes.h"

// A found file opened to read its content: by the "\\?\" form of its path, only when
// it is a disk file, and never read past the size its listing reported.
class FoundFile {
public:
    // path as the walk built it; an empty one, or one of 260 characters or more, does
    // not open. share: the sharing of the open (read and write unless said otherwise).
    explicit FoundFile(const wchar_t* path, uint64_t listedSize = kSizeUnknown,
                       DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE);
    ~FoundFile();
    FoundFile(const FoundFile&) = delete;
    FoundFile& operator=(const FoundFile&) = delete;

    bool IsOpen() const { return static_cast<bool>(handle_); }
    HANDLE Handle() const { return handle_.get(); }
    // The bytes that may be read: the listed size, or the open file's size.
    uint64_t Size() const { return size_; }
    uint64_t Position() const { return position_; }
    // Up to count bytes from the position on, never past Size(): the number read (0 at
    // the end), or -1 when the read failed.
    long Read(void* out, DWORD count);
    bool Seek(uint64_t offset);
    void Close();

private:
    FileHandle handle_;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};

// NtQueryInformationFile on an open file: the status it returns (negative for a failure;
// STATUS_NOT_IMPLEMENTED where the system lacks the call).
long QueryFileInformation(HANDLE file, void* buffer, unsigned long size, int infoClass);

// The file index (unique on its volume) of an open file; 0 when the system does not say.
uint64_t FileIndexOf(HANDLE file);
// The same for a path, opened without access rights (folders too); 0 when it cannot be.
uint64_t FileIndexOf(const wchar_t* path);
// The serial number of the volume that holds the path; false when it cannot be read.
bool VolumeSerialOf(const wchar_t* path, uint32_t& serial);
// The file index of every entry of a folder, by name, from one listing of the folder
// (the index of a link's entry may be the link's own). Nothing when it cannot be listed.
void ListFileIndexes(const wchar_t* folder, std::unordered_map<std::wstring, uint64_t>& indexes);
