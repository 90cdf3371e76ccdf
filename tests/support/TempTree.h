#pragma once
// A fresh temporary folder per test, filled from a compact description.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct TreeItem {
    std::wstring path;         // relative; a trailing "\" makes a folder
    std::string content;       // bytes of a file
    DWORD attributes = 0;      // extra attributes to set (hidden, system, read-only)
    int64_t modifiedUtc = 0;   // FILETIME value; 0 leaves the time as created
};

class TempTree {
public:
    explicit TempTree(const std::vector<TreeItem>& items = {});
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::wstring& Root() const { return root_; }  // no trailing backslash
    std::wstring Path(const std::wstring& relative) const;
    void Add(const TreeItem& item);
    void Write(const std::wstring& relative, const std::string& bytes);
    std::string Read(const std::wstring& relative) const;

private:
    std::wstring root_;
};

// Reads a whole file; empty when it cannot be opened.
std::string ReadFileBytes(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
// UTF-16 text as little-endian bytes, for comparing report files.
std::string Utf16Bytes(const std::wstring& text, bool withBom = false);
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& text);
// Exact or printable dump of bytes, for failure messages.
std::string Printable(const std::string& bytes);

}  // namespace testsupport
