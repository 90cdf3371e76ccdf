#include "i18n/Strings.h"

#include <windows.h>

#include <cwchar>

LanguageState gLanguage = {};

namespace {

constexpr int kPoolCapacity = 32768;
constexpr int kMaxEntries = 256;
constexpr int kLoadCapacity = 4096;

// Fetched texts live in one pool for the rest of the process: callers keep the
// pointers (column captions, menu texts), so an entry is never replaced or moved.
struct StringCache {
    wchar_t Pool[kPoolCapacity];
    int PoolUsed = 0;
    int Keys[kMaxEntries];
    int Starts[kMaxEntries];
    int Count = 0;
    wchar_t Load[kLoadCapacity];
};

StringCache& Cache() {
    // Never freed: texts handed out must outlive every static destructor too.
    static StringCache* cache = new StringCache;
    return *cache;
}

// Built-in strings come from the module's own string table, at most 4,094 characters.
int LoadBuiltIn(int id, wchar_t* out) {
    out[0] = 0;
    // Resource string numbers are 16-bit; a larger number would alias another entry.
    if (id < 0 || id > 0xFFFF) return 0;
    return LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id), out, kLoadCapacity - 1);
}

}  // namespace

bool ReadTranslatedString(int id, wchar_t* out, int capacity) {
    out[0] = 0;
    if (gLanguage.File[0] == 0 || capacity <= 0) return false;
    wchar_t key[16];
    swprintf(key, 16, L"%d", id);
    GetPrivateProfileStringW(L"strings", key, L"", out, static_cast<DWORD>(capacity), gLanguage.File);
    return out[0] != 0;
}

const wchar_t* GetText(int id) {
    StringCache& cache = Cache();
    for (int i = 0; i < cache.Count; ++i) {
        if (cache.Keys[i] == id) return cache.Pool + cache.Starts[i];
    }

    wchar_t* text = cache.Load;
    if (id & kBuiltInText)
        LoadBuiltIn(id & ~kBuiltInText, text);
    else if (!ReadTranslatedString(id, text, kLoadCapacity))
        LoadBuiltIn(id, text);
    if (text[0] == 0) return L"";

    const int length = static_cast<int>(wcslen(text));
    // Room for the text and its terminator with one character to spare.
    if (cache.PoolUsed + length + 1 >= kPoolCapacity || cache.Count >= kMaxEntries) return L"";
    wchar_t* pooled = cache.Pool + cache.PoolUsed;
    wmemcpy(pooled, text, length + 1);
    cache.Keys[cache.Count] = id;
    cache.Starts[cache.Count] = cache.PoolUsed;
    ++cache.Count;
    cache.PoolUsed += length + 1;
    return pooled;
}
