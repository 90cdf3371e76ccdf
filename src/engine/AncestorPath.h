#pragma once
// The folders on the walk's current path, so that a folder that leads back to one of
// them (a link or a mount of an ancestor) is not entered again.
#include <cstdint>
#include <vector>

#include "engine/EngineTypes.h"

// What tells two folders apart: the volume's serial number and the file index.
struct FolderIdentity {
    uint32_t Volume;
    uint64_t Index;
    bool operator==(const FolderIdentity&) const = default;
};

// Opens the folder (by its "\\?\" form, following links) and reads its identity; false
// when it cannot be opened or the file system gives no usable index.
bool ReadFolderIdentity(const wchar_t* folder, FolderIdentity& identity);

class AncestorPath {
public:
    using IdentityReader = bool (*)(const wchar_t* folder, FolderIdentity& identity);
    explicit AncestorPath(IdentityReader reader = ReadFolderIdentity) : reader_(reader) {}

    // Makes a base folder the whole path.
    void StartBase(const wchar_t* folder);
    // Makes folder, reached through entry from the folder at depth, the one at depth + 1;
    // true when it is one of the folders at depth 0 … depth already, and so must not be
    // entered. The path text must stay unchanged while the folder is on the walk's path.
    bool Step(int depth, const wchar_t* folder, const DirEntry& entry);

private:
    struct Node {
        const wchar_t* Folder;
        const wchar_t* Name;  // the last element of Folder
        enum class State { Unread, Known, Unavailable } Identity;
        FolderIdentity Id;
    };
    bool Identify(Node& node);

    IdentityReader reader_;
    std::vector<Node> nodes_;
};
