// Seam: the numbering of duplicate groups plugs in here; until then rows keep
// DuplicateIndex 0.
#include "results/NumberDuplicates.h"

void NumberDuplicates(FileResultsList& list) {}
