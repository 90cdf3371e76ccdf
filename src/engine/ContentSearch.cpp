#include "engine/ContentSearch.h"

#include "engine/SearchEngine.h"

// Seam: the content test plugs in here.
void SearchEngine::PrepareValues() { SearchValues.Clear(); }

bool SearchEngine::ContentFilter(const wchar_t*) {
    LastMatchFromEntry = false;
    return true;
}
