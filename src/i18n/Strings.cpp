#include "i18n/Strings.h"

#include "i18n/LanguageFile.h"

#include <windows.h>

#include <atomic>
#include <cwchar>

LanguageState gLanguage = {};

namespace {

constexpr int kPoolCapacity = 32768;
constexpr int kMaxEntries = 256;
constexpr int kLoadCapacity = 4096;

// Fetched texts live in one pool for the rest of the process: callers keep the
// pointers (column captions, menu texts), so an entry is never replaced or moved.
// Any thread may ask: entries below Count never change, so a lookup needs no lock;
// a new entry is filled in under the lock and only then counted.
struct StringCache {
    wchar_t Pool[kPoolCapacity];
    int PoolUsed = 0;
    int Keys[kMaxEntries];
    int Starts[kMaxEntries];
    std::atomic<int> Count{0};
    SRWLOCK Lock = SRWLOCK_INIT;
    wchar_t Load[kLoadCapacity];
};

const wchar_t* Lookup(const StringCache& cache, int id) {
    const int count = cache.Count.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        if (cache.Keys[i] == id) return cache.Pool + cache.Starts[i];
    }
    return nullptr;
}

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
    if (capacity <= 0) return false;
    out[0] = 0;
    wchar_t key[16];
    swprintf(key, 16, L"%d", id);
    if (!LanguageValue(L"strings", key, out, capacity)) return false;
    // A translation that would take other arguments than the built-in text (a "%s" for a
    // "%d", one too many) is not used: callers pass what the built-in text asks for.
    static thread_local wchar_t builtIn[kLoadCapacity];
    LoadBuiltIn(id, builtIn);
    if (!SameFormatArguments(builtIn, out)) {
        out[0] = 0;
        return false;
    }
    return true;
}

namespace {

// Looks again (another thread may have fetched it meanwhile), then fetches and keeps
// the text. Called with the lock held.
const wchar_t* FetchText(StringCache& cache, int id) {
    if (const wchar_t* kept = Lookup(cache, id)) return kept;
    wchar_t* text = cache.Load;
    if (id & kBuiltInText)
        LoadBuiltIn(id & ~kBuiltInText, text);
    else if (!ReadTranslatedString(id, text, kLoadCapacity))
        LoadBuiltIn(id, text);
    if (text[0] == 0) return L"";

    const int length = static_cast<int>(wcslen(text));
    // Room for the text and its terminator with one character to spare.
    const int count = cache.Count.load(std::memory_order_relaxed);
    if (cache.PoolUsed + length + 1 >= kPoolCapacity || count >= kMaxEntries) return L"";
    wchar_t* pooled = cache.Pool + cache.PoolUsed;
    wmemcpy(pooled, text, length + 1);
    cache.Keys[count] = id;
    cache.Starts[count] = cache.PoolUsed;
    cache.PoolUsed += length + 1;
    cache.Count.store(count + 1, std::memory_order_release);
    return pooled;
}

}  // namespace

const wchar_t* GetText(int id) {
    StringCache& cache = Cache();
    if (const wchar_t* kept = Lookup(cache, id)) return kept;
    AcquireSRWLockExclusive(&cache.Lock);
    const wchar_t* text = FetchText(cache, id);
    ReleaseSRWLockExclusive(&cache.Lock);
    return text;
}
