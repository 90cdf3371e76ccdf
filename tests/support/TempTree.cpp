/*
 * Gives each test its own folder under the temporary path and fills it from TreeItem records:
 * folders, file bytes, times and attributes. Files are read and written with plain Win32 paths.
 * The folder and everything in it is removed when the TempTree goes out of scope. Free helpers
 * convert between UTF-8, UTF-16 and little-endian UTF-16 bytes, and render bytes readably for
 * failure messages.
 */
#include "TempTree.h"

#include <atomic>

#include "base/Handles.h"

namespace testsupport {
namespace {

// Removes a folder and its contents recursively. It clears attributes first so that read-only
// entries can be deleted, and it removes a reparse-point folder without entering it.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW fd;
    FindHandle find{FindFirstFileW((folder + L"\\*").c_str(), &fd)};
    if (find) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = folder + L"\\" + name;
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(full);
            else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(full.c_str());
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(find.get(), &fd));
        // The search handle is closed before the folder itself is removed.
        find.reset();
    }
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(folder.c_str());
}

// Creates every prefix that ends before a backslash. Existing folders make CreateDirectoryW fail,
// which is harmless. The condition i > 2 skips the drive root: for "C:\t\a\b.txt" it creates
// "C:\t" and "C:\t\a".
void MakeParents(const std::wstring& path) {
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == L'\\' && i > 2) CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    }
}

}  // namespace

TempTree::TempTree(const std::vector<TreeItem>& items) {
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring base = temp;
    if (!base.empty() && base.back() == L'\\') base.pop_back();
    // Tries new names until one can be created, stopping after 1002 attempts.
    for (int attempt = 0;; ++attempt) {
        root_ = base + L"\\bl" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(counter++);
        if (CreateDirectoryW(root_.c_str(), nullptr)) break;
        if (attempt > 1000) break;
    }
    // Items are added in the order given, so a later item can rely on an earlier folder.
    for (const auto& item : items) Add(item);
}

TempTree::~TempTree() { RemoveTree(root_); }

std::wstring TempTree::Path(const std::wstring& relative) const {
    // An empty relative path names the root itself.
    return relative.empty() ? root_ : root_ + L"\\" + relative;
}

void TempTree::Add(const TreeItem& item) {
    std::wstring full = Path(item.path);
    MakeParents(full);
    // A trailing "\" marks a folder. MakeParents has already created it, so CreateDirectoryW is
    // only a second attempt at that point.
    if (!item.path.empty() && item.path.back() == L'\\') {
        full.pop_back();
        CreateDirectoryW(full.c_str(), nullptr);
    } else {
        WriteFileBytes(full, item.content);
    }
    if (item.modifiedUtc) {
        // Backup semantics are needed to open a folder as well as a file. The same value is set as
        // the creation, last-access and last-write time.
        FileHandle file{CreateFileW(full.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
        if (file) {
            FILETIME ft;
            ft.dwLowDateTime = static_cast<DWORD>(item.modifiedUtc);
            ft.dwHighDateTime = static_cast<DWORD>(item.modifiedUtc >> 32);
            SetFileTime(file.get(), &ft, &ft, &ft);
        }
    }
    // The extra attributes are added to those already set. If the current attributes cannot be
    // read, only the item's own attributes are set.
    if (item.attributes) {
        DWORD a = GetFileAttributesW(full.c_str());
        SetFileAttributesW(full.c_str(), (a == INVALID_FILE_ATTRIBUTES ? 0 : a) | item.attributes);
    }
}

// Writes a plain file with no extra attributes and an unchanged time.
void TempTree::Write(const std::wstring& relative, const std::string& bytes) { Add({relative, bytes}); }

std::string TempTree::Read(const std::wstring& relative) const { return ReadFileBytes(Path(relative)); }

std::string ReadFileBytes(const std::wstring& path) {
    FileHandle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr)};
    if (!file) return {};
    std::string out;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(file.get(), buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    return out;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    MakeParents(path);
    // CREATE_ALWAYS truncates an existing file. Empty bytes skip WriteFile and leave an empty
    // file.
    FileHandle file{CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)};
    if (!file) return false;
    DWORD written = 0;
    return bytes.empty() || WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Writes the low byte of each character first: L"A" gives "\x41\x00". The optional byte-order mark
// is FF FE.
std::string Utf16Bytes(const std::wstring& text, bool withBom) {
    std::string out;
    if (withBom) out = "\xFF\xFE";
    for (wchar_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

std::wstring Widen(const std::string& utf8) {
    // Empty input returns at once, without the size query. The conversion that follows asks for
    // the length first and then fills a string of exactly that size.
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Narrow(const std::wstring& text) {
    // Works the same way as Widen, in the opposite direction.
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string Printable(const std::string& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c >= 32 && c < 127 && c != '\\') out.push_back(static_cast<char>(c));
        else { out += "\\x"; out.push_back(hex[c >> 4]); out.push_back(hex[c & 15]); }
    }
    return out;
}

}  // namespace testsupport
