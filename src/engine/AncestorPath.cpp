#include "engine/AncestorPath.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "base/Handles.h"
#include "engine/FoundFile.h"
#include "engine/FullPath.h"

namespace {

constexpr uint32_t kAttrReparsePoint = 0x400;

const wchar_t* LastElement(const wchar_t* path) {
    const wchar_t* last = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') last = p + 1;
    return last;
}

}  // namespace

namespace {

FileHandle OpenFolder(const wchar_t* folder) {
    const std::wstring path = VerbatimPath(folder);
    if (path.empty()) return {};
    // Backup semantics: the only way to open a folder itself.
    return FileHandle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

}  // namespace

bool ReadFolderIndex(const wchar_t* folder, uint64_t& index) {
    FileHandle h = OpenFolder(folder);
    if (!h) return false;
    index = FileIndexOf(h.get());
    // Some network file systems give every file the index 0 (or all ones): such an index
    // would make every folder look like every other.
    return index != 0 && index != ~uint64_t{0};
}

bool ReadFolderVolume(const wchar_t* folder, uint32_t& volume) {
    FileHandle h = OpenFolder(folder);
    DWORD serial = 0;
    if (!h || !GetVolumeInformationByHandleW(h.get(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return false;
    volume = serial;
    return true;
}

void AncestorPath::StartBase(const wchar_t* folder) {
    nodes_.clear();
    nodes_.push_back({folder, LastElement(folder), State::Unread, State::Unread, 0, 0});
}

bool AncestorPath::KnowIndex(Node& node) {
    if (node.IndexState == State::Unread)
        node.IndexState = readIndex_(node.Folder, node.Index) ? State::Known : State::Unavailable;
    return node.IndexState == State::Known;
}

bool AncestorPath::KnowVolume(Node& node) {
    if (node.VolumeState == State::Unread)
        node.VolumeState = readVolume_(node.Folder, node.Volume) ? State::Known : State::Unavailable;
    return node.VolumeState == State::Known;
}

// Whether both are known to be one folder: same index, then same volume.
bool AncestorPath::SameFolder(Node& a, Node& b) {
    return KnowIndex(a) && KnowIndex(b) && a.Index == b.Index && KnowVolume(a) && KnowVolume(b) &&
           a.Volume == b.Volume;
}

bool AncestorPath::Step(int depth, const wchar_t* folder, const DirEntry& entry) {
    if (depth < 0) return false;
    nodes_.resize(depth + 2, Node{L"", L"", State::Unavailable, State::Unavailable, 0, 0});
    Node& child = nodes_[depth + 1];
    child = {folder, LastElement(folder), State::Unread, State::Unread, 0, 0};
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
        if (!KnowIndex(child)) return false;
        if (SameFolder(child, node)) return true;
    }
    return false;
}
