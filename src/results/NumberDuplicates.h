#pragma once
// Numbers the members of every duplicate group of the file results list after a
// Duplicates or Duplicate Names search: DuplicateIndex 1, 2, 3, … in list order.
class FileResultsList;

void NumberDuplicates(FileResultsList& list);
