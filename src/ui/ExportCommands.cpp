// Save Files Information (the save dialog with the seven formats) and the HTML report
// opened in the browser.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <iterator>
#include <string>

#include "base/Handles.h"
#include "i18n/Strings.h"
#include "resources/resource.h"
#include "results/ErrorBox.h"
#include "results/SafeFormat.h"
#include "ui/CommandHandlers.h"
#include "ui/MainWindow.h"

namespace {

// The save dialog's filters in format order: the chosen filter's index is the format.
struct SaveFilter {
    Text Type;
    const wchar_t* Pattern;
};
constexpr SaveFilter kSaveFilters[] = {
    {Text::TextFileType, L"*.txt"},           {Text::TabDelimitedFileType, L"*.txt"},
    {Text::TabularFileType, L"*.txt"},        {Text::CommaDelimitedFileType, L"*.csv"},
    {Text::HtmlHorizontalFileType, L"*.htm;*.html"}, {Text::HtmlVerticalFileType, L"*.htm;*.html"},
    {Text::XmlFileType, L"*.xml"},
};
constexpr int kFilterCount = static_cast<int>(std::size(kSaveFilters));

// Display text and pattern for each filter, each ending in a NUL, and one more NUL.
std::wstring SaveFilterList() {
    std::wstring list;
    for (const SaveFilter& f : kSaveFilters) {
        list += FillFormat(L"%s (%s)", {GetText(f.Type), f.Pattern});
        list += L'\0';
        list += f.Pattern;
        list += L'\0';
    }
    list += L'\0';
    return list;
}

}  // namespace

bool CommandHandlers::ExportRows(MainWindow& w, ResultsList& list, const wchar_t* path, int format, bool noBom,
                                 bool selectedOnly) {
    w.files_->SetExportHeaderLine(w.Options.AddExportHeaderLine != 0);
    w.summary_->SetExportHeaderLine(w.Options.AddExportHeaderLine != 0);
    DWORD error = 0;
    {
        WaitCursor cursor;
        // The rows go to a new file beside the target, which replaces it only once it is
        // complete: a failure leaves the user's old file as it was.
        if (list.SaveRows(path, format, noBom, selectedOnly)) return true;
        error = GetLastError();  // before the cursor's restore can change it
    }
    ShowErrorBox(error ? error : ERROR_WRITE_FAULT);
    return false;
}

void CommandHandlers::SaveFilesInformation(MainWindow& w, int) {
    std::wstring filters = SaveFilterList();
    wchar_t path[MAX_PATH] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = w.window_;
    dialog.lpstrFilter = filters.c_str();
    int remembered = w.Options.SaveFilterIndex;
    dialog.nFilterIndex = remembered >= 1 && remembered <= kFilterCount ? static_cast<DWORD>(remembered) : 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = GetText(Text::SaveFileTitle);
    dialog.lpstrDefExt = L"txt";
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameW(&dialog)) return;
    int format = static_cast<int>(dialog.nFilterIndex);
    if (format < 1 || format > kFilterCount) format = 1;
    w.Options.SaveFilterIndex = format;
    ExportRows(w, w.ActiveList(), path, format, false, true);
}

bool CommandHandlers::ClaimReportFile(MainWindow& w) {
    if (w.reportWritten_) return true;  // this run's file, written again
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) {
        ShowErrorBox(n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    // A name of this process's own, taken with CREATE_NEW: a file of that name that is
    // already there (another instance's, or one left by a crash) is never overwritten,
    // and only the file made here is deleted at exit.
    std::wstring base = std::wstring(temp, n) + L"Burrowlantern-report-" + std::to_wstring(GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring path = base + (attempt ? L"-" + std::to_wstring(attempt) : L"") + L".html";
        if (path.size() >= MAX_PATH) {
            ShowErrorBox(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            w.reportPath_ = path;
            w.reportWritten_ = true;
            return true;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            ShowErrorBox(error);
            return false;
        }
    }
    ShowErrorBox(ERROR_FILE_EXISTS);
    return false;
}

void CommandHandlers::HtmlReport(MainWindow& w, int command) {
    if (!ClaimReportFile(w)) return;
    if (!ExportRows(w, w.ActiveList(), w.reportPath_.c_str(), kFormatHtmlHorizontal, false,
                    command == IDM_HTML_REPORT_SELECTED))
        return;
    // The browser shows it; the path is passed as the file to open, not in a command
    // line. A failure to open is not reported, and the shell shows no box of its own.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = w.window_;
    info.lpVerb = L"open";
    info.lpFile = w.reportPath_.c_str();
    info.lpParameters = L"";
    info.lpDirectory = L"";
    info.nShow = SW_SHOW;
    ShellExecuteExW(&info);
}
