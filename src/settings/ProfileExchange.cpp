#include "settings/ProfileExchange.h"

#include <windows.h>

#include <algorithm>

namespace {

// A settings file is a few kilobytes; anything past this is not ours and is not read.
constexpr size_t kMaxFileBytes = 32u << 20;
// Longest value the writer puts on one line, quotes included.
constexpr size_t kMaxWrittenText = 65534;
constexpr int kMaxByteValueChars = 8191;
constexpr int kMaxWrittenBytes = 2731;

bool IsEdgeSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == 0x1A;
}

}  // namespace

std::wstring FormatByteValue(const void* bytes, int size) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    int n = std::clamp(size, 0, kMaxWrittenBytes);
    std::wstring out;
    out.reserve(static_cast<size_t>(n) * 3);
    for (int i = 0; i < n; ++i) {
        if (i) out += L' ';
        out += kHex[p[i] >> 4];
        out += kHex[p[i] & 15];
    }
    return out;
}

int ParseByteValue(const wchar_t* text, void* buffer, int size) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int count = 0;
    const wchar_t* p = text;
    while (*p && count < size) {
        if (*p == L' ') {
            ++p;
            continue;
        }
        // Two characters make one byte: their leading hexadecimal digits, 0 when none.
        unsigned value = 0;
        for (int i = 0; i < 2 && p[i]; ++i) {
            wchar_t c = p[i];
            int digit = c >= L'0' && c <= L'9' ? c - L'0'
                        : c >= L'A' && c <= L'F' ? c - L'A' + 10
                        : c >= L'a' && c <= L'f' ? c - L'a' + 10
                                                 : -1;
            if (digit < 0) break;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        out[count++] = static_cast<uint8_t>(value);
        p += p[1] ? 2 : 1;
    }
    return count;
}

ProfileExchange::ProfileExchange(bool writing, const wchar_t* path) : SettingsExchange(writing), path_(path ? path : L"") {
    if (writing || path_.empty()) return;
    std::string bytes;
    fileRead_ = ReadWholeFile(path_.c_str(), bytes, kMaxFileBytes);
    if (fileRead_) doc_.ParseBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

ProfileExchange::~ProfileExchange() {
    if (Writing) Commit();
}

bool ProfileExchange::Commit() {
    if (!Writing || committed_) return false;
    committed_ = true;
    if (path_.empty()) return false;
    std::string bytes = Utf16FileBytes(doc_.Serialize());
    return ReplaceFileContents(path_.c_str(), bytes.data(), bytes.size());
}

void ProfileExchange::SelectSection(const wchar_t* name) { section_ = name; }

void ProfileExchange::ExchangeInteger(const wchar_t* key, int& field, int def) {
    if (Writing) {
        doc_.Set(section_, key, std::to_wstring(field));
        return;
    }
    const std::wstring* value = doc_.Find(section_, key);
    // The profile service reads a number through a 30-character buffer, and an empty
    // value counts as absent.
    wchar_t buffer[30];
    if (value) CopyProfileValue(*value, buffer, 30);
    field = value && buffer[0] ? ParseLeadingInteger(buffer) : def;
}

void ProfileExchange::ExchangeShort(const wchar_t* key, int16_t& field, int16_t def) {
    int value = field;
    ExchangeInteger(key, value, def);
    if (!Writing) field = static_cast<int16_t>(value);
}

bool ProfileExchange::ExchangeBytes(const wchar_t* key, void* buffer, int size) {
    if (Writing) {
        doc_.Set(section_, key, FormatByteValue(buffer, size));
        return true;
    }
    const std::wstring* value = doc_.Find(section_, key);
    if (!value) return false;
    std::wstring text(static_cast<size_t>(kMaxByteValueChars) + 1, L'\0');
    CopyProfileValue(*value, text.data(), kMaxByteValueChars + 1);
    if (!text[0]) return false;
    ParseByteValue(text.c_str(), buffer, size);
    return true;
}

void ProfileExchange::ExchangeText(const wchar_t* key, wchar_t* buffer, const wchar_t* def, int capacity) {
    if (Writing) {
        std::wstring value = buffer;
        // A line break would end the value and turn the rest into lines of their own.
        std::replace(value.begin(), value.end(), L'\r', L' ');
        std::replace(value.begin(), value.end(), L'\n', L' ');
        // The reader drops one enclosing pair of quotes and the blanks around a value, so
        // such texts get a pair of their own to come back unchanged.
        bool wrap = value.find(L'"') != std::wstring::npos ||
                    (!value.empty() && (IsEdgeSpace(value.front()) || IsEdgeSpace(value.back())));
        if (wrap) value = L'"' + value + L'"';
        if (value.size() > kMaxWrittenText) value.resize(kMaxWrittenText);
        doc_.Set(section_, key, value);
        return;
    }
    if (capacity <= 0) return;
    const std::wstring* value = doc_.Find(section_, key);
    if (value) {
        CopyProfileValue(*value, buffer, capacity);
    } else {
        const wchar_t* d = def ? def : L"";
        size_t n = std::min(wcslen(d), static_cast<size_t>(capacity - 1));
        if (buffer != d) std::copy(d, d + n, buffer);
        buffer[n] = L'\0';
    }
}

void ProfileExchange::DeleteValue(const wchar_t* key) {
    if (Writing) doc_.Remove(section_, key);
}
