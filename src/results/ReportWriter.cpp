// The report procedure shared by every format and the writers of the four plain-text
// formats: text, tab-delimited, tabular and comma-delimited.
#include "results/ReportWriter.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "results/ErrorBox.h"
#include "results/ResultsList.h"
#include "settings/SearchOptions.h"

namespace {

// A line of the text format is cut to this many units after its "\r\n" is added, so a cut line
// loses its line end.
constexpr int kTextLineLimit = 8191;  // longest line of the text format
const wchar_t kRule[] = L"==================================================\r\n";  // 50 "="
const wchar_t kByteOrderMark = 0xFEFF;

// Read again before every report so a changed option takes effect; without gOptions the previous
// header-line setting stays.
void RefreshHeaderLine(ResultsList& list) {
    if (gOptions) list.SetExportHeaderLine(gOptions->AddExportHeaderLine != 0);
}

}  // namespace

// ---------------------------------------------------------------- row writers

const wchar_t* ResultsList::CellText(const RowHeader* row, int id, wchar_t* scratch) {
    // With no row the column's caption stands in for its value, which is how the caption line of
    // the delimited formats is made; an unknown column gives an empty text.
    if (row) return ColumnText(*row, id, scratch);
    const Column* column = ColumnAt(id);
    return column ? column->Caption : L"";
}

// Formats outside the seven handled ones write nothing and report failure, which stops SaveRows
// and SaveAllRows at that row.
bool ResultsList::WriteRow(ReportTarget& target, const RowHeader& row, int format) {
    switch (format) {
        case kFormatText:
            return WriteTextRow(target, &row);
        case kFormatTabDelimited:
            return WriteDelimitedRow(target, &row, false);
        case kFormatTabular:
            return WriteTabularRow(target, row);
        case kFormatComma:
            return WriteDelimitedRow(target, &row, true);
        case kFormatHtmlHorizontal:
        case kFormatHtmlVertical:
        case kFormatXml:
            return WriteMarkupRow(target, row, format);
        default:
            return false;
    }
}

// Each visible column becomes one line: its caption padded with spaces to 18 units, ": ", then the
// value. For example, "Size" gets 14 spaces. The block is framed by two rules and followed by an
// empty line, and it goes out in a single write.
bool ResultsList::WriteTextRow(ReportTarget& target, const RowHeader* row) {
    std::wstring lines = kRule;
    std::wstring line;
    for (int id : visible_) {
        const Column* column = ColumnAt(id);
        line.assign(column->Caption);
        if (line.size() < 18) line.append(18 - line.size(), L' ');
        line += L": ";
        line += CellText(row, id, Scratch(0));
        line += L"\r\n";
        if (line.size() > kTextLineLimit) line.resize(kTextLineLimit);
        lines += line;
    }
    lines += kRule;
    lines += L"\r\n";
    return target.WriteText(lines);
}

// The tab format puts a tab after every field, the last one too. The comma format puts commas only
// between fields. A null row gives the caption line. Every piece is still attempted after a failed
// one, and the result is false if any piece failed.
bool ResultsList::WriteDelimitedRow(ReportTarget& target, const RowHeader* row, bool comma) {
    // In the comma-delimited format each piece (field, comma, line end) is converted to
    // the ANSI code page on its own; the delimiters are ASCII, the same in every one.
    bool ok = true;
    const size_t count = visible_.size();
    for (size_t i = 0; i < count; ++i) {
        const wchar_t* text = CellText(row, visible_[i], Scratch(0));
        if (comma) {
            ok = target.WriteCsvField(text) && ok;
            if (i + 1 < count) ok = target.Write(",", 1) && ok;
        } else {
            ok = target.WriteText(text) && ok;
            ok = target.WriteText(L"\t", 1) && ok;
        }
    }
    return (comma ? target.Write("\r\n", 2) : target.WriteText(L"\r\n", 2)) && ok;
}

// Each cell is cut or padded to its column's TextWidth and followed by one space. A negative width
// counts as 0. For example, width 5 turns "abcdefg" into "abcde " and "ab" into "ab    ".
bool ResultsList::WriteTabularRow(ReportTarget& target, const RowHeader& row) {
    std::wstring line;
    for (int id : visible_) {
        int width = ColumnAt(id)->Def.TextWidth;
        if (width < 0) width = 0;
        const wchar_t* text = ColumnText(row, id, Scratch(0));
        size_t length = wcsnlen(text, width);
        line.append(text, length);
        line.append(width - length, L' ');
        line += L' ';
    }
    line += L"\r\n";
    return target.WriteText(line);
}

bool ResultsList::WriteCaptionLine(ReportTarget& target, int format) {
    return WriteDelimitedRow(target, nullptr, format == kFormatComma);
}

// ---------------------------------------------------------------- the procedure

bool ResultsList::OpenOutput(ReportTarget& target, const wchar_t* path, int format, bool noBom) {
    VisibleColumns();
    if (!target.Open(path)) {
        SetLastError(target.Error());
        return false;
    }
    // The UTF-16 mark is left out of the comma format, which is written in the ANSI code page.
    if (!noBom && format != kFormatComma) target.WriteText(&kByteOrderMark, 1);
    return true;
}

void ResultsList::WriteHeader(ReportTarget& target, int format) {
    switch (format) {
        case kFormatHtmlHorizontal:
        case kFormatHtmlVertical:
            WriteHtmlHeader(target, format);
            break;
        case kFormatXml:
            WriteXmlHeader(target);
            break;
        case kFormatTabDelimited:
        case kFormatComma:
            // Only the two delimited formats get a caption line, and only when the option asks for
            // it.
            if (headerLine_) WriteCaptionLine(target, format);
            break;
        default:
            break;
    }
}

void ResultsList::WriteFooter(ReportTarget& target, int format) {
    switch (format) {
        case kFormatHtmlHorizontal:
        case kFormatHtmlVertical:
            WriteHtmlFooter(target, format);
            break;
        case kFormatXml:
            WriteXmlFooter(target);
            break;
        default:
            break;
    }
}

// An empty path is refused here because Open would take it as standard output. Rows that are not
// selected come back null and are skipped. The footer and Close still run after a failed row, so a
// temporary file is not left behind; on failure the target's error becomes the last error.
bool ResultsList::SaveRows(const wchar_t* path, int format, bool noBom, bool selectedOnly) {
    RefreshHeaderLine(*this);
    ReportTarget target;
    if (!path || !*path || !OpenOutput(target, path, format, noBom)) {
        if (!path || !*path) SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    WaitCursor cursor;
    WriteHeader(target, format);
    bool failed = false;
    int items = RowCount();
    for (int item = 0; item < items && !failed; ++item) {
        RowHeader* row = selectedOnly ? RowIfSelected(item) : RowAt(item);
        if (row && !WriteRow(target, *row, format)) failed = true;
    }
    WriteFooter(target, format);
    if (!target.Close()) failed = true;
    if (failed) SetLastError(target.Error());
    return !failed;
}

// Unlike SaveRows, this goes through every stored row that passes ExportFilter, whatever the
// selection. It stops at the first failed row and then leaves out the footer. No error box is
// shown when the reader of a pipe went away.
bool ResultsList::SaveAllRows(const wchar_t* path, int format) {
    readerGone_ = false;
    RefreshHeaderLine(*this);
    ReportTarget target;
    if (!OpenOutput(target, path, format, false)) {
        outputError_ = target.Error();
        ShowErrorBox(outputError_);
        return false;
    }
    WaitCursor cursor;
    WriteHeader(target, format);
    bool failed = false;
    RowStore& store = RowStorage();
    for (int i = 0; i < store.Count(); ++i) {
        const RowHeader& row = *store.At(i);
        if (!ExportFilter(row)) continue;
        if (!WriteRow(target, row, format)) {
            failed = true;
            break;
        }
    }
    if (!failed) WriteFooter(target, format);
    // The last rows may still be in the buffer when the system refuses them, or the
    // complete file may not take its name.
    if (!target.Close()) failed = true;
    if (failed && !target.ReaderGone()) ShowErrorBox(target.Error());
    outputError_ = failed ? target.Error() : 0;
    readerGone_ = target.ReaderGone();
    return !failed;
}

// Any stream still open is ended first. The target is kept only after it opened, and it already
// holds the header when StreamRow starts adding rows.
bool ResultsList::BeginStream(const wchar_t* path, int format) {
    EndStream();
    readerGone_ = false;
    RefreshHeaderLine(*this);
    auto target = std::make_unique<ReportTarget>();
    if (!OpenOutput(*target, path, format, false)) {
        outputError_ = target->Error();
        ShowErrorBox(outputError_);
        return false;
    }
    streamCursor_ = std::make_unique<WaitCursor>();
    WriteHeader(*target, format);
    stream_ = std::move(target);
    streamFormat_ = format;
    return true;
}

void ResultsList::StreamRow(const RowHeader& row) {
    if (!stream_ || !ExportFilter(row)) return;
    WriteRow(*stream_, row, streamFormat_);  // a stream ignores write failures
    // Without this, rows could stay in the buffer indefinitely while the search runs; once a
    // second has passed since the last write, they are sent.
    stream_->FlushIfStale();                 // someone may be reading a pipe as rows arrive
    // Nobody reads the rest: the search ends here.
    if (stream_->ReaderGone()) Engine.StopFlag = 1;
}

bool ResultsList::EndStream() {
    if (!stream_) return true;
    // Once the reader is gone the footer could not be delivered, so only Close runs. Returns true
    // when no stream was open.
    if (!stream_->ReaderGone()) WriteFooter(*stream_, streamFormat_);
    const bool complete = stream_->Close();
    outputError_ = complete ? 0 : stream_->Error();
    readerGone_ = stream_->ReaderGone();
    stream_.reset();
    streamFormat_ = 0;
    streamCursor_.reset();
    return complete;
}
