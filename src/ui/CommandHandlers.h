#pragma once
// The handlers of the command table. A class of static functions so that the main window
// can let them reach its parts (it is a friend) without listing each one.
#include <windows.h>

#include <string>

class MainWindow;
class ResultsList;

class CommandHandlers {
public:
    // MainCommands.cpp
    static void ShowSearchOptions(MainWindow& w, int command);
    static void Exit(MainWindow& w, int command);
    static void Stop(MainWindow& w, int command);
    static void Find(MainWindow& w, int command);
    static void Selection(MainWindow& w, int command);
    static void AutoSize(MainWindow& w, int command);
    static void Refresh(MainWindow& w, int command);
    static void Preference(MainWindow& w, int command);
    static void RunAsAdministrator(MainWindow& w, int command);
    // Routed to the entry points of Commands.h.
    static void File(MainWindow& w, int command);
    static void Clipboard(MainWindow& w, int command);
    static void ListDialog(MainWindow& w, int command);
    static void About(MainWindow& w, int command);
    static void FolderVerb(MainWindow& w, int command);

    // ExportCommands.cpp
    static void SaveFilesInformation(MainWindow& w, int command);
    static void HtmlReport(MainWindow& w, int command);
    // Writes rows of the list to path in the format (1 to 7); a failure is reported with
    // the error box and leaves whatever file had the name as it was.
    static bool ExportRows(MainWindow& w, ResultsList& list, const wchar_t* path, int format, bool noBom,
                           bool selectedOnly);

    // ConfigCommands.cpp
    static void SaveConfig(MainWindow& w, int command);
    static void LoadConfig(MainWindow& w, int command);
    static void RecentFile(MainWindow& w, int command);
    static void ClearRecentFiles(MainWindow& w, int command);

private:
    static void ApplyPreferenceEffect(MainWindow& w, int command);
    // Loads a configuration file that exists and can be read; otherwise tells the user and
    // changes nothing (recentIndex >= 0: the entry of the recent list it came from).
    static bool LoadConfigChecked(MainWindow& w, const std::wstring& path, int recentIndex);
    // The report file of this run in the temporary folder, made on first use.
    static bool ClaimReportFile(MainWindow& w);
};
