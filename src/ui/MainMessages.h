#pragma once
// The main window's private messages. The numbers are fixed: the Search Options dialog
// posts MSG_OPTIONS_ACCEPTED, and tests post the others.
#include <windows.h>

constexpr UINT MSG_REFRESH_STATUS = WM_USER + 2;     // wParam 0
constexpr UINT MSG_RUN_SEARCH = WM_USER + 21;        // wParam 0
constexpr UINT MSG_SHOW_OPTIONS = WM_USER + 35;      // wParam bit 0: reload the criteria
constexpr UINT MSG_START_SEARCH = WM_USER + 36;      // wParam 0
constexpr UINT MSG_FOCUS_LIST = WM_USER + 40;        // wParam 0
constexpr UINT MSG_OPTIONS_ACCEPTED = WM_USER + 99;  // wParam 0

// Timer 1 serves the Explorer-cut check.
constexpr UINT_PTR kCutCheckTimer = 1;
constexpr UINT kCutCheckPeriodMs = 1000;
