#pragma once
// The Column Settings dialog: which columns of a results list show, in which order and
// how wide.
#include <windows.h>

class ResultsList;
class ListView;

// Runs the dialog for the list's view; after OK the view shows the new widths, order and
// visibility. The keyboard focus returns to the list view either way.
void ChooseColumns(HWND owner, ResultsList& list, ListView& view);
