#include "engine/Duplicates.h"

#include "engine/SearchEngine.h"

// Seam: candidate collection and the duplicate pass plug in here.
void SearchEngine::Collect(const DirEntry&, const wchar_t*) {}

void SearchEngine::DuplicatePass() {}
