/*
 * Drives every search option through a single table of keys. Each OptionKey row joins a key name,
 * an operation, a pointer to the SearchOptions member it governs and an int or text default.
 * ApplyKeyDefaults walks the table to reset the options. ExchangeSearchOptions walks it against a
 * SettingsExchange, whose Writing flag decides the direction, and after a read it upgrades old
 * wildcard settings. OptionKeys hands the table to other code.
 */
#include "settings/KeyTable.h"

#include <cwchar>
#include <iterator>

namespace {

// Passed to ExchangeText as the capacity for every text key.
constexpr int kTextExchangeCapacity = 4095;

constexpr OptionKey F(const wchar_t* name, int SearchOptions::*field, int def) {
    return {name, KeyOp::Flag, field, nullptr, nullptr, def, nullptr};
}
constexpr OptionKey I(const wchar_t* name, int SearchOptions::*field, int def) {
    return {name, KeyOp::Integer, field, nullptr, nullptr, def, nullptr};
}
constexpr OptionKey C(const wchar_t* name, int SearchOptions::*field, int def) {
    return {name, KeyOp::Count, field, nullptr, nullptr, def, nullptr};
}
// Text rows keep their default in TextDefault, and IntDefault stays 0.
constexpr OptionKey T(const wchar_t* name, OptionText SearchOptions::*field, const wchar_t* def) {
    return {name, KeyOp::Text, nullptr, field, nullptr, 0, def};
}
// Time rows store no default: ApplyKeyDefaults uses the time it is given, and
// ExchangeSearchOptions uses the current local time.
constexpr OptionKey M(const wchar_t* name, OptionTime SearchOptions::*field) {
    return {name, KeyOp::Time, nullptr, nullptr, field, 0, nullptr};
}

using O = SearchOptions;

// The order is the file format: a written settings file lists the keys this way.
const OptionKey kKeys[] = {
    F(L"NewWildcardMode", &O::NewWildcardMode, 0),
    F(L"ShowGridLines", &O::ShowGridLines, 0),
    I(L"SaveFilterIndex", &O::SaveFilterIndex, 0),
    F(L"ShowInfoTip", &O::ShowInfoTip, 1),
    T(L"FilesWildcard", &O::FilesWildcard, L"*"),
    T(L"SubfoldersWildcard", &O::SubfoldersWildcard, L"*"),
    T(L"BaseFolder", &O::BaseFolder, L""),
    T(L"ExcludedFolder", &O::ExcludedFolder, L""),
    T(L"ExcludeExtensions", &O::ExcludeExtensions, L""),
    F(L"ScanSubfolders", &O::ScanSubfolders, 1),
    F(L"FindFiles", &O::FindFiles, 1),
    F(L"FindFolders", &O::FindFolders, 0),
    F(L"ScanNTFSLinks", &O::ScanNTFSLinks, 0),
    F(L"UseFileSizeAtLeast", &O::UseFileSizeAtLeast, 0),
    F(L"UseFileSizeAtMost", &O::UseFileSizeAtMost, 0),
    I(L"FileSizeAtLeast", &O::FileSizeAtLeast, 0),
    I(L"FileSizeAtMost", &O::FileSizeAtMost, 1000),
    I(L"FileSizeAtLeastUnit", &O::FileSizeAtLeastUnit, 1),
    I(L"FileSizeAtMostUnit", &O::FileSizeAtMostUnit, 1),
    I(L"FileAttrReadOnly", &O::FileAttrReadOnly, 1),
    I(L"FileAttrSystem", &O::FileAttrSystem, 1),
    I(L"FileAttrHidden", &O::FileAttrHidden, 1),
    I(L"FileAttrArchive", &O::FileAttrArchive, 1),
    I(L"FileAttrCompressed", &O::FileAttrCompressed, 1),
    I(L"FileAttrEncrypted", &O::FileAttrEncrypted, 1),
    I(L"FileContains", &O::FileContains, 0),
    T(L"FileContainsText", &O::FileContainsText, L""),
    I(L"FileContainsFlag", &O::FileContainsFlag, 1),
    I(L"FileTimeCreated", &O::FileTimeCreated, 0),
    I(L"FileTimeModified", &O::FileTimeModified, 0),
    I(L"FileTimeAccessed", &O::FileTimeAccessed, 0),
    I(L"FileTimeCreatedLastXX", &O::FileTimeCreatedLastXX, 1),
    I(L"FileTimeModifiedLastXX", &O::FileTimeModifiedLastXX, 1),
    I(L"FileTimeAccessedLastXX", &O::FileTimeAccessedLastXX, 1),
    F(L"ShowTimeInGMT", &O::ShowTimeInGMT, 0),
    F(L"RetrieveEntryModified", &O::RetrieveEntryModified, 1),
    F(L"FileContainsCaseSensitive", &O::FileContainsCaseSensitive, 0),
    F(L"FileContainsMultiValues", &O::FileContainsMultiValues, 0),
    F(L"UseMaxNumOfFiles", &O::UseMaxNumOfFiles, 1),
    I(L"MaxNumOfFiles", &O::MaxNumOfFiles, 10000),
    I(L"SubFolderDepth", &O::SubFolderDepth, 0),
    C(L"MaxMRU", &O::MaxMRU, 10),
    F(L"DontSaveMRULists", &O::DontSaveMRULists, 0),
    F(L"OpenFileOnDoubleClick", &O::OpenFileOnDoubleClick, 0),
    F(L"MarkDuplicateFiles", &O::MarkDuplicateFiles, 1),
    I(L"SearchMode", &O::SearchMode, 1),
    I(L"DuplicateNamesMode", &O::DuplicateNamesMode, 1),
    I(L"DuplicateNamesCompareMode", &O::DuplicateNamesCompareMode, 1),
    I(L"FileContainsMultiValuesAndOr", &O::FileContainsMultiValuesAndOr, 1),
    F(L"SetFocusOnSearcnEnd", &O::SetFocusOnSearcnEnd, 1),
    F(L"SetFocusOnSearcnStart", &O::SetFocusOnSearcnStart, 0),
    F(L"AutoSizeColumnsOnSearcnEnd", &O::AutoSizeColumnsOnSearcnEnd, 0),
    F(L"AddExportHeaderLine", &O::AddExportHeaderLine, 0),
    F(L"MinimizeRestoreWindows", &O::MinimizeRestoreWindows, 0),
    I(L"FileContainsStreamsMode", &O::FileContainsStreamsMode, 1),
    F(L"SummaryIncludeSubfolders", &O::SummaryIncludeSubfolders, 0),
    F(L"HideEmptySummaryFolders", &O::HideEmptySummaryFolders, 0),
    I(L"SummaryFileSizeUnit", &O::SummaryFileSizeUnit, 2),
    I(L"FileSizeUnit", &O::FileSizeUnit, 1),
    I(L"ShowDuplicateFiles", &O::ShowDuplicateFiles, 1),
    F(L"CloseOptionsOnSearcnStart", &O::CloseOptionsOnSearcnStart, 0),
    F(L"RetrieveFileOwner", &O::RetrieveFileOwner, 1),
    I(L"ExcludeFilesMode", &O::ExcludeFilesMode, 1),
    M(L"FileTimeAccessed1", &O::FileTimeAccessed1),
    M(L"FileTimeAccessed2", &O::FileTimeAccessed2),
    M(L"FileTimeModified1", &O::FileTimeModified1),
    M(L"FileTimeModified2", &O::FileTimeModified2),
    M(L"FileTimeCreated1", &O::FileTimeCreated1),
    M(L"FileTimeCreated2", &O::FileTimeCreated2),
};

}  // namespace

const OptionKey* OptionKeys(int* count) {
    // count may be null when only the table is wanted.
    if (count) *count = static_cast<int>(std::size(kKeys));
    return kKeys;
}

// Flag, Integer and Count rows all receive their int default, and every time bound receives the
// same now.
void ApplyKeyDefaults(SearchOptions& options, OptionTime now) {
    for (const OptionKey& k : kKeys) {
        switch (k.Op) {
        case KeyOp::Flag:
        case KeyOp::Integer:
        case KeyOp::Count: options.*k.Int = k.IntDefault; break;
        // wcsncpy does not terminate a text that fills the limit, so the last position is zeroed
        // explicitly; the default is cut to kTextCapacity - 1 characters.
        case KeyOp::Text: wcsncpy(options.*k.Text, k.TextDefault, kTextCapacity - 1); (options.*k.Text)[kTextCapacity - 1] = 0; break;
        case KeyOp::Time: options.*k.Time = now; break;
        }
    }
}

void ExchangeSearchOptions(SettingsExchange& exchange, SearchOptions& options) {
    // CurrentLocalTime is called only when a time row is reached, and at most once per call.
    OptionTime now = 0;
    bool haveNow = false;
    for (const OptionKey& k : kKeys) {
        switch (k.Op) {
        case KeyOp::Flag: exchange.ExchangeFlag(k.Name, options.*k.Int, k.IntDefault); break;
        case KeyOp::Integer: exchange.ExchangeInteger(k.Name, options.*k.Int, k.IntDefault); break;
        case KeyOp::Count: exchange.ExchangeCount(k.Name, options.*k.Int, k.IntDefault); break;
        case KeyOp::Text: exchange.ExchangeText(k.Name, options.*k.Text, k.TextDefault, kTextExchangeCapacity); break;
        case KeyOp::Time:
            // One moment for all six bounds, so that absent bounds come out equal.
            if (!haveNow) {
                now = CurrentLocalTime();
                haveNow = true;
            }
            exchange.ExchangeTime(k.Name, options.*k.Time, &now);
            break;
        }
    }
    // Runs only after a read, and only when NewWildcardMode is 0 at that point, whether it was
    // read as 0 or left at 0 because the source lacks the key.
    if (!exchange.Writing && options.NewWildcardMode == 0) {
        // Older files meant "name.*" to include names without an extension; that is now
        // what the bare name means.
        MigrateWildcards(options.FilesWildcard);
        MigrateWildcards(options.SubfoldersWildcard);
        // A later write stores 1, so reading that file again skips the rewrite.
        options.NewWildcardMode = 1;
    }
}
