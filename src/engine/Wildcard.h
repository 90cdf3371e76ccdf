#pragma once
// Case-insensitive "*" and "?" matching.

// The whole text must match the whole pattern.
bool PlainMatch(const wchar_t* text, const wchar_t* pattern);
// The plain matcher plus the star-dot rule for names without an extension.
bool FileNameMatch(const wchar_t* name, const wchar_t* pattern);
// Upper-case form of one UTF-16 unit as the matchers compare it (every letter the
// system can case-map, not only ASCII).
wchar_t FoldUpper(wchar_t c);
