#include "base/ListTokenizer.h"

#include <cwchar>

ListTokenizer::ListTokenizer(const wchar_t* text, const wchar_t* delimiters)
    : text_(text ? text : L""), delimiters_(delimiters ? delimiters : L""), pos_(text_) {}

bool ListTokenizer::Next(wchar_t* token, int capacity) {
    if (*pos_ == 0) return false;

    // A delimiter inside double quotes belongs to the token; only the first opening and
    // the first closing quote count for cutting out the quoted text.
    const wchar_t* p = pos_;
    const wchar_t* open = nullptr;
    const wchar_t* close = nullptr;
    bool quoted = false;
    for (; *p; ++p) {
        if (*p == L'"') {
            quoted = !quoted;
            if (quoted && !open) open = p;
            if (!quoted && !close) close = p;
        } else if (!quoted && wcschr(delimiters_, *p)) {
            break;
        }
    }

    const wchar_t* first;
    const wchar_t* last;
    if (open && close) {
        first = open + 1;
        last = close;
    } else {
        first = pos_;
        last = p;
        while (first < last && *first == L' ') ++first;
        while (last > first && last[-1] == L' ') --last;
    }

    if (token && capacity > 0) {
        size_t n = static_cast<size_t>(last - first);
        if (n > static_cast<size_t>(capacity - 1)) n = capacity - 1;
        wmemcpy(token, first, n);
        token[n] = 0;
    }

    pos_ = *p ? p + 1 : p;
    return true;
}
