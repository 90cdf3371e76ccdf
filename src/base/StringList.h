#pragma once
// UTF-16 strings in one character buffer with a parallel array of start offsets.
// Grows by whole fixed steps (at least an eighth at a time), never by doubling.
#include <cstdint>
#include <vector>

class StringList {
public:
    explicit StringList(int charGrowStep = 1024, int offsetGrowStep = 256);

    void SetGrowSteps(int charGrowStep, int offsetGrowStep);
    int Count() const { return static_cast<int>(offsets_.size()); }
    int Append(const wchar_t* text);              // returns the new index
    const wchar_t* At(int index) const;           // nullptr past the end
    const wchar_t* Text(int index) const;         // "" past the end
    int Find(const wchar_t* text) const;          // exact, newest first; -1 when absent
    int FindOrAppend(const wchar_t* text);
    void RemoveAt(int index);                     // later entries move down by one
    void Clear();                                 // forgets all strings, frees both buffers

private:
    void Reserve(size_t chars, size_t offsets);
    // Brings the hash index up to date with every string; built at the first search of a
    // list long enough to need it, then kept up to date as strings are searched for.
    void UpdateIndex() const;
    void DropIndex();

    std::vector<wchar_t> chars_;
    std::vector<uint32_t> offsets_;
    int charGrow_;
    int offsetGrow_;
    // Open-addressed table of string indexes (-1: empty) and each indexed string's hash:
    // a folder list of a large search would otherwise be scanned whole for every new folder.
    mutable std::vector<int32_t> slots_;
    mutable std::vector<uint32_t> hashes_;
};
