#include "results/SummaryResultsList.h"

#include <windows.h>

#include <string>

#include "settings/SearchOptions.h"

// Coming with the folder-summary work: the 15 summary columns. An empty table for now.
const ColumnDef* const kSummaryColumns = nullptr;
const int kSummaryColumnCount = 0;

SummaryResultsList::SummaryResultsList() : ResultsList(static_cast<EngineCallbacks&>(*this)) {}

void SummaryResultsList::RunSearch() {
    if (gOptions) Engine.Criteria = gOptions->Criteria();
    Engine.Run();
}

// Coming with the folder-summary work: texts and orders of the summary columns.
const wchar_t* SummaryResultsList::ColumnText(const RowHeader& row, int id, wchar_t* scratch) { return L""; }

int SummaryResultsList::CompareColumn(int id, const RowHeader& a, const RowHeader& b) { return 255; }

bool SummaryResultsList::NumericSortKey(int id, const RowHeader& row, uint64_t& key) { return false; }

// Coming with the folder-summary work: building and showing one row per folder.
void SummaryResultsList::AddFolderSummary(const FolderSummaryInput& input) {}

void SummaryResultsList::PumpMessages() {
    HWND dialog = static_cast<HWND>(optionsDialog_);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (dialog && GetForegroundWindow() == dialog && IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void SummaryResultsList::FolderStarted(const wchar_t* folder) {
    if (!Status()) return;
    std::wstring text = L"(" + std::to_wstring(StoredCount()) + L")  " + folder;
    Status()->ShowStatus(text.c_str());
}
