/*
 * Reads and writes the settings file beside the program and named configuration files through
 * ProfileExchange, with one routine per part serving both directions by the exchange's writing
 * flag. ExchangeSettings goes through the General options, the two window placements, both lists'
 * column state, the seven history sections and the recent configuration files. A named
 * configuration file holds only the options and the column state. SettingsOwner holds the shared
 * state and the window hooks, and only a writing exchange is committed.
 */
#include "settings/Settings.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "settings/ProfileExchange.h"
#include "settings/SaveBeside.h"

// ExchangeBytes stores the placement record's raw bytes, so its size is part of the file format;
// the assertion stops a build where it differs.
static_assert(sizeof(WINDOWPLACEMENT) == 44, "the stored placement record is 44 bytes");

namespace {

// History sections, in the order the settings file holds them.
struct HistorySection {
    const wchar_t* name;
    StringList SearchHistory::*list;
};
constexpr HistorySection kHistorySections[] = {
    {L"BaseFolderMRU", &SearchHistory::BaseFolderMRU},
    {L"ExecludedFoldersMRU", &SearchHistory::ExecludedFoldersMRU},
    {L"FolderWildcardMRU", &SearchHistory::FolderWildcardMRU},
    {L"WildcardMRU", &SearchHistory::WildcardMRU},
    {L"FileContainsTextMRU", &SearchHistory::FileContainsTextMRU},
    {L"FileContainsBinaryMRU", &SearchHistory::FileContainsBinaryMRU},
    {L"ExecludeExtensions", &SearchHistory::ExecludeExtensions},
};

// Beyond the entries a list really has, at most this many empty keys are written: an
// absurd MaxMRU must not turn into a file of billions of lines.
constexpr int kMaxEmptyHistoryKeys = 1024;
// Characters for one recent-file value, terminator included: a longer path is written cut to 1022
// characters.
constexpr int kRecentValueCapacity = 1023;

// The decimal key "k" for k >= 0, or -1 when the key is not written that way.
int64_t HistoryKeyNumber(const std::wstring& key) {
    // Leading zeros and more than ten digits are refused, so "01" is never key 1 and the value
    // cannot overflow. Example: "12" gives 12; "012" and "1a" give -1.
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == L'0')) return -1;
    int64_t n = 0;
    for (wchar_t c : key) {
        if (c < L'0' || c > L'9') return -1;
        n = n * 10 + (c - L'0');
    }
    return n;
}

bool SameTextIgnoringCase(const wchar_t* a, const wchar_t* b) {
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

bool FileExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ExchangeConfiguration(SettingsOwner& owner, ProfileExchange& exchange) {
    exchange.SelectSection(L"General");
    ExchangeSearchOptions(exchange, owner.Options);
    owner.ExchangeListState(exchange, false);
    owner.ExchangeListState(exchange, true);
}

}  // namespace

SettingsOwner::SettingsOwner(SearchOptions& options, ColumnStateHolder* fileList, ColumnStateHolder* summaryList)
    : Options(options), FileList(fileList), SummaryList(summaryList), SettingsPath(SettingsFilePath()) {}

std::wstring ProgramFileWithEnding(const wchar_t* ending) {
    std::wstring path(MAX_PATH, L'\0');
    // A return equal to the buffer size means the path was cut, so the buffer doubles until it
    // fits; a failing call (0) yields only the ending.
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return ending;
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Example: ...\bl.exe with ".cfg" gives ...\bl.cfg.
    size_t dot = path.rfind(L'.');
    if (dot != std::wstring::npos) path.resize(dot);
    return path + ending;
}

std::wstring SettingsFilePath() { return ProgramFileWithEnding(L".cfg"); }

void ExchangeHistory(ProfileExchange& exchange, StringList& list, const wchar_t* section, int maxEntries,
                     bool dontSave) {
    exchange.SelectSection(section);
    if (exchange.Writing) {
        if (maxEntries <= 0) return;
        int count = list.Count();
        // Key k holds the k-th newest entry, and keys past the list's end are written empty so
        // older values do not survive. Example: MaxMRU 20 with 5 entries writes keys 0 to 4 with
        // text and 5 to 19 empty; a MaxMRU of a billion with 5 entries writes 1024 keys.
        int keys = std::min(maxEntries, std::max(count, kMaxEmptyHistoryKeys));
        std::wstring value;
        for (int k = 0; k < keys; ++k) {
            value = (!dontSave && k < count) ? list.Text(count - 1 - k) : L"";
            exchange.ExchangeText(std::to_wstring(k).c_str(), value.data(), L"", kTextCapacity);
        }
        return;
    }
    // Reading always starts from an empty list, so a missing section or a MaxMRU of 0 or less
    // leaves it empty.
    list.Clear();
    if (maxEntries <= 0) return;
    // Keys "MaxMRU - 1" down to "0" are appended when not empty, so that "0" ends up the
    // newest. Only keys present in the file can add anything, so the section's own keys
    // are visited instead of every number below MaxMRU.
    const IniDocument::Section* stored = exchange.Document().FindSection(section);
    if (!stored) return;
    std::vector<std::pair<int64_t, size_t>> present;
    for (const auto& [folded, index] : stored->Index) {
        int64_t k = HistoryKeyNumber(folded);
        if (k >= 0 && k < maxEntries && stored->Entries[index].HasValue) present.emplace_back(k, index);
    }
    // Highest key first, so key 0 is appended last and becomes the newest, mirroring writing.
    // Example: keys 5, 2 and 0 with MaxMRU 4: 5 is dropped, then 2 and 0 are appended; values cut
    // to kTextMaxChars are kept, empty ones add nothing.
    std::sort(present.begin(), present.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<wchar_t> text(kTextMaxChars + 1);
    for (const auto& [k, index] : present) {
        CopyProfileValue(stored->Entries[index].Value, text.data(), kTextMaxChars + 1);
        if (text[0]) list.Append(text.data());
    }
}

void ExchangeSettings(SettingsOwner& owner, bool writing) {
    if (owner.NoSaveLoad) return;
    ProfileExchange exchange(writing, owner.SettingsPath.c_str());
    exchange.SelectSection(L"General");
    ExchangeSearchOptions(exchange, owner.Options);

    if (writing) {
        owner.CaptureMainPlacement();
        exchange.ExchangeBytes(L"WinPos", &owner.MainPlacement, sizeof(WINDOWPLACEMENT));
        WINDOWPLACEMENT dialog{};
        if (owner.CaptureDialogPlacement(dialog)) {
            // A showCmd of 0 is SW_HIDE; a captured record without one is stored as shown
            // normally.
            if (dialog.showCmd == 0) dialog.showCmd = SW_SHOWNORMAL;
            owner.DialogPlacement = dialog;
            exchange.ExchangeBytes(L"SearchOptionsWinPos", &dialog, sizeof(WINDOWPLACEMENT));
        }
    } else {
        // Each record is cleared before it is read, so nothing from before the load carries into
        // it.
        owner.MainPlacement = WINDOWPLACEMENT{};
        exchange.ExchangeBytes(L"WinPos", &owner.MainPlacement, sizeof(WINDOWPLACEMENT));
        owner.ApplyMainPlacement();
        owner.DialogPlacement = WINDOWPLACEMENT{};
        exchange.ExchangeBytes(L"SearchOptionsWinPos", &owner.DialogPlacement, sizeof(WINDOWPLACEMENT));
        owner.ApplyDialogPlacement();
    }

    owner.ExchangeListState(exchange, false);
    owner.ExchangeListState(exchange, true);

    for (const HistorySection& h : kHistorySections)
        ExchangeHistory(exchange, owner.Options.History.*(h.list), h.name, owner.Options.MaxMRU,
                        owner.Options.DontSaveMRULists != 0);

    exchange.SelectSection(L"RecentConfigFiles");
    std::vector<wchar_t> value(kRecentValueCapacity);
    bool added = false;
    // Writing produces keys "0" to "9" every time; reading appends each non-empty value after what
    // the list already holds and calls the hook once if any was added.
    for (int k = 0; k < kMaxRecentConfigFiles; ++k) {
        std::wstring key = std::to_wstring(k);
        if (writing) {
            const wchar_t* entry = owner.RecentConfigFiles.Text(k);
            size_t n = std::min(wcslen(entry), value.size() - 1);
            std::copy(entry, entry + n, value.data());
            value[n] = L'\0';
            exchange.ExchangeText(key.c_str(), value.data(), L"", kRecentValueCapacity);
        } else {
            exchange.ExchangeText(key.c_str(), value.data(), L"", kRecentValueCapacity);
            if (value[0]) {
                owner.RecentConfigFiles.Append(value.data());
                added = true;
            }
        }
    }
    if (writing) exchange.Commit();
    if (added) owner.RecentConfigFilesChanged();
}

void SaveSettings(SettingsOwner& owner) { ExchangeSettings(owner, true); }
void LoadSettings(SettingsOwner& owner) { ExchangeSettings(owner, false); }

bool SaveConfigFile(SettingsOwner& owner, const wchar_t* path) {
    // A bare file name means the current folder, not the Windows folder the profile
    // service would look in.
    std::wstring full = FullPathOf(path);
    bool written = false;
    DWORD error = 0;
    {
        // The exchange is destroyed at the block's end, before the file is checked; the last error
        // is taken right after Commit and set again (0 on success) after the recent list's update
        // may have changed it.
        ProfileExchange exchange(true, full.c_str());
        ExchangeConfiguration(owner, exchange);
        written = exchange.Commit();
        error = GetLastError();
    }
    // The path enters the recent list whenever the file exists, also when this write failed and
    // the older file stayed.
    if (FileExists(full)) AddRecentConfigFile(owner, full.c_str());
    SetLastError(written ? 0 : error);
    return written;
}

void LoadConfigFile(SettingsOwner& owner, const wchar_t* path) {
    std::wstring full = *path ? FullPathOf(path) : std::wstring();
    {
        ProfileExchange exchange(false, full.c_str());
        ExchangeConfiguration(owner, exchange);
    }
    if (!full.empty() && FileExists(full)) AddRecentConfigFile(owner, full.c_str());
}

void AddRecentConfigFile(SettingsOwner& owner, const wchar_t* path) {
    StringList& recent = owner.RecentConfigFiles;
    // Every entry with the same path in any case is removed; walking down keeps the remaining
    // indexes valid.
    for (int i = recent.Count() - 1; i >= 0; --i) {
        if (SameTextIgnoringCase(recent.Text(i), path)) recent.RemoveAt(i);
    }
    while (recent.Count() > kMaxRecentConfigFiles - 1) recent.RemoveAt(0);
    recent.Append(path);
    owner.RecentConfigFilesChanged();
}

void SettingsOwner::ExchangeListState(SettingsExchange& exchange, bool summary) {
    ColumnStateHolder* list = summary ? SummaryList : FileList;
    if (!list) return;
    if (summary) list->ExchangeColumnState(exchange, L"SummaryColumns", L"SummarySort");
    else list->ExchangeColumnState(exchange, L"Columns", L"Sort");
}
