#pragma once
// A recording EngineCallbacks and a one-call search over a TempTree.
#include <functional>
#include <string>
#include <vector>

#include "TempTree.h"
#include "engine/SearchEngine.h"

struct SummaryRow {
    std::wstring Folder;
    FolderTotals Own;
    FolderTotals Subtree;
    DirEntry Entry;
    int Depth;
};

class Recorder : public EngineCallbacks {
public:
    explicit Recorder(std::wstring root) : root_(std::move(root)) {}

    // "S folder" per FolderStarted, "E folder|name" per AddEntry (a trailing "\" marks a
    // folder entry), "Y folder" per summary row, "D" for the duplicate check; the tree
    // root is written as "R".
    std::vector<std::wstring> Log;
    std::vector<FoundEntry> Entries;
    std::vector<std::wstring> EntryFolders;
    std::vector<SummaryRow> Rows;
    int Pumps = 0;
    SearchEngine* Engine = nullptr;  // the running engine, for callbacks that stop it
    std::function<void()> OnPump;
    std::function<void(const FoundEntry&)> OnEntry;
    std::function<void(const wchar_t*)> OnFolder;

    std::wstring Rel(const wchar_t* path) const;

    void PumpMessages() override;
    void FolderStarted(const wchar_t* folder) override;
    void DuplicateCheckStarted() override { Log.push_back(L"D"); }
    void DuplicateCheckProgress(int, int) override {}
    void AddEntry(const FoundEntry& entry) override;
    void AddFolderSummary(const FolderSummaryInput& input) override;

private:
    std::wstring root_;
};

// Runs one search over tree with the criteria set up by setup (BaseFolder defaults to
// the tree root) and returns the log.
std::vector<std::wstring> Search(const testsupport::TempTree& tree, const std::function<void(SearchCriteria&)>& setup,
                                 Recorder* recorder = nullptr, int* stopFlagAfter = nullptr);

void SetText(wchar_t* field, const std::wstring& text);

using Log = std::vector<std::wstring>;
// One line per entry, so that a failure shows the two logs line by line.
inline std::wstring Dump(const Log& log) {
    std::wstring s;
    for (auto& l : log) s += l + L"\n";
    return s;
}
#define EXPECT_LOG(actual, ...) EXPECT_EQ(Dump(actual), Dump(Log{__VA_ARGS__}))

// Makes link a symbolic link to the folder target: through CreateSymbolicLinkW, or under
// Wine (whose CreateSymbolicLinkW reports success without making anything) as a Unix
// symbolic link. False where neither works; the caller then skips.
bool MakeFolderLink(const std::wstring& link, const std::wstring& target);
// Removes such a link without touching what it leads to.
void RemoveFolderLink(const std::wstring& link);
