#pragma once
// The file results list: one FileRecord per found file or folder, with the folder,
// owner and content-match tables its rows index. Runs Standard, Duplicates,
// Non-Duplicates and Duplicate Names searches through its own engine.
#include <deque>
#include <unordered_map>
#include <string>

#include "engine/StringList.h"
#include "results/ResultsList.h"

constexpr int kFileColumnCount = 16;
extern const ColumnDef kFileColumns[kFileColumnCount];

// Folder joined with a name: a backslash between them unless the folder already ends
// with one. Empty (false) when folder and name together with the separator would
// reach 260 characters. out holds kPathCapacity units.
bool JoinPath(const wchar_t* folder, const wchar_t* name, wchar_t* out);

// The background of a duplicate group's rows: RGB(255, 255, 243) for group 1 and so on.
uint32_t DuplicateColour(int32_t group);

class FileResultsList : public ResultsList, public EngineCallbacks {
public:
    FileResultsList();

    using ResultsList::Construct;
    void Construct(ResultsView* view, int descendingImage) {
        Construct(view, kFileColumns, kFileColumnCount, descendingImage);
    }

    // Shared by the rows, owned by the list for the life of the program.
    StringList Folders;                    // emptied at every run
    StringList Owners;                     // kept across runs
    std::deque<ContentMatch> ContentMatches;  // emptied at every run; blocks never move

    FileRecord* FileRow(int index) { return static_cast<FileRecord*>(StoredRow(index)); }

    // Row operations.
    bool FullPath(const FileRecord& row, wchar_t* out);     // out: kPathCapacity units
    unsigned long Rename(FileRecord& row, const wchar_t* newName);  // 0 or the system error
    void RefreshRemoved(FileRecord& row);
    bool RowColour(const FileRecord& row, uint32_t& colour);
    const ContentMatch* MatchOf(const FileRecord& row) const;
    // The "File Content" text into out (kScratchUnits units); its length.
    int ContentText(const FileRecord& row, wchar_t* out);

    // ResultsList hooks.
    int RowIcon(const RowHeader& row) override;
    void CellStyleOf(int format, int position, const RowHeader& row, CellStyle& style) override;
    void LinkCell(wchar_t* text, const RowHeader& row, int id) override;
    void RunSearch() override;
    size_t RowSize() override { return sizeof(FileRecord); }
    bool IsShown(const RowHeader& row, int index) override;
    void RowDrawColours(const RowHeader& row, uint32_t& text, uint32_t& background) override;
    const wchar_t* ColumnText(const RowHeader& row, int id, wchar_t* scratch) override;
    bool WriteRow(ReportTarget& target, const RowHeader& row, int format) override;
    void RowTexts(const RowHeader& row, const int* ids, size_t count, const wchar_t** texts,
                  wchar_t* const* scratch) override;
    int CompareColumn(int id, const RowHeader& a, const RowHeader& b) override;
    bool NumericSortKey(int id, const RowHeader& row, uint64_t& key) override;

    // EngineCallbacks.
    void PumpMessages() override;
    void FolderStarted(const wchar_t* folder) override;
    void DuplicateCheckStarted() override;
    void DuplicateCheckProgress(int index, int count) override;
    void AddEntry(const FoundEntry& entry) override;
    void AddFolderSummary(const FolderSummaryInput& input) override {}

private:
    // The Ids (as bits) of the columns empty in every row of the list as it stands.
    uint32_t EmptyColumns() const;
    // A row of the comma-delimited format, the same bytes as the shared row writer's.
    bool WriteCommaRow(ReportTarget& target, const FileRecord& row);

    // The shell's small icon for the row's name and attributes.
    int ShellIcon(const FileRecord& row);
    // Icons found so far, by folder or file and extension (see RowIcon).
    std::unordered_map<std::wstring, int> iconOfKind_;
};
