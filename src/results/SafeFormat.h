#pragma once
// Fills "%d" and "%s" placeholders of a text that may come from a language file.
// Only those two (and "%%") are honoured, in order of appearance; anything else after a
// "%" is copied as it stands, so a translated text can never read arguments that were
// not passed.
#include <string>
#include <vector>

struct FormatArg {
    FormatArg(const wchar_t* text) : Text(text ? text : L""), IsNumber(false) {}
    FormatArg(long long number) : Number(number), IsNumber(true) {}
    FormatArg(int number) : Number(number), IsNumber(true) {}
    const wchar_t* Text = L"";
    long long Number = 0;
    bool IsNumber;
};

inline std::wstring FillFormat(const wchar_t* format, std::initializer_list<FormatArg> args) {
    std::wstring out;
    auto next = args.begin();
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') {
            out += *p;
            continue;
        }
        wchar_t kind = p[1];
        if (kind == L'%') {
            out += L'%';
            ++p;
        } else if ((kind == L'd' || kind == L's') && next != args.end()) {
            if (next->IsNumber)
                out += std::to_wstring(next->Number);
            else
                out += next->Text;
            ++next;
            ++p;
        } else {
            out += L'%';
        }
    }
    return out;
}
