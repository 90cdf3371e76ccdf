#include "app/UnattendedExport.h"

#include <memory>

#include "app/Startup.h"
#include "engine/Notices.h"
#include "i18n/Strings.h"
#include "results/ErrorBox.h"
#include "results/FileResultsList.h"
#include "results/SafeFormat.h"
#include "results/SummaryResultsList.h"
#include "settings/CommandLine.h"
#include "settings/SearchOptions.h"
#include "settings/Settings.h"
#include "ui/MessagePump.h"

const ExportSwitch kExportSwitches[7] = {
    {L"/stext", kFormatText},         {L"/stab", kFormatTabDelimited},        {L"/stabular", kFormatTabular},
    {L"/scomma", kFormatComma},       {L"/shtml", kFormatHtmlHorizontal},     {L"/sverhtml", kFormatHtmlVertical},
    {L"/sxml", kFormatXml},
};

namespace {

// A list of an unattended run. It has no window to keep alive: the queue is drained less
// often than a window's.
template <typename List>
class UnattendedList : public List {
public:
    UnattendedList() { List::SetMessagePump(&pump_); }
    void PumpMessages() override {
        if (throttle_.Due(GetTickCount())) List::PumpMessages();
    }

private:
    ThreadMessagePump pump_;
    PumpThrottle throttle_{50};
};

// Both lists of an unattended run, built without list views. A file that a search could
// not search whole is named on standard error.
struct UnattendedLists {
    StandardErrorNotices Notices;
    UnattendedList<FileResultsList> Files;
    UnattendedList<SummaryResultsList> Summary;
    UnattendedLists() {
        Files.Construct(nullptr, 0);
        Summary.Construct(nullptr, 0);
        Files.Engine.Notices = &Notices;
        Summary.Engine.Notices = &Notices;
    }
};

ResultsList& ActiveList(SearchOptions& options, UnattendedLists& lists) {
    if (options.SearchMode == kModeSummary) return lists.Summary;
    return lists.Files;
}

// The search of an unattended run: the "/sort" keys, the search, the sort.
void SearchAndSort(ResultsList& list, const StringList& arguments) {
    for (int i = 0; i < arguments.Count(); ++i) {
        if (CompareStringOrdinal(arguments.Text(i), -1, L"/sort", -1, TRUE) == CSTR_EQUAL)
            list.AddCommandLineKey(ArgumentAt(arguments, i + 1));
    }
    list.ResetRows();
    list.RunSearch();
    if (FindArgument(arguments, L"/nosort") < 0) list.SortStoredRows();
}

}  // namespace

bool RunUnattended(SearchOptions& options, const StringList& arguments, int* exitCode) {
    auto lists = std::make_unique<UnattendedLists>();
    SettingsOwner owner(options, &lists->Files, &lists->Summary);

    // The last export switch wins; one without a following argument does not count.
    int format = 0, outputIndex = -1;
    if (arguments.Count() >= 2) {
        for (int i = 0; i < arguments.Count() - 1; ++i) {
            for (const ExportSwitch& s : kExportSwitches) {
                if (CompareStringOrdinal(arguments.Text(i), -1, s.Name, -1, TRUE) == CSTR_EQUAL) {
                    format = s.Format;
                    outputIndex = i + 1;
                }
            }
        }
    }

    if (format) {
        // "/nosaveload" does not apply here: the settings file is always read, never written.
        LoadSettings(owner);
        ApplyCommandLine(owner, arguments);
        const wchar_t* output = ArgumentAt(arguments, outputIndex);
        ResultsList& list = ActiveList(options, *lists);
        bool complete = false;
        if (FindArgument(arguments, L"/SaveDirect") >= 0) {
            lists->Files.SetExportHeaderLine(options.AddExportHeaderLine != 0);
            lists->Summary.SetExportHeaderLine(options.AddExportHeaderLine != 0);
            if (list.BeginStream(output, format)) {
                list.ResetRows();
                list.RunSearch();
                complete = list.EndStream();
            }
        } else {
            SearchAndSort(list, arguments);
            list.SetExportHeaderLine(options.AddExportHeaderLine != 0);
            complete = list.SaveAllRows(output, format);
        }
        // The error box (if any) tells a person; the exit code and standard error tell
        // the script that ran the export.
        if (!complete) {
            // A reader that stopped early (a pipe into "head") is no error to report:
            // the run ends quietly, with the failure only in its exit code.
            if (!list.OutputReaderGone()) WriteErrorLine(list.OutputError());
            if (exitCode) *exitCode = 1;
        }
        return true;
    }

    if (FindArgument(arguments, L"/explorercopy") >= 0) {
        LoadSettings(owner);
        ApplyCommandLine(owner, arguments);
        SearchAndSort(ActiveList(options, *lists), arguments);
        // Records whose plain paths reach another file stay off the clipboard; the script
        // that ran the copy is told how many.
        const int leftOut = gStartupHooks.ExplorerCopy ? gStartupHooks.ExplorerCopy(lists->Files) : 0;
        if (leftOut > 0) WriteErrorText(FillFormat(GetText(Text::LeftOut), {leftOut}));
        return true;
    }
    return false;
}

