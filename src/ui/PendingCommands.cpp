// The command bodies not yet written. Each is replaced by its real definition in the file
// of its own feature (and removed here); until then the command does nothing at all, so
// nothing pretends to have opened, copied or deleted a file.
#include "ui/Commands.h"

void OnFileCommand(MainWindow&, int) {}
void OnClipboardCommand(MainWindow&, int) {}
void OnListDialogCommand(MainWindow&, int) {}
bool ShowShellMenu(MainWindow&, HWND) { return false; }
