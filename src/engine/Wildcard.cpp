#include "engine/Wildcard.h"

#include <windows.h>

#include <cwctype>
#include <memory>

namespace {

// One upper-case table for the whole BMP, built once: the C runtime's towupper maps
// only ASCII in the "C" locale, while names compare case-insensitively for every letter
// the system can case-map (é and É are the same name on NTFS).
struct UpperTable {
    std::unique_ptr<wchar_t[]> map{new wchar_t[0x10000]};
    UpperTable() {
        for (unsigned c = 0; c < 0x10000; ++c) map[c] = static_cast<wchar_t>(c);
        // Surrogate halves are left alone; they have no case and would upset the mapping.
        MapRange(1, 0xD800);
        MapRange(0xE000, 0x10000);
    }
    void MapRange(unsigned from, unsigned to) {
        int count = static_cast<int>(to - from);
        std::unique_ptr<wchar_t[]> in(new wchar_t[count]), out(new wchar_t[count]);
        for (int i = 0; i < count; ++i) in[i] = static_cast<wchar_t>(from + i);
        if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, in.get(), count, out.get(), count) == count) {
            for (int i = 0; i < count; ++i) map[from + i] = out[i];
        } else {
            for (int i = 0; i < count; ++i) map[from + i] = static_cast<wchar_t>(towupper(in[i]));
        }
    }
};

const wchar_t* Upper() {
    static const UpperTable table;
    return table.map.get();
}

// One walk for both matchers. A "*" tries the rest of the pattern from every remaining
// text position in turn; only the newest "*" ever needs to be retried, because whether
// the rest matches from a "*" can only get harder the later that "*" is reached, so
// returning to an earlier "*" can never succeed where the newer one failed. This keeps
// patterns with many stars linear in their retries instead of exponential.
bool Walk(const wchar_t* text, const wchar_t* pattern, bool fileName) {
    const wchar_t* up = Upper();
    const wchar_t* t = text;
    const wchar_t* p = pattern;
    const wchar_t* starP = nullptr;  // the "*" being retried
    const wchar_t* starT = nullptr;  // the text position its current attempt began at
    for (;;) {
        bool ok;
        if (*p == 0) {
            ok = *t == 0;
            if (ok) return true;
        } else if (*t == 0) {
            // The text ran out: only a lone closing "*" may remain.
            ok = p[0] == L'*' && p[1] == 0;
            if (ok) return true;
        } else if (*p == L'*') {
            if (p[1] == 0) return true;
            if (fileName) {
                fileName = false;
                // "*." stands for a name without an extension: no dot after the first
                // remaining character (so ".profile" still counts as extension-less).
                if (p[1] == L'.' && p[2] == 0) return wcschr(t + 1, L'.') == nullptr;
            }
            starP = p;
            starT = t;
            ++p;
            continue;
        } else {
            ok = *p == L'?' || up[static_cast<unsigned short>(*p)] == up[static_cast<unsigned short>(*t)];
            if (ok) {
                ++p;
                ++t;
                continue;
            }
        }
        // This attempt failed: retry from the newest "*" one character further on, as long
        // as text remains (the "*" is never tried against an empty rest).
        if (!starP || *++starT == 0) return false;
        t = starT;
        p = starP + 1;
    }
}

}  // namespace

wchar_t FoldUpper(wchar_t c) { return Upper()[static_cast<unsigned short>(c)]; }

bool PlainMatch(const wchar_t* text, const wchar_t* pattern) {
    return Walk(text ? text : L"", pattern ? pattern : L"", false);
}

bool FileNameMatch(const wchar_t* name, const wchar_t* pattern) {
    return Walk(name ? name : L"", pattern ? pattern : L"", true);
}
