#pragma once
// One results list: the stored rows, the column table with its state, the sort state,
// the report writer and one embedded search engine. The list may be shown by a view
// (the main window's list view) or work without one (unattended export, tests).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/SearchEngine.h"
#include "results/ResultsView.h"
#include "results/RowStore.h"
#include "results/Rows.h"
#include "settings/Settings.h"

class ReportTarget;
class SettingsExchange;
class WaitCursor;

// Output format codes.
enum : int {
    kFormatText = 1,
    kFormatTabDelimited = 2,
    kFormatTabular = 3,
    kFormatComma = 4,
    kFormatHtmlHorizontal = 5,
    kFormatHtmlVertical = 6,
    kFormatXml = 7,
};

constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr int kMaxSecondaryKeys = 16;
constexpr int kMaxCommandLineKeys = 32;

// How one HTML cell is drawn.
struct CellStyle {
    uint32_t Background;  // COLORREF
    uint32_t FontColour;  // kNoColour: none
    int FontSize;         // 0: none
    bool Bold;
};

class ResultsList : public ColumnStateHolder {
public:
    explicit ResultsList(EngineCallbacks& callbacks);
    virtual ~ResultsList();
    ResultsList(const ResultsList&) = delete;
    ResultsList& operator=(const ResultsList&) = delete;

    // --- Hooks, in slot order ---
    virtual RowStore& RowStorage();                                              // 0
    virtual int Reserved1() { return 0; }                                        // 1
    virtual void ClearRows();                                                    // 2
    virtual int RowIcon(const RowHeader& row) { return 0; }                      // 3
    virtual int RowIndent(const RowHeader& row) { return 0; }                    // 4
    virtual uint32_t HeaderBackground() { return 0xE0E0E0; }                     // 5: RGB(224, 224, 224)
    virtual uint32_t CaptionColour() { return kNoColour; }                       // 6
    virtual bool MatchesFind(const RowHeader& row, const FindRequest& request);  // 7
    virtual const wchar_t* ReportTitle();                                        // 8
    virtual const wchar_t* XmlRootSource();                                      // 9
    virtual void WriteXmlHeader(ReportTarget& target);                           // 10
    virtual void WriteXmlFooter(ReportTarget& target);                           // 11
    virtual bool ExportFilter(const RowHeader& row) { return true; }             // 12
    virtual void CellStyleOf(int format, int position, const RowHeader& row, CellStyle& style);  // 13
    virtual void RowAdded() {}                                                   // 14
    virtual const wchar_t* ProgressFormat() { return nullptr; }                  // 15
    virtual int ScratchSize() { return kScratchUnits; }                          // 16
    // Rewrites an escaped HTML cell text in place (buffer of kScratchUnits units).
    virtual void LinkCell(wchar_t* text, const RowHeader& row, int id) {}        // 19
    virtual void WriteHtmlFooter(ReportTarget& target, int format);              // 20
    virtual void WriteHtmlHeader(ReportTarget& target, int format);              // 21
    virtual const uint32_t* ColourStops();                                       // 22
    virtual int ColourStopCount() { return 1; }                                  // 23
    virtual void RunSearch() = 0;                                                // 24
    virtual size_t RowSize() = 0;                                                // 25
    virtual bool ColumnSearchable(int id) { return true; }                       // 26
    virtual bool IsShown(const RowHeader& row, int index) { return true; }       // 27
    virtual int CompareByKey(int key, const RowHeader& a, const RowHeader& b);   // 28
    virtual void Refresh(bool sortAfter);                                        // 29
    virtual bool WriteRow(ReportTarget& target, const RowHeader& row, int format);  // 30
    virtual void RowDrawColours(const RowHeader& row, uint32_t& text, uint32_t& background) {}  // 31

    // --- The rows' own operations (the row kind) ---
    // The column's text: one the row or the list holds, or scratch filled
    // (kScratchUnits units). An Id outside the table yields "".
    virtual const wchar_t* ColumnText(const RowHeader& row, int id, wchar_t* scratch) = 0;
    // -1, 0 or 1 in ascending order, or 255 when the column orders by its text.
    virtual int CompareColumn(int id, const RowHeader& a, const RowHeader& b) = 0;
    // For a column with an order of its own: a 64-bit value whose unsigned order is the
    // order CompareColumn gives. False for a text column.
    virtual bool NumericSortKey(int id, const RowHeader& row, uint64_t& key) = 0;

    // --- Construction and columns ---
    void Construct(ResultsView* view, const ColumnDef* table, int count, int descendingImage);
    void CreateColumns();
    void SetStatusSink(StatusSink* status) { status_ = status; }
    void SetMessagePump(MessagePump* pump) { pump_ = pump; }
    ResultsView* View() { return view_; }
    StatusSink* Status() { return status_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    const Column* ColumnAt(int id) const;
    // Width and position per Id: a transfer copy of the view's, or the only state
    // when there is no view.
    std::vector<int16_t>& ColumnWidths() { return widths_; }
    std::vector<int16_t>& ColumnPositions() { return positions_; }
    void FillStateFromView();
    void ApplyStateToView();
    // Writes or reads the column state and the primary sort key under the two keys.
    void ExchangeColumnState(SettingsExchange& exchange, const wchar_t* columnsKey, const wchar_t* sortKey) override;
    // The visible Ids in display order, recomputed now.
    const std::vector<int>& VisibleColumns();

    // --- Rows ---
    RowHeader* AddRow(const void* record);
    void ShowNewRow(RowHeader& row, int index);
    void ResetRows();  // count 0 (memory kept) and every view item deleted
    int StoredCount() { return RowStorage().Count(); }
    RowHeader* StoredRow(int index) { return RowStorage().At(index); }
    void RefreshTexts();
    bool OutOfMemory() const { return outOfMemory_; }

    // --- Row access through the view ---
    int RowCount();
    int SelectedCount();
    RowHeader* RowAt(int item);
    RowHeader* RowIfSelected(int item);
    RowHeader* SingleSelectedRow();
    void SetRowState(int item, uint32_t state, uint32_t mask);
    void Focus();
    bool FindNext(const FindRequest& request);

    // --- Sorting ---
    int CompareRows(int key, const RowHeader& a, const RowHeader& b);
    void SortByColumn(int id, bool shift);
    void Resort();
    void AddCommandLineKey(const wchar_t* argument);
    void SortStoredRows();
    int PrimaryKey() const { return primaryKey_; }
    void SetPrimaryKey(int key) { primaryKey_ = key; }
    const std::vector<int>& SecondaryKeys() const { return secondaryKeys_; }
    const std::vector<int>& CommandLineKeys() const { return commandLineKeys_; }
    // Orders row indices by the keys given, first key first.
    void SortIndices(std::vector<uint32_t>& rows, const std::vector<int>& keys);

    // --- Output ---
    bool SaveRows(const wchar_t* path, int format, bool noBom, bool selectedOnly);
    bool SaveAllRows(const wchar_t* path, int format);
    bool BeginStream(const wchar_t* path, int format);
    void StreamRow(const RowHeader& row);
    // False when the stream's report is not complete where it belongs: a write failed
    // (a stream does not report that as the rows come) or the file could not take its name.
    bool EndStream();
    bool Streaming() const { return stream_ != nullptr; }
    void SetExportHeaderLine(bool on) { headerLine_ = on; }
    bool ExportHeaderLine() const { return headerLine_; }
    // The system error that kept the last SaveAllRows or stream from completing; 0 when
    // it completed.
    unsigned long OutputError() const { return outputError_; }
    // The last export went to standard output, and its reader closed the pipe early.
    bool OutputReaderGone() const { return readerGone_; }

    SearchEngine Engine;

protected:
    wchar_t* Scratch(int i) { return scratch_[i].data(); }
    // The visible Ids in display order as last computed.
    const std::vector<int>& Visible() const { return visible_; }
    // Takes and dispatches every pending message of the thread without waiting; keys go
    // to dialog (when given and in the foreground) first.
    // Drains the message queue through the pump set by the owner; a quit request stops
    // the search.
    void PumpQueue();
    // Row texts: sets each view cell whose text differs from ColumnText.
    void UpdateItemTexts(int item, const RowHeader& row);
    void ShowArrow();

    // Writers of the plain formats.
    bool WriteTextRow(ReportTarget& target, const RowHeader* row);
    bool WriteDelimitedRow(ReportTarget& target, const RowHeader* row, bool comma);
    bool WriteTabularRow(ReportTarget& target, const RowHeader& row);
    // The caption line of formats 2 and 4 (the row writer with captions for texts).
    bool WriteCaptionLine(ReportTarget& target, int format);
    // The HTML and XML writers of formats 5 to 7.
    virtual bool WriteMarkupRow(ReportTarget& target, const RowHeader& row, int format);
    // The content of one HTML cell: escaped text, link, "&nbsp;" and font (formats 5, 6).
    std::wstring HtmlCell(const RowHeader& row, int id, const CellStyle& style);
    bool OpenOutput(ReportTarget& target, const wchar_t* path, int format, bool noBom);
    void WriteHeader(ReportTarget& target, int format);
    void WriteFooter(ReportTarget& target, int format);

private:
    // Orders rows given by store position, or by place in the store when places is set.
    void SortRows(std::vector<uint32_t>& rows, const std::vector<int>& keys, bool places);
    const wchar_t* CellText(const RowHeader* row, int id, wchar_t* scratch);

    ResultsView* view_ = nullptr;
    StatusSink* status_ = nullptr;
    MessagePump* pump_ = nullptr;
    RowStore rows_;
    std::vector<Column> columns_;
    std::vector<int16_t> widths_;
    std::vector<int16_t> positions_;
    std::vector<int> visible_;
    int primaryKey_ = 0;
    std::vector<int> secondaryKeys_;
    std::vector<int> commandLineKeys_;
    bool sortAfterRefresh_ = true;
    bool selectFirstAfterRefresh_ = true;
    int ascendingImage_ = 0;
    int descendingImage_ = 1;
    std::vector<wchar_t> scratch_[4];
    bool headerLine_ = false;
    unsigned long outputError_ = 0;
    bool readerGone_ = false;
    std::unique_ptr<ReportTarget> stream_;
    std::unique_ptr<WaitCursor> streamCursor_;
    int streamFormat_ = 0;
    bool outOfMemory_ = false;
    std::vector<uint64_t> sortItems_;  // sort workspace, kept for the next sort
};
