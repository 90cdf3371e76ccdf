/*
 * Packs listing entries into one byte buffer: each entry is a Header followed by its long name and
 * then its short name, as UTF-16 with no terminators. Add appends an entry and returns its byte
 * offset as the reference. Get copies an entry back into a DirEntry, rebuilding the 64-bit times
 * and zero-filling the name arrays. Clear on either store empties it, freeing the buffer only when
 * it has grown past kKeptCapacity.
 */
#include "engine/HeldListing.h"

#include <cstring>
#include <cwchar>

namespace {

// What a held entry keeps besides its two names, which follow it.
struct Header {
    uint32_t Attributes;
    uint32_t SizeHigh;
    uint32_t SizeLow;
    uint32_t Reserved0;
    uint32_t Reserved1;
    uint16_t NameLength;
    uint16_t ShortNameLength;
    FILETIME Creation;
    FILETIME LastAccess;
    FILETIME LastWrite;
};

// One MiB: a larger buffer is released on Clear, while a smaller one keeps its capacity for the
// next folder.
constexpr size_t kKeptCapacity = size_t{1} << 20;

uint64_t Time(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

}  // namespace

void HeldEntries::Clear() {
    // clear() alone keeps the capacity, so swapping with an empty vector is what gives the memory
    // back.
    if (bytes_.capacity() > kKeptCapacity) std::vector<uint8_t>().swap(bytes_);
    bytes_.clear();
}

uint32_t HeldEntries::Add(const WIN32_FIND_DATAW& data) {
    Header h;
    h.Attributes = data.dwFileAttributes;
    h.SizeHigh = data.nFileSizeHigh;
    h.SizeLow = data.nFileSizeLow;
    h.Reserved0 = data.dwReserved0;
    h.Reserved1 = data.dwReserved1;
    // Capping the scan at kPathCapacity - 1 keeps the length within the Name array in Get, which
    // also leaves room for its terminator.
    h.NameLength = static_cast<uint16_t>(wcsnlen(data.cFileName, kPathCapacity - 1));
    h.ShortNameLength = static_cast<uint16_t>(wcsnlen(data.cAlternateFileName, 13));
    h.Creation = data.ftCreationTime;
    h.LastAccess = data.ftLastAccessTime;
    h.LastWrite = data.ftLastWriteTime;
    // The reference is an offset rather than a pointer, so it stays valid when later Adds
    // reallocate the buffer.
    const uint32_t ref = static_cast<uint32_t>(bytes_.size());
    const size_t nameBytes = h.NameLength * sizeof(wchar_t);
    const size_t shortBytes = h.ShortNameLength * sizeof(wchar_t);
    bytes_.resize(ref + sizeof h + nameBytes + shortBytes);
    // Taken only after resize, which may move the buffer.
    uint8_t* at = bytes_.data() + ref;
    std::memcpy(at, &h, sizeof h);
    std::memcpy(at + sizeof h, data.cFileName, nameBytes);
    std::memcpy(at + sizeof h + nameBytes, data.cAlternateFileName, shortBytes);
    return ref;
}

void HeldEntries::Get(uint32_t ref, DirEntry& entry) const {
    const uint8_t* at = bytes_.data() + ref;
    Header h;
    // With a 48-byte header and 2-byte name units, an entry can start at an offset that is not
    // 4-aligned, so the header is copied out rather than read in place.
    std::memcpy(&h, at, sizeof h);
    entry.Attributes = h.Attributes;
    entry.CreationTime = Time(h.Creation);
    entry.LastAccessTime = Time(h.LastAccess);
    entry.LastWriteTime = Time(h.LastWrite);
    entry.SizeHigh = h.SizeHigh;
    entry.SizeLow = h.SizeLow;
    entry.Reserved0 = h.Reserved0;
    entry.Reserved1 = h.Reserved1;
    const size_t nameBytes = h.NameLength * sizeof(wchar_t);
    std::memcpy(entry.Name, at + sizeof h, nameBytes);
    // Zero-fills the rest of Name, so the name is terminated and nothing from an earlier entry
    // remains.
    wmemset(entry.Name + h.NameLength, 0, kPathCapacity - h.NameLength);
    std::memcpy(entry.ShortName, at + sizeof h + nameBytes, h.ShortNameLength * sizeof(wchar_t));
    wmemset(entry.ShortName + h.ShortNameLength, 0, 14 - h.ShortNameLength);
}

void HeldPass::Clear() {
    if (Items.capacity() * sizeof(Item) > kKeptCapacity) std::vector<Item>().swap(Items);
    Items.clear();
    Counted = 0;
}
