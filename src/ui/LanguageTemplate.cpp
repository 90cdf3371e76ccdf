#include "ui/LanguageTemplate.h"

#include <cwchar>
#include <string>
#include <vector>

#include "base/Handles.h"
#include "i18n/LanguageFile.h"
#include "resources/resource.h"
#include "settings/IniFile.h"
#include "ui/ProgramVersion.h"
#include "ui/Translation.h"

namespace {

constexpr int kTextCapacity = 4096;

// Writes the value unless the file already has a non-empty one: a translation is never
// overwritten.
// A line break cannot stand in a value of the file (the Help menu's first item begins
// with one, which its translation keeps by itself), so line breaks are left out.
void WriteIfAbsent(IniDocument& file, const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    const std::wstring* existing = file.Find(section, key);
    if (existing && !existing->empty()) return;
    std::wstring line;
    for (wchar_t c : value)
        if (c != L'\r' && c != L'\n') line += c;
    file.Set(section, key, line);
}

BOOL CALLBACK CollectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids) {
    // The program's menus and dialogs are numbered; a named one has no language section.
    if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<int>*>(ids)->push_back(static_cast<int>(
        reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

std::vector<int> ResourceIds(HINSTANCE instance, LPCWSTR type) {
    std::vector<int> ids;
    EnumResourceNamesW(instance, type, CollectId, reinterpret_cast<LONG_PTR>(&ids));
    return ids;
}

void WriteMenus(HINSTANCE instance, IniDocument& file) {
    for (int id : ResourceIds(instance, RT_MENU)) {
        MenuHandle owned(LoadMenuW(instance, MAKEINTRESOURCEW(id)));
        if (!owned) continue;
        HMENU menu = owned.get();
        std::wstring section = L"menu_" + std::to_wstring(id);
        WalkMenuForLanguage(menu, [&](HMENU, int, int key, const wchar_t* caption) {
            std::wstring text = caption;
            text.resize(text.find(L'\t') == std::wstring::npos ? text.size() : text.find(L'\t'));
            WriteIfAbsent(file, section, std::to_wstring(key), text);
        });
    }
}

INT_PTR CALLBACK InertDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

struct DialogTexts {
    IniDocument* File;
    std::wstring Section;
};

BOOL CALLBACK WriteControlText(HWND control, LPARAM context) {
    auto* d = reinterpret_cast<DialogTexts*>(context);
    int id = GetDlgCtrlID(control);

    if (id <= 0) return TRUE;
    wchar_t className[64] = {};
    GetClassNameW(control, className, 64);
    // A date-time picker's text is the date it shows, not a text to translate.
    if (_wcsicmp(className, L"SysDateTimePick32") == 0) return TRUE;
    wchar_t text[kTextCapacity] = {};
    GetWindowTextW(control, text, kTextCapacity);
    if (text[0]) WriteIfAbsent(*d->File, d->Section, std::to_wstring(id), text);
    return TRUE;
}

void WriteDialogs(HINSTANCE instance, IniDocument& file) {
    for (int id : ResourceIds(instance, RT_DIALOG)) {
        // The exception report is never translated: it must show even when the fault
        // came from the translation.
        if (id == IDD_EXCEPTION_REPORT) continue;
        WindowHandle owned(CreateDialogParamW(instance, MAKEINTRESOURCEW(id), nullptr, InertDialogProc, 0));
        if (!owned) continue;
        HWND dialog = owned.get();
        DialogTexts d{&file, L"dialog_" + std::to_wstring(id)};
        wchar_t caption[kTextCapacity] = {};
        GetWindowTextW(dialog, caption, kTextCapacity);
        if (caption[0]) WriteIfAbsent(file, d.Section, L"caption", caption);
        EnumChildWindows(dialog, WriteControlText, reinterpret_cast<LPARAM>(&d));
    }
}

void WriteStrings(HINSTANCE instance, IniDocument& file) {
    std::vector<wchar_t> text(kTextCapacity);
    for (int id = 0; id <= 65535; ++id) {
        if (LoadStringW(instance, static_cast<UINT>(id), text.data(), kTextCapacity) > 0)
            WriteIfAbsent(file, L"strings", std::to_wstring(id), text.data());
    }
}

}  // namespace

bool WriteLanguageTemplate(HINSTANCE instance, const wchar_t* path) {
    UnloadLanguage();
    IniDocument file;
    std::string bytes;
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
        // An existing file is brought up to date; one too big to be a language file is
        // left alone rather than replaced by a template.
        if (!ReadWholeFile(path, bytes, kMaxLanguageFileBytes + 1) || bytes.size() > kMaxLanguageFileBytes)
            return false;
        file.ParseBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    WriteIfAbsent(file, L"general", L"TranslatorName", L"");
    WriteIfAbsent(file, L"general", L"TranslatorURL", L"");
    file.Set(L"general", L"Version", ProgramVersionText());
    WriteIfAbsent(file, L"general", L"RTL", L"0");
    WriteMenus(instance, file);
    WriteDialogs(instance, file);
    WriteStrings(instance, file);
    std::string out = Utf16FileBytes(file.Serialize());
    return ReplaceFileContents(path, out.data(), out.size());
}
