#include "settings/IniFile.h"

#include <windows.h>

#include <algorithm>

#include "base/Handles.h"
#include "settings/SaveBeside.h"

namespace {

// The profile service trims these around names and values; 0x1A is the old end-of-file
// mark that editors of the DOS era left behind, and zeros pad files that a tool sized
// before writing.
bool IsProfileSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f' || c == 0x1A || c == 0;
}

std::wstring_view Trim(std::wstring_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsProfileSpace(s[b])) ++b;
    while (e > b && IsProfileSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

}  // namespace

std::wstring FoldName(std::wstring_view name) {
    std::wstring folded(name);
    bool ascii = true;
    for (wchar_t& c : folded) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
        else if (c >= 0x80) ascii = false;
    }
    if (!ascii && !folded.empty()) CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    return folded;
}

void IniDocument::Clear() {
    sections_.clear();
    sectionIndex_.clear();
    headless_ = false;
}

IniDocument::Section* IniDocument::SectionFor(std::wstring_view name, bool create) {
    std::wstring folded = FoldName(name);
    auto it = sectionIndex_.find(folded);
    if (it != sectionIndex_.end()) return &sections_[it->second];
    if (!create) return nullptr;
    sections_.push_back(Section{std::wstring(name), {}, {}});
    sectionIndex_.emplace(std::move(folded), sections_.size() - 1);
    return &sections_.back();
}

const IniDocument::Section* IniDocument::FindSection(std::wstring_view name) const {
    auto it = sectionIndex_.find(FoldName(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

void IniDocument::AddLine(Section* section, std::wstring_view line) {
    Entry entry;
    size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos) {
        entry.Key = line;
        entry.HasValue = false;
    } else {
        entry.Key = Trim(line.substr(0, eq));
        entry.Value = Trim(line.substr(eq + 1));
    }
    // The first of several equal keys is the one every lookup finds.
    section->Index.emplace(FoldName(entry.Key), section->Entries.size());
    section->Entries.push_back(std::move(entry));
}

void IniDocument::Parse(std::wstring_view text) {
    Clear();
    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        // CR LF, LF and a lone CR all end a line; the empty line between CR and LF is
        // skipped like any other.
        size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring_view::npos) end = text.size();
        std::wstring_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty()) continue;
        if (line[0] == L'[') {
            size_t close = line.rfind(L']');
            if (close != std::wstring_view::npos) {
                // Every occurrence becomes a section of its own; lookups find the first.
                std::wstring_view name = line.substr(1, close - 1);
                sections_.push_back(Section{std::wstring(name), {}, {}});
                sectionIndex_.emplace(FoldName(name), sections_.size() - 1);
                current = &sections_.back();
                continue;
            }
            // A "[" line without "]" is read as a key, as the profile service does.
        }
        if (!current) {
            // Keys before the first section header belong to a section without a name.
            sections_.push_back(Section{});
            sectionIndex_.emplace(std::wstring(), sections_.size() - 1);
            current = &sections_.back();
            headless_ = true;
        }
        AddLine(current, line);
    }
}

void IniDocument::ParseBytes(const uint8_t* bytes, size_t size) {
    std::wstring text = DecodeTextBytes(bytes, size);
    Parse(text);
}

const std::wstring* IniDocument::Find(std::wstring_view section, std::wstring_view key) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    auto it = s->Index.find(FoldName(key));
    if (it == s->Index.end()) return nullptr;
    const Entry& e = s->Entries[it->second];
    return e.HasValue ? &e.Value : nullptr;
}

void IniDocument::Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    Section* s = SectionFor(section, true);
    std::wstring folded = FoldName(key);
    auto it = s->Index.find(folded);
    if (it != s->Index.end()) {
        s->Entries[it->second].Value = value;
        s->Entries[it->second].HasValue = true;
        return;
    }
    s->Index.emplace(std::move(folded), s->Entries.size());
    s->Entries.push_back(Entry{std::wstring(key), std::wstring(value), true});
}

void IniDocument::Remove(std::wstring_view section, std::wstring_view key) {
    Section* s = SectionFor(section, false);
    if (!s) return;
    auto it = s->Index.find(FoldName(key));
    if (it == s->Index.end()) return;
    s->Entries.erase(s->Entries.begin() + static_cast<ptrdiff_t>(it->second));
    s->Index.clear();
    for (size_t i = 0; i < s->Entries.size(); ++i) s->Index.emplace(FoldName(s->Entries[i].Key), i);
}

std::wstring IniDocument::Serialize() const {
    size_t total = 0;
    for (const Section& s : sections_) {
        total += s.Name.size() + 4;
        for (const Entry& e : s.Entries) total += e.Key.size() + e.Value.size() + 3;
    }
    std::wstring out;
    out.reserve(total);
    for (size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        // Keys read before any header go back out before the first header.
        if (!(i == 0 && headless_)) {
            out += L'[';
            out += s.Name;
            out += L"]\r\n";
        }
        for (const Entry& e : s.Entries) {
            out += e.Key;
            if (e.HasValue) {
                out += L'=';
                out += e.Value;
            }
            out += L"\r\n";
        }
    }
    return out;
}

void CopyProfileValue(const std::wstring& value, wchar_t* buffer, int capacity) {
    if (capacity <= 0) return;
    const wchar_t* begin = value.data();
    size_t length = value.size();
    // One enclosing pair of double quotes is dropped. Apostrophes are left alone: the
    // writer never adds them, so a text that really begins and ends with one reads back
    // unchanged.
    if (length >= 2 && begin[0] == L'"' && begin[length - 1] == L'"') {
        ++begin;
        length -= 2;
    }
    size_t n = std::min(length, static_cast<size_t>(capacity - 1));
    std::copy(begin, begin + n, buffer);
    buffer[n] = L'\0';
}

std::wstring DecodeTextBytes(const uint8_t* bytes, size_t size) {
    std::wstring text;
    auto utf16 = [&](size_t offset, bool bigEndian) {
        size_t units = (size - offset) / 2;  // an odd last byte is dropped
        text.resize(units);
        for (size_t i = 0; i < units; ++i) {
            uint8_t a = bytes[offset + 2 * i], b = bytes[offset + 2 * i + 1];
            text[i] = static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
        }
    };
    auto codePage = [&](UINT cp, size_t offset) {
        const char* src = reinterpret_cast<const char*>(bytes + offset);
        int n = static_cast<int>(std::min<size_t>(size - offset, 0x7FFFFFFF));
        int needed = n ? MultiByteToWideChar(cp, 0, src, n, nullptr, 0) : 0;
        text.resize(static_cast<size_t>(needed));
        if (needed) MultiByteToWideChar(cp, 0, src, n, text.data(), needed);
    };
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        utf16(2, false);
    } else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        utf16(2, true);
    } else if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        codePage(CP_UTF8, 3);
    } else {
        // UTF-16 without a mark holds a zero in the high byte of nearly every character of
        // an INI file's ASCII names: on the odd bytes when little-endian, the even ones when
        // big-endian. A stray zero or two in ANSI or UTF-8 text must not turn the whole file
        // into UTF-16, so one side has to be zero in most pairs and the other side not.
        const size_t probe = std::min<size_t>(size, 65536), pairs = probe / 2;
        size_t evenZeros = 0, oddZeros = 0;
        for (size_t i = 0; i < pairs * 2; ++i) {
            if (bytes[i] == 0) ((i & 1) ? oddZeros : evenZeros)++;
        }
        const bool littleEndian = oddZeros * 2 > pairs && evenZeros * 2 <= pairs;
        const bool bigEndian = evenZeros * 2 > pairs && oddZeros * 2 <= pairs;
        if (littleEndian || bigEndian) utf16(0, bigEndian);
        else codePage(CP_ACP, 0);
    }
    return text;
}

bool ReadWholeFile(const wchar_t* path, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    std::wstring full = ExtendedPath(FullPathOf(path), 1);
    FileHandle file{CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)};
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return false;
    size_t want = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(size.QuadPart), maxBytes));
    bytes.resize(want);
    size_t done = 0;
    while (done < want) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(want - done, 1u << 24)), got = 0;
        if (!ReadFile(file.get(), bytes.data() + done, chunk, &got, nullptr) || got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return true;
}

bool ReplaceFileContents(const wchar_t* path, const void* bytes, size_t size) {
    const std::wstring target = FullPathBeside(path);
    RemoveStaleBeside(target);  // what killed saves left behind
    std::wstring temp;
    FileHandle file = CreateFileBeside(target, 0, temp);
    if (!file) return false;

    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    bool ok = true;
    size_t done = 0;
    while (ok && done < size) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 24)), wrote = 0;
        ok = WriteFile(file.get(), p + done, chunk, &wrote, nullptr) && wrote == chunk;
        done += wrote;
    }
    if (ok) ok = FlushFileBuffers(file.get()) != 0;
    const DWORD error = ok ? 0 : GetLastError();
    file.reset();  // closed before the move, which needs the file free
    if (ok) return MoveBesideOver(temp, target);
    DeleteFileW(temp.c_str());
    SetLastError(error);
    return false;
}

std::string Utf16FileBytes(std::wstring_view text) {
    std::string out;
    out.resize(2 + text.size() * 2);
    out[0] = static_cast<char>(0xFF);
    out[1] = static_cast<char>(0xFE);
    char* p = out.data() + 2;
    for (wchar_t c : text) {
        *p++ = static_cast<char>(c & 0xFF);
        *p++ = static_cast<char>((c >> 8) & 0xFF);
    }
    return out;
}
