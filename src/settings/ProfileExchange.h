#pragma once
// The settings and configuration files: one INI file exchanged value by value. Reading
// loads the file once when opened; writing collects every value in memory and replaces
// the file in one step when committed (or when the exchange ends).
#include <string>

#include "settings/IniFile.h"
#include "settings/SearchOptions.h"

class ProfileExchange : public SettingsExchange {
public:
    ProfileExchange(bool writing, const wchar_t* path);
    ~ProfileExchange() override;
    ProfileExchange(const ProfileExchange&) = delete;
    ProfileExchange& operator=(const ProfileExchange&) = delete;

    void SelectSection(const wchar_t* name);
    const std::wstring& Section() const { return section_; }
    const std::wstring& Path() const { return path_; }

    void ExchangeInteger(const wchar_t* key, int& field, int def) override;
    bool ExchangeBytes(const wchar_t* key, void* buffer, int size) override;
    void ExchangeText(const wchar_t* key, wchar_t* buffer, const wchar_t* def, int capacity) override;
    void ExchangeShort(const wchar_t* key, int16_t& field, int16_t def) override;
    void DeleteValue(const wchar_t* key) override;

    // Writing: replaces the file with everything exchanged so far. Returns false (and keeps
    // the old file) when it cannot be written. Later calls do nothing.
    bool Commit();
    // Reading: whether the file could be opened.
    bool FileRead() const { return fileRead_; }
    IniDocument& Document() { return doc_; }

private:
    std::wstring path_;
    std::wstring section_ = L"General";
    IniDocument doc_;
    bool fileRead_ = false;
    bool committed_ = false;
};

// Byte values: "%2.2X" per byte, one space between bytes.
std::wstring FormatByteValue(const void* bytes, int size);
// Decodes into buffer (at most size bytes, the rest of buffer untouched); returns the
// number of bytes decoded.
int ParseByteValue(const wchar_t* text, void* buffer, int size);
