#pragma once
// Reads an XML report with the system's XmlLite parser (present on Windows and in Wine)
// and returns what it saw, or the parser's error.
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <string>
#include <vector>

namespace reportstest {

struct XmlNode {
    std::wstring Element;  // the element holding the text
    std::wstring Text;     // its text, references resolved
};

struct XmlResult {
    bool WellFormed = false;
    std::wstring Error;
    std::wstring Root;
    std::vector<std::wstring> Elements;  // every start tag, in order
    std::vector<XmlNode> Texts;
};

// Wine's XmlLite resolves the references &#9;, &#10; and &#13; in element text to a
// space (as if normalising an attribute value); Windows keeps the characters. A text
// read back is compared in the form this parser gives.
inline bool RunningOnWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
inline std::wstring AsParsed(std::wstring text) {
    if (RunningOnWine())
        for (wchar_t& c : text)
            if (c == L'\n' || c == L'\t') c = L' ';
    return text;
}

inline XmlResult ParseXmlFile(const std::wstring& path) {
    XmlResult result;
    using CreateFn = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
    HMODULE module = LoadLibraryW(L"xmllite.dll");
    auto create = module ? reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")))
                         : nullptr;
    if (!create) {
        result.Error = L"xmllite.dll or CreateXmlReader missing";
        return result;
    }
    // {7279FC81-709D-4095-B63D-69FE4B0D9030}
    const IID iidReader = {0x7279FC81, 0x709D, 0x4095, {0xB6, 0x3D, 0x69, 0xFE, 0x4B, 0x0D, 0x90, 0x30}};
    IXmlReader* reader = nullptr;
    IStream* stream = nullptr;
    if (FAILED(create(iidReader, reinterpret_cast<void**>(&reader), nullptr)) ||
        FAILED(SHCreateStreamOnFileW(path.c_str(), STGM_READ, &stream)) || FAILED(reader->SetInput(stream))) {
        result.Error = L"cannot open the reader";
    } else {
        XmlNodeType type;
        HRESULT hr;
        std::vector<std::wstring> open;
        while ((hr = reader->Read(&type)) == S_OK) {
            const wchar_t* value = nullptr;
            if (type == XmlNodeType_Element) {
                reader->GetLocalName(&value, nullptr);
                if (result.Root.empty()) result.Root = value;
                result.Elements.push_back(value);
                if (!reader->IsEmptyElement()) open.push_back(value);
            } else if (type == XmlNodeType_EndElement) {
                if (!open.empty()) open.pop_back();
            } else if (type == XmlNodeType_Text) {
                reader->GetValue(&value, nullptr);
                result.Texts.push_back({open.empty() ? L"" : open.back(), value});
            }
        }
        if (hr == S_FALSE) {
            result.WellFormed = true;
        } else {
            wchar_t text[32];
            swprintf(text, 32, L"HRESULT %08lX", static_cast<unsigned long>(hr));
            result.Error = text;
        }
    }
    if (stream) stream->Release();
    if (reader) reader->Release();
    return result;
}

}  // namespace reportstest
