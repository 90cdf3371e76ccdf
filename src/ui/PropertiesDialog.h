#pragma once
// The Properties dialog: every column of the one selected row, as a caption and a
// read-only text box.
#include <windows.h>

class ResultsList;
class ListView;

// Runs the dialog for the list's single selected row (nothing when not exactly one row is
// selected), then gives the keyboard focus back to the list view.
void ShowProperties(HWND owner, ResultsList& list, ListView& view);
