#include "engine/AncestorPath.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "engine/FullPath.h"
#include "settings/Handles.h"

namespace {

constexpr uint32_t kAttrReparsePoint = 0x400;

const wchar_t* LastElement(const wchar_t* path) {
    const wchar_t* last = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') last = p + 1;
    return last;
}

}  // namespace

bool ReadFolderIdentity(const wchar_t* folder, FolderIdentity& identity) {
    const std::wstring path = VerbatimPath(folder);
    if (path.empty()) return false;
    // Backup semantics: the only way to open a folder itself.
    FileHandle h(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h.get(), &info)) return false;
    identity.Volume = info.dwVolumeSerialNumber;
    identity.Index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    // Some network file systems give every file the index 0 (or all ones): such an index
    // would make every folder look like every other.
    return identity.Index != 0 && identity.Index != ~uint64_t{0};
}

void AncestorPath::StartBase(const wchar_t* folder) {
    nodes_.clear();
    nodes_.push_back({folder, LastElement(folder), Node::State::Unread, {}});
}

bool AncestorPath::Identify(Node& node) {
    if (node.Identity == Node::State::Unread)
        node.Identity = reader_(node.Folder, node.Id) ? Node::State::Known : Node::State::Unavailable;
    return node.Identity == Node::State::Known;
}

bool AncestorPath::Step(int depth, const wchar_t* folder, const DirEntry& entry) {
    if (depth < 0) return false;
    nodes_.resize(depth + 2, Node{L"", L"", Node::State::Unavailable, {}});
    Node& child = nodes_[depth + 1];
    child = {folder, LastElement(folder), Node::State::Unread, {}};
    // Opening a folder costs about as much as listing it (under Wine far more), so not
    // every folder is opened. A link, junction or mount point, as the listing reports it,
    // is compared with every folder on the path: every loop that a local volume can make
    // passes through one. A folder that lists as plain can still lead back (a link that a
    // file server follows itself, a mount of the same device under Wine); it is compared
    // only with the folders of its own name. Such a loop passes its first folder unseen,
    // but that folder's subfolders carry the names of the folders already on the path
    // below the repeated one, so the loop is cut there instead of running on to the
    // length limit.
    const bool link = (entry.Attributes & kAttrReparsePoint) != 0;
    for (int i = 0; i <= depth; ++i) {
        Node& node = nodes_[i];
        if (!link && wcscmp(node.Name, child.Name) != 0) continue;
        if (!Identify(child)) return false;
        if (Identify(node) && node.Id == child.Id) return true;
    }
    return false;
}
