#pragma once
// folder + "\" + name, the one way every detail, content test and report builds a path.

// Writes the path into out (kPathCapacity units) without doubling a backslash the folder
// already ends with; false, with out empty, when it would reach 260 characters (the
// detail is then unavailable rather than fetched through a cut path).
bool JoinFullPath(const wchar_t* folder, const wchar_t* name, wchar_t* out);
