#include "engine/SearchEngine.h"

#include "engine/ContentSearch.h"
#include "engine/Duplicates.h"
#include "engine/Filter.h"

SearchEngine::SearchEngine(EngineCallbacks& callbacks)
    : Callbacks(callbacks), FirstBlockCache(new uint8_t[65536]) {
    ResetSearchOptions(Criteria);
}

SearchEngine::~SearchEngine() = default;

void SearchEngine::Run() {}
