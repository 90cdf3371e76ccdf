#pragma once
// Where the language file reaches the windows: menu captions, dialog texts and
// right-to-left layout. Without an active language file the resources show as they are.
#include <windows.h>

#include <functional>

// Loads a menu resource with its captions translated from section "menu_<id>".
HMENU LoadTranslatedMenu(HINSTANCE instance, int menuId);
// Replaces a dialog's caption and control texts from section "dialog_<template>".
void TranslateDialog(HWND dialog, int templateId);

// Right-to-left layout, when the active language asks for it: the window itself always;
// with kMirrorPositions every window inside it moves to its mirrored place within its
// parent; with kMirrorChildren every window inside it gets right-to-left layout too.
enum : int { kMirrorPositions = 1, kMirrorChildren = 2 };
void ApplyRightToLeft(HWND window, int flags);

// Walks a menu depth-first as the language file keys it: visit(item's menu, position,
// key, caption) for every item with a text. A command item's key is its command; an
// item that opens a submenu gets 70001 + its position at the top level, and 71001,
// 71002 … in walk order at deeper levels.
using MenuItemVisitor = std::function<void(HMENU menu, int position, int key, const wchar_t* caption)>;
void WalkMenuForLanguage(HMENU menu, const MenuItemVisitor& visit);
