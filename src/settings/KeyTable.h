#pragma once
// The persisted keys of SearchOptions, in the order a settings file lists them.
#include "settings/SearchOptions.h"

enum class KeyOp : unsigned char { Flag, Integer, Count, Text, Time };

struct OptionKey {
    const wchar_t* Name;
    KeyOp Op;
    int SearchOptions::*Int;            // Flag, Integer, Count
    OptionText SearchOptions::*Text;    // Text
    OptionTime SearchOptions::*Time;    // Time
    int IntDefault;                     // default when read and absent
    const wchar_t* TextDefault;         // the same for Text; Time defaults to "now"
};

// Every key in walk order; count through *count.
const OptionKey* OptionKeys(int* count);

// Gives every key its default (the moment "now" for the six time bounds), as a read
// that finds nothing would, but without the wildcard migration.
void ApplyKeyDefaults(SearchOptions& options, OptionTime now);
