#include "results/NumberDuplicates.h"

#include <vector>

#include "results/FileResultsList.h"

// Groups are numbered 1, 2, 3, … in the order the pass created them, and every row of a
// group gets its 1-based place in the list. Group g is numbered only when groups 1 to g
// all have rows: the numbering ends at the first group without any. One walk over the
// rows counts, a second numbers, instead of one walk per group.
void NumberDuplicates(FileResultsList& list) {
    int count = list.StoredCount();
    std::vector<int32_t> next;  // per group: the next index to give, 0 when the group has no rows
    for (int i = 0; i < count; ++i) {
        int32_t group = list.FileRow(i)->DuplicateSet;
        if (group <= 0 || group > count) continue;  // a group with rows cannot be numbered above the row count
        if (next.size() <= static_cast<size_t>(group)) next.resize(group + 1, 0);
        next[group] = 1;
    }
    size_t numbered = 1;
    while (numbered < next.size() && next[numbered]) ++numbered;  // groups 1 … numbered-1
    for (int i = 0; i < count; ++i) {
        FileRecord* row = list.FileRow(i);
        if (row->DuplicateSet > 0 && static_cast<size_t>(row->DuplicateSet) < numbered)
            row->DuplicateIndex = next[row->DuplicateSet]++;
    }
}
