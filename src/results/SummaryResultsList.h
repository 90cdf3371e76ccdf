#pragma once
// The summary results list: one FolderSummary per visited folder (Summary mode).
// Its column table, column texts and orders and the building of its rows come with the
// folder-summary work; until then the list has the shape the window and the unattended
// export rely on, with no columns and no rows.
#include "results/ResultsList.h"

extern const ColumnDef* const kSummaryColumns;
extern const int kSummaryColumnCount;

class SummaryResultsList : public ResultsList, public EngineCallbacks {
public:
    SummaryResultsList();

    using ResultsList::Construct;
    void Construct(ResultsView* view, int descendingImage) {
        Construct(view, kSummaryColumns, kSummaryColumnCount, descendingImage);
    }

    FolderSummary* SummaryRow(int index) { return static_cast<FolderSummary*>(StoredRow(index)); }

    // ResultsList hooks.
    void RunSearch() override;
    size_t RowSize() override { return sizeof(FolderSummary); }
    const wchar_t* ColumnText(const RowHeader& row, int id, wchar_t* scratch) override;
    int CompareColumn(int id, const RowHeader& a, const RowHeader& b) override;
    bool NumericSortKey(int id, const RowHeader& row, uint64_t& key) override;

    // EngineCallbacks.
    void PumpMessages() override;
    void FolderStarted(const wchar_t* folder) override;
    void DuplicateCheckStarted() override {}
    void DuplicateCheckProgress(int index, int count) override {}
    void AddEntry(const FoundEntry& entry) override {}
    void AddFolderSummary(const FolderSummaryInput& input) override;

    void SetOptionsDialog(void* dialog) { optionsDialog_ = dialog; }

private:
    void* optionsDialog_ = nullptr;
};
