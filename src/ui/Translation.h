#pragma once
// Where the language file reaches the windows: menus, dialog texts and right-to-left
// layout. Until language files are read (the program's texts are its built-in ones)
// these load and show the resources as they are.
#include <windows.h>

// Loads a menu resource with its texts translated.
HMENU LoadTranslatedMenu(HINSTANCE instance, int menuId);
// Replaces a dialog's texts from the language file's section for its template.
void TranslateDialog(HWND dialog, int templateId);
// Right-to-left layout for the window (flag 1) and its children (flag 2) when the active
// language asks for it.
enum : int { kMirrorWindow = 1, kMirrorChildren = 2 };
void ApplyRightToLeft(HWND window, int flags);
