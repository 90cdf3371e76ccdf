#pragma once
// The file results list: one FileRecord per found file or folder, with the folder,
// owner and content-match tables its rows index. Runs Standard, Duplicates,
// Non-Duplicates and Duplicate Names searches through its own engine.
#include <deque>
#include <unordered_map>
#include <string>

#include "base/StringList.h"
#include "results/ResultsList.h"

constexpr int kFileColumnCount = 16;
extern const ColumnDef kFileColumns[kFileColumnCount];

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
    // The full path in the "\\?\" form, which reaches exactly the file the row names;
    // empty when the full path cannot be built.
    std::wstring ExactPath(const FileRecord& row);
    // The full path, when the shell and other programs reach the row's own file by it;
    // false for a path they would trim or send to a device (and one of 260 characters).
    bool HandOverPath(const FileRecord& row, wchar_t* out);  // out: kPathCapacity units
    unsigned long Rename(FileRecord& row, const wchar_t* newName);  // 0 or the system error
    // Marks the row removed when its file is gone. With the file index the file had
    // (0: unknown), a different file that answers to the same name does not count as it.
    void RefreshRemoved(FileRecord& row, uint64_t fileIndex = 0);
    // The index of the row's file now; 0 when it cannot be read.
    uint64_t FileIndex(const FileRecord& row);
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
    // The shell's small icon for the row's name and attributes.
    int ShellIcon(const FileRecord& row);
    // Icons found so far, by folder or file and extension (see RowIcon).
    std::unordered_map<std::wstring, int> iconOfKind_;
};
