#pragma once
// The About box (dialog 112): the product, its web page, and the translator of the
// language file in use.
#include <windows.h>

// Runs the About box modally.
void ShowAbout(HWND owner);

// Whether a link from a language file may be opened: only web and mail addresses
// ("http://", "https://", "mailto:", any case, with something after it). A language file
// is a drop-in file from a third party: anything else (a program, a script, a document)
// must not be started by a click.
bool IsOpenableLink(const wchar_t* address);
