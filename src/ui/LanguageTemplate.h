#pragma once
// "/savelangfile": the language file's template, written from the program's own menus,
// dialogs and strings for a translator to fill in.
#include <windows.h>

// Writes (or brings up to date) the language file at path from the module's resources:
// keys a translator has already filled in are kept, missing ones are added, "Version" is
// refreshed. Dialogs are created to read their texts, so this needs a display. False
// when the file could not be read or written. No language file is active afterwards.
bool WriteLanguageTemplate(HINSTANCE instance, const wchar_t* path);
