#pragma once
// The folder verb: a command on the Explorer menu of every folder that starts the program
// with that folder as its only base folder. It lives in the current user's part of the
// registry (no administrator rights needed), and the program keeps no record of its own:
// whether it is there is always asked of the registry.
#include <windows.h>

struct FolderVerb {
    wchar_t FileClass[260];
    wchar_t Verb[260];
    wchar_t CommandLine[1024];
};

// The record for class "Directory", verb "Burrowlantern" and the program at programPath:
// "<program>" /SingleBaseFolder "%1". False (and the command line empty) when the path
// does not fit.
bool FillFolderVerb(FolderVerb& verb, const wchar_t* programPath);
// The record for this program.
bool FillFolderVerb(FolderVerb& verb);

// The registry keys below HKEY_CURRENT_USER\Software\Classes: the verb ("%s\shell\%s")
// and its command ("%s\shell\%s\command"). False when they do not fit.
bool VerbKeyPath(const FolderVerb& verb, bool command, wchar_t* out, int capacity);

// True when the verb's key can be opened (with or without its command below it).
bool IsVerbRegistered(const FolderVerb& verb);
// Writes the verb's command key (the verb key on the way) with the command line as its
// default value; true when the value was set.
bool RegisterVerb(const FolderVerb& verb);
// Deletes the command key and the verb key (the class's "shell" key stays); true when the
// verb key was deleted.
bool UnregisterVerb(const FolderVerb& verb);
// The menu item's toggle: removes the verb when it is registered, else registers it;
// answers whether it is registered afterwards, as the registry tells.
bool ToggleFolderVerb(const FolderVerb& verb);
