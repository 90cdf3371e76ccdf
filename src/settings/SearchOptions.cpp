/*
 * Builds the live options record and the exchange helpers shared by every settings source. The
 * constructor applies the key-table defaults, then the criteria reset, then its own overrides, and
 * publishes the record as gOptions. The count, flag, short-count and time exchanges all route
 * through the virtual integer and text exchanges. The wildcard helpers split, rewrite and rejoin
 * semicolon or comma lists, and the history helper keeps one case-insensitive copy of each entry,
 * with the newest last.
 */
#include "settings/SearchOptions.h"

#include <windows.h>

#include <cwchar>
#include <type_traits>

#include "base/ListTokenizer.h"
#include "settings/KeyTable.h"

// Fails the build if any criteria member stops being trivially copyable, since the block is copied
// whole.
static_assert(std::is_trivially_copyable_v<SearchCriteria>, "the criteria are copied as one block");

SearchOptions* gOptions = nullptr;

SearchOptions::SearchOptions() : SearchCriteria{}, SearchPreferences{} {
    // Fields the reset rule leaves alone still start from their table defaults, so a run
    // without any settings file ("/nosaveload") sees sensible values.
    ApplyKeyDefaults(*this, CurrentLocalTime());
    // Runs after the table defaults, so the reset values win for every criteria field it sets.
    ResetSearchOptions(*this);
    // Assigned last, overriding whatever the table default gave these two fields.
    MaxMRU = 10;
    ExplorerVerbRegistered = 0;
    // The newest record replaces any earlier one as the live record.
    gOptions = this;
}

SearchOptions::~SearchOptions() {
    // Clears only when this is still the live record, so destroying an older record leaves a newer
    // one published.
    if (gOptions == this) gOptions = nullptr;
}

namespace {

void SetText(OptionText& field, const wchar_t* text) {
    // wcsncpy leaves no terminator when text has 4095 or more units, so the last unit is forced to
    // NUL.
    wcsncpy(field, text, kTextCapacity - 1);
    field[kTextCapacity - 1] = 0;
}

}  // namespace

void ResetSearchOptions(SearchCriteria& c) {
    SetText(c.FilesWildcard, L"*");
    SetText(c.SubfoldersWildcard, L"*");
    SetText(c.BaseFolder, L"");
    SetText(c.ExcludedFolder, L"");
    SetText(c.ExcludeExtensions, L"");
    SetText(c.FileContainsText, L"");

    c.ScanSubfolders = 1;
    c.FindFiles = 1;
    c.FindFolders = 0;
    c.ScanNTFSLinks = 0;
    c.UseFileSizeAtLeast = 0;
    c.UseFileSizeAtMost = 0;
    c.FileContainsCaseSensitive = 0;
    c.UseMaxNumOfFiles = 1;

    c.SubFolderDepth = 0;
    c.ExcludeFilesMode = 1;
    c.SearchMode = kModeStandard;
    c.DuplicateNamesCompareMode = 1;
    c.FileSizeAtLeastUnit = 1;
    c.FileSizeAtMostUnit = 1;
    c.FileSizeAtLeast = 0;
    c.FileSizeAtMost = 0;
    c.FileAttrReadOnly = 1;
    c.FileAttrSystem = 1;
    c.FileAttrHidden = 1;
    c.FileAttrArchive = 1;
    c.FileAttrCompressed = 1;
    c.FileAttrEncrypted = 1;
    c.FileContains = 0;
    c.FileContainsFlag = 1;
    c.FileContainsStreamsMode = 1;
    c.FileContainsMultiValuesAndOr = 1;
    c.FileTimeCreated = 0;
    c.FileTimeModified = 0;
    c.FileTimeAccessed = 0;
    c.FileTimeCreatedLastXX = 1;
    c.FileTimeModifiedLastXX = 1;
    c.FileTimeAccessedLastXX = 1;
    c.MaxNumOfFiles = 10000;
    // DuplicateNamesMode, FileContainsMultiValues and the six time bounds stay as they are.
}

// --- SettingsExchange: the operations every source shares ---

int ParseLeadingInteger(const wchar_t* text) {
    const wchar_t* p = text;
    while (*p && *p <= L' ') ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    // Overlong numbers wrap around in 32 bits, as the profile service's conversion does.
    uint32_t value = 0;
    // For example "4294967297" wraps to 1.
    for (; *p >= L'0' && *p <= L'9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - L'0');
    // Negating in unsigned arithmetic keeps the wrap defined: "-5" gives 4294967291, which becomes
    // -5 as an int.
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

void SettingsExchange::ExchangeCount(const wchar_t* key, int& field, int def) { ExchangeInteger(key, field, def); }

void SettingsExchange::ExchangeFlag(const wchar_t* key, int& field, int def) { ExchangeInteger(key, field, def); }

void SettingsExchange::ExchangeCountShort(const wchar_t* key, int16_t& field, int16_t def) {
    int value = field;
    ExchangeCount(key, value, def);
    // Only the low 16 bits are kept, so a stored 40000 reads back as -25536.
    if (!Writing) field = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

void SettingsExchange::ExchangeTime(const wchar_t* key, OptionTime& field, const OptionTime* def) {
    constexpr int kTimeTextCapacity = 31;
    wchar_t text[kTimeTextCapacity + 1] = {};
    if (Writing) {
        FormatTimeText(field, text, kTimeTextCapacity + 1);
        ExchangeText(key, text, L"", kTimeTextCapacity);
        return;
    }
    ExchangeText(key, text, L"", kTimeTextCapacity);
    // Guards the terminator of the 32-unit buffer whatever the source wrote.
    text[kTimeTextCapacity] = 0;
    if (text[0] == 0) {
        // Absent or given empty: the default when there is one.
        if (def) field = *def;
        return;
    }
    ParseTimeText(text, field);  // a malformed text leaves the field as it was
}

// --- Wildcard lists and history ---

void MigrateWildcards(wchar_t* text) {
    // A null text is left alone.
    if (!text) return;
    StringList tokens;
    ListTokenizer tok(text, L";,");
    constexpr int kTokenCapacity = 260;  // tokens of 259 characters
    wchar_t token[kTokenCapacity];
    bool changed = false;
    while (tok.Next(token, kTokenCapacity)) {
        size_t len = wcslen(token);
        // Only a ".*" after at least one other character is cut: "doc.*" becomes "doc", while ".*"
        // alone stays.
        if (len > 2 && token[len - 2] == L'.' && token[len - 1] == L'*') {
            token[len - 2] = 0;
            changed = true;
        }
        tokens.Append(token);
    }
    // The text is rewritten only when a token changed, so an unchanged list keeps its own spacing
    // and quoting.
    if (changed) JoinList(tokens, text);
}

void JoinList(const StringList& list, wchar_t* text) {
    constexpr size_t kLimit = kTextCapacity - 1;  // the text stays below this many characters
    size_t len = 0;
    text[0] = 0;
    auto append = [&](const wchar_t* a, const wchar_t* b, const wchar_t* c) {
        size_t la = wcslen(a), lb = wcslen(b), lc = wcslen(c);
        // A piece that would bring the text to 4095 units or more is skipped, but a shorter later
        // piece may still fit.
        if (len + la + lb + lc >= kLimit) return;  // dropped whole
        wmemcpy(text + len, a, la);
        wmemcpy(text + len + la, b, lb);
        wmemcpy(text + len + la + lb, c, lc);
        len += la + lb + lc;
        text[len] = 0;
    };
    for (int i = 0; i < list.Count(); ++i) {
        const wchar_t* entry = list.Text(i);
        // The separator is added before the entry is tried, so a dropped entry can leave a
        // trailing ", ".
        if (i > 0) append(L", ", L"", L"");
        // A delimiter inside an entry survives the next split only when quoted.
        if (wcspbrk(entry, L",;"))
            append(L"\"", entry, L"\"");
        else
            append(entry, L"", L"");
    }
}

void RememberInHistory(StringList& list, const wchar_t* text) {
    // A null or empty text leaves the list unchanged.
    if (!text || !*text) return;
    // Walks backward so RemoveAt does not skip the entry after a removed one; every
    // case-insensitive match goes before the text is appended last.
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (CompareStringOrdinal(list.Text(i), -1, text, -1, TRUE) == CSTR_EQUAL) list.RemoveAt(i);
    }
    list.Append(text);
}
