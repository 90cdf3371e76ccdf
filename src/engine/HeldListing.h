#pragma once
// What one folder's single listing leaves for the passes that come after it: the few
// entries those passes handle, kept compactly, and how many entries each pass meets
// in between (each of which costs a PumpMessages call, as a listing of its own would).
#include <windows.h>

#include <cstdint>
#include <vector>

#include "engine/EngineTypes.h"

class HeldEntries {
public:
    // Forgets every entry; a very large folder's memory is given back.
    void Clear();
    // Keeps the entry; returns its reference.
    uint32_t Add(const WIN32_FIND_DATAW& data);
    // The entry as EntryFromFindData would have made it.
    void Get(uint32_t ref, DirEntry& entry) const;

private:
    std::vector<uint8_t> bytes_;
};

// One pass over the held listing: the entries it handles, each with the number of
// entries the pass meets (and only counts) before it, and the count after the last.
struct HeldPass {
    struct Item {
        uint32_t Ref;
        uint32_t CountedBefore;
    };
    std::vector<Item> Items;
    uint32_t Counted = 0;  // since the last item; after the listing, the count after it

    void Clear();
    void Count() { ++Counted; }
    void Hold(uint32_t ref) {
        Items.push_back({ref, Counted});
        Counted = 0;
    }
};
