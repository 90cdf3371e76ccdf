#include "i18n/LanguageFile.h"

#include <windows.h>

#include <memory>

#include "i18n/Strings.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

namespace {

// Written once at start-up, before any window or second thread exists; only read after.
// Never destroyed with the statics: texts may still be looked up while they go.
IniDocument* gActive = nullptr;

// A character-set name goes into the HTML report's head as it stands, so only the
// characters of registered names are let through (letters, digits, "-", "_", ".", ":",
// "(", ")", "+"); anything else drops the name.
bool IsCharsetName(const wchar_t* name) {
    for (const wchar_t* p = name; *p; ++p) {
        wchar_t c = *p;
        bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                  wcschr(L"-_.:()+", c) != nullptr;
        if (!ok) return false;
    }
    return true;
}

// A text of at most capacity - 1 characters; a longer value is not cut (a cut link would
// lead elsewhere) but dropped.
void ReadGeneral(const IniDocument& file, const wchar_t* key, wchar_t* out, int capacity) {
    out[0] = 0;
    const std::wstring* value = file.Find(L"general", key);
    if (!value) return;
    std::wstring whole(static_cast<size_t>(capacity) + 2, L'\0');
    CopyProfileValue(*value, whole.data(), capacity + 2);
    if (wcslen(whole.c_str()) >= static_cast<size_t>(capacity)) return;
    wcscpy(out, whole.c_str());
}

// Translators' editors save UTF-8 without a byte-order mark as often as with one, so
// such a file is read as UTF-8 when it is valid UTF-8 and has no zero byte (UTF-16 text
// without a mark is full of them); otherwise as the settings file would be read. Text in
// an 8-bit code page is practically never valid UTF-8 once it holds letters beyond ASCII.
std::wstring LanguageFileText(const std::string& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    bool marked = bytes.size() >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
    marked = marked || (bytes.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF);
    if (!marked && !bytes.empty() && bytes.find('\0') == std::string::npos) {
        int n = static_cast<int>(bytes.size());
        int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), n, nullptr, 0);
        if (needed > 0) {
            std::wstring text(static_cast<size_t>(needed), L'\0');
            MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), n, text.data(), needed);
            return text;
        }
    }
    return DecodeTextBytes(data, bytes.size());
}

}  // namespace

std::wstring LanguageFilePath() { return ProgramFileWithEnding(L"_lng.ini"); }

bool LoadLanguageFrom(const wchar_t* path) {
    UnloadLanguage();
    std::string bytes;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (wcslen(path) >= 260) return false;
    // One byte past the limit tells a file that is too big from one that just fits.
    if (!ReadWholeFile(path, bytes, kMaxLanguageFileBytes + 1) || bytes.size() > kMaxLanguageFileBytes) return false;
    auto file = std::make_unique<IniDocument>();
    file->Parse(LanguageFileText(bytes));

    wchar_t rtl[16];
    ReadGeneral(*file, L"rtl", rtl, 16);
    gLanguage.RightToLeft = wcscmp(rtl, L"1") == 0 || _wtoi(rtl) == 1;
    ReadGeneral(*file, L"charset", gLanguage.Charset, 63);
    if (!IsCharsetName(gLanguage.Charset)) gLanguage.Charset[0] = 0;
    ReadGeneral(*file, L"TranslatorName", gLanguage.TranslatorName, 63);
    ReadGeneral(*file, L"TranslatorURL", gLanguage.TranslatorURL, 255);
    wcscpy(gLanguage.File, path);
    gActive = file.release();
    return true;
}

bool LoadLanguage() { return LoadLanguageFrom(LanguageFilePath().c_str()); }

void UnloadLanguage() {
    delete gActive;
    gActive = nullptr;
    gLanguage = LanguageState{};
}

bool LanguageValue(const wchar_t* section, const wchar_t* key, wchar_t* out, int capacity) {
    if (capacity <= 0) return false;
    out[0] = 0;
    if (!gActive) return false;
    const std::wstring* value = gActive->Find(section, key);
    if (!value) return false;
    CopyProfileValue(*value, out, capacity);
    return out[0] != 0;
}

namespace {

// The conversions of a printf format, one letter each, with their flags, widths and
// sizes skipped ("%-8.8lX" is "X"); "%%" is none.
std::wstring Conversions(const wchar_t* format) {
    std::wstring kinds;
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') continue;
        ++p;
        if (*p == L'%') continue;
        while (*p && wcschr(L"-+ #0123456789.*hlLqjztIw", *p)) {
            if (*p == L'*') kinds += L'*';  // a width taken from the arguments
            ++p;
        }
        if (!*p) {
            kinds += L'?';
            break;
        }
        kinds += *p;
    }
    return kinds;
}

}  // namespace

bool SameFormatArguments(const wchar_t* builtIn, const wchar_t* translated) {
    return Conversions(builtIn) == Conversions(translated);
}
