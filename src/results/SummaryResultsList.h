#pragma once
// The summary results list: one FolderSummary per visited folder (Summary mode), with
// the 15 summary columns. Size and count columns show the folder's own totals or its
// totals including subfolders, as the live SummaryIncludeSubfolders preference says.
#include "results/ResultsList.h"

extern const ColumnDef* const kSummaryColumns;
extern const int kSummaryColumnCount;

// The part of a folder path after its last "\" or "/"; empty when it ends with one.
const wchar_t* FolderNameOf(const wchar_t* path);
// The totals a row's columns show: including subfolders when SummaryIncludeSubfolders is
// set, else the folder's own.
const FolderTotals& SelectedTotals(const FolderSummary& row);

class SummaryResultsList : public ResultsList, public EngineCallbacks {
public:
    SummaryResultsList();

    using ResultsList::Construct;
    void Construct(ResultsView* view, int descendingImage) {
        Construct(view, kSummaryColumns, kSummaryColumnCount, descendingImage);
    }

    FolderSummary* SummaryRow(int index) { return static_cast<FolderSummary*>(StoredRow(index)); }

    // ResultsList hooks.
    int RowIcon(const RowHeader& row) override;
    void RunSearch() override;
    size_t RowSize() override { return sizeof(FolderSummary); }
    const wchar_t* ColumnText(const RowHeader& row, int id, wchar_t* scratch) override;
    int CompareColumn(int id, const RowHeader& a, const RowHeader& b) override;
    bool NumericSortKey(int id, const RowHeader& row, uint64_t& key) override;
    // Hide Empty Summary Folders: rows without files in their selected totals.
    bool IsShown(const RowHeader& row, int index) override;

    // EngineCallbacks.
    void PumpMessages() override;
    void FolderStarted(const wchar_t* folder) override;
    void DuplicateCheckStarted() override {}
    void DuplicateCheckProgress(int index, int count) override {}
    void AddEntry(const FoundEntry& entry) override {}
    void AddFolderSummary(const FolderSummaryInput& input) override;

private:
    int folderIcon_ = -1;  // the plain folder icon once looked up
};
