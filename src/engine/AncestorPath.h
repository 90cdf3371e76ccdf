#pragma once
// The folders on the walk's current path, so that a folder that leads back to one of
// them (a link or a mount of an ancestor) is not entered again.
#include <cstdint>
#include <vector>

#include "engine/EngineTypes.h"

// What tells two folders apart is the volume's serial number and the file index. The two
// are read apart: the index costs one open, while the serial number costs a round trip
// to the mount manager under Wine, so it is read only where two indexes agree.
// Both open the folder by its "\\?\" form, following links, and are false when it cannot
// be opened; the index also when the file system gives no usable one.
bool ReadFolderIndex(const wchar_t* folder, uint64_t& index);
bool ReadFolderVolume(const wchar_t* folder, uint32_t& volume);

class AncestorPath {
public:
    using IndexReader = bool (*)(const wchar_t* folder, uint64_t& index);
    using VolumeReader = bool (*)(const wchar_t* folder, uint32_t& volume);
    explicit AncestorPath(IndexReader index = ReadFolderIndex, VolumeReader volume = ReadFolderVolume)
        : readIndex_(index), readVolume_(volume) {}

    // Makes a base folder the whole path.
    void StartBase(const wchar_t* folder);
    // Makes folder, reached through entry from the folder at depth, the one at depth + 1;
    // true when it is one of the folders at depth 0 … depth already, and so must not be
    // entered. The path text must stay unchanged while the folder is on the walk's path.
    bool Step(int depth, const wchar_t* folder, const DirEntry& entry);

private:
    enum class State { Unread, Known, Unavailable };
    struct Node {
        const wchar_t* Folder;
        const wchar_t* Name;  // the last element of Folder
        State IndexState;
        State VolumeState;
        uint64_t Index;
        uint32_t Volume;
    };
    bool KnowIndex(Node& node);
    bool KnowVolume(Node& node);
    bool SameFolder(Node& a, Node& b);

    IndexReader readIndex_;
    VolumeReader readVolume_;
    std::vector<Node> nodes_;
};
