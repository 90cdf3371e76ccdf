#pragma once
// folder + "\" + name, the one way every detail, content test and report builds a path.

// Writes the path into out (kPathCapacity units) without doubling a backslash the folder
// already ends with; false, with out empty, when it would reach 260 characters (the
// detail is then unavailable rather than fetched through a cut path).
bool JoinFullPath(const wchar_t* folder, const wchar_t* name, wchar_t* out);

#include <string>

// The same path at any length, for texts that show it rather than open it.
std::wstring JoinPath(const wchar_t* folder, const wchar_t* name);

// The same path in the "\\?\" form ("\\?\UNC\server\share\..." for shares), which the
// system opens as written: a name that ends in a dot or a blank, or that reads like a
// device ("aux.txt", "com1.txt"), then reaches that very file instead of being trimmed or
// redirected. "." and ".." components and doubled backslashes are resolved here, as the
// system would; a relative path is completed from the current folder. Empty for an empty
// path. The result may be longer than 260 characters.
std::wstring VerbatimPath(const wchar_t* path);

// True when the name (length units) reads as a device under the plain path rules, in any
// folder: CON, PRN, AUX, NUL, COM1-9 and LPT1-9 (also with the superscript digits
// the system accepts), CONIN$ and CONOUT$, in any case, with or without an extension,
// blanks before the extension ignored.
bool IsDeviceName(const wchar_t* name, size_t length);

// True when the plain form of path reaches the very entry it names, so that it may be
// handed to the shell or another program: under 260 characters, and no element ends in
// a dot or a blank (the system trims them: "keep.txt." reaches "keep.txt") or reads as
// a device ("aux.txt" reaches the AUX device). "." and ".." elements mean what they say.
bool ReachesSameEntry(const wchar_t* path);

// Turns forward slashes into backslashes, which the system reads alike, so that a folder
// typed "/usr/include" and the walk's own "\" below it read as one kind of path. A path
// in the "\\?\" form is left as written: there a slash is no separator.
void UseBackslashes(wchar_t* path);
