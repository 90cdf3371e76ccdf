#include "engine/Filter.h"

#include "engine/SearchEngine.h"

// Seam: the exclusion, size, attribute and time tests plug in here.
void SearchEngine::PrepareFilter() {}

bool SearchEngine::PassesFilter(const DirEntry&, const wchar_t*) { return true; }
