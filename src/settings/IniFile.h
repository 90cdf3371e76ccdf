#pragma once
// INI text held in memory: read from a file once, looked up and edited with the profile
// rules, written back in one step.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniDocument {
public:
    // Parses text that is already UTF-16; lines end with CR LF, LF or CR.
    void Parse(std::wstring_view text);
    // Decodes file bytes (UTF-16 with a byte-order mark, or without one when most of its
    // high bytes are zero; UTF-8 with a mark; else the ANSI code page) and parses them.
    void ParseBytes(const uint8_t* bytes, size_t size);
    void Clear();

    // The trimmed raw value of the first matching key of the first matching section, or
    // nullptr when there is none (a key line without "=" has no value).
    const std::wstring* Find(std::wstring_view section, std::wstring_view key) const;
    // Sets a key: replaces the value of an existing key or appends it to its section; a
    // missing section is appended at the end.
    void Set(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    void Remove(std::wstring_view section, std::wstring_view key);

    struct Entry {
        std::wstring Key;
        std::wstring Value;
        bool HasValue = true;
    };
    struct Section {
        std::wstring Name;
        std::vector<Entry> Entries;
        std::unordered_map<std::wstring, size_t> Index;  // folded key -> first entry
    };
    const std::vector<Section>& Sections() const { return sections_; }
    const Section* FindSection(std::wstring_view name) const;

    // The whole document as text: "[name]" lines and "key=value" lines, CR LF endings.
    std::wstring Serialize() const;

private:
    Section* SectionFor(std::wstring_view name, bool create);
    void AddLine(Section* section, std::wstring_view line);

    std::vector<Section> sections_;
    std::unordered_map<std::wstring, size_t> sectionIndex_;  // folded name -> first section
    bool headless_ = false;  // section 0 holds keys that stood before any header
};

// Key and section names compare ignoring case: the folded form used for lookups.
std::wstring FoldName(std::wstring_view name);

// The value as GetPrivateProfileString hands it out: one enclosing pair of double quotes
// removed, cut to capacity - 1 characters and NUL-terminated.
void CopyProfileValue(const std::wstring& value, wchar_t* buffer, int capacity);

// Bytes of a file decoded to UTF-16 (see IniDocument::ParseBytes).
std::wstring DecodeTextBytes(const uint8_t* bytes, size_t size);

// Reads at most maxBytes of a file. False when it cannot be opened.
bool ReadWholeFile(const wchar_t* path, std::string& bytes, size_t maxBytes);
// Replaces the file with the given bytes in one step: the bytes go to a temporary file
// beside it, which then takes the old file's place. On failure the old file is intact
// and the last error is kept.
bool ReplaceFileContents(const wchar_t* path, const void* bytes, size_t size);
// Text as UTF-16 little-endian with a byte-order mark.
std::string Utf16FileBytes(std::wstring_view text);
