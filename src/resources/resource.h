// Numbers of the program's resources, menu and toolbar commands and main-window
// children. Plain #defines only: windres reads this file as well as the compiler.
// The numbers are part of the language-file format (menu texts are keyed by command),
// so they never change.
#pragma once

// ---- Resources --------------------------------------------------------------------
// Different resource types may share a number (menu 104 and bitmap 104, accelerators
// 103 and cursor 103): each type has its own name space.
#define IDI_PROGRAM 101            // program icon: 16, 32 and 48 pixels
#define IDR_MAIN_MENU 102          // menu bar: File, Edit, View, Options, Help
#define IDR_ACCELERATORS 103
#define IDR_LIST_CONTEXT_MENU 104  // its first popup is the list context menu
#define IDR_STOP_MENU 110          // the menu bar while a search runs: "&Stop" alone
#define IDB_TOOLBAR 104            // 8 images of 16 x 16 in one 128 x 16 strip, 16 colours
#define IDB_SORT_UP 133            // header arrow of an ascending primary key, 14 x 14
#define IDB_SORT_DOWN 134          // header arrow of a descending primary key, 14 x 14
#define IDCUR_HAND 103             // over the status bar's link and the About box's links

#define IDD_PROPERTIES 105
#define IDD_EXCEPTION_REPORT 107
#define IDD_SEARCH_OPTIONS 109
#define IDD_ABOUT 112
#define IDD_COLUMN_SETTINGS 1096

// ---- Main-window children ---------------------------------------------------------
#define ID_STATUS_BAR 257
#define ID_TOOLBAR 258
#define ID_FILE_LIST 259
#define ID_SUMMARY_LIST 260

// ---- Images of the toolbar strip (IDB_TOOLBAR), by index ---------------------------
#define TB_IMAGE_FIND 0
#define TB_IMAGE_SAVE 1
#define TB_IMAGE_COPY 2
#define TB_IMAGE_PROPERTIES 3
#define TB_IMAGE_EXIT 4
#define TB_IMAGE_REFRESH 5
#define TB_IMAGE_SEARCH_OPTIONS 6
#define TB_IMAGE_OPEN_FOLDER 7
#define TB_IMAGE_COUNT 8

// ---- Positions of the popups in the menu bar (IDR_MAIN_MENU) -----------------------
#define MENU_POS_FILE 0
#define MENU_POS_EDIT 1
#define MENU_POS_VIEW 2
#define MENU_POS_OPTIONS 3
#define MENU_POS_HELP 4
#define MENU_POS_RECENT_FILES 4    // inside File
#define MENU_POS_FILE_SIZE_UNIT 0  // inside Options
#define MENU_POS_SUMMARY_SIZE_UNIT 1
#define MENU_POS_DUPLICATE_OPTIONS 2

// ---- Commands ---------------------------------------------------------------------
// File
#define IDM_SEARCH_OPTIONS 40023
#define IDM_SAVE_CONFIG 40035
#define IDM_LOAD_CONFIG 40036
#define IDM_RECENT_PLACEHOLDER 40072  // the Recent Config Files popup's item until it is rebuilt
#define IDM_OPEN_SELECTED_FILE 40026
#define IDM_OPEN_WITH 40037
#define IDM_OPEN_FOLDER 40029
#define IDM_SELECT_IN_EXPLORER 40040
#define IDM_RECYCLE 40048
#define IDM_DELETE 40049
#define IDM_RENAME 40053
#define IDM_SAVE_FILES_INFO 40001
#define IDM_PROPERTIES 40009
#define IDM_EXIT 40002

// Edit
#define IDM_FIND 40014
#define IDM_COPY_FILES_INFO 40008
#define IDM_COPY_FULL_PATHS 40041
#define IDM_EXPLORER_COPY 40032
#define IDM_EXPLORER_CUT 40055
#define IDM_SELECT_ALL 40007
#define IDM_DESELECT_ALL 40015

// View
#define IDM_SHOW_GRID_LINES 40005
#define IDM_SHOW_TOOLTIPS 40022
#define IDM_HTML_REPORT_ALL 40006
#define IDM_HTML_REPORT_SELECTED 40010
#define IDM_CHOOSE_COLUMNS 40011
#define IDM_AUTO_SIZE_COLUMNS 40012
#define IDM_AUTO_SIZE_COLUMNS_HEADERS 40074
#define IDM_REFRESH 40004

// Options: radio groups, value = command minus the group's base
#define IDM_FILE_SIZE_UNIT_BASE 43200  // "FileSizeUnit"
#define IDM_FILE_SIZE_BYTES 43201
#define IDM_FILE_SIZE_KB 43202
#define IDM_FILE_SIZE_MB 43203
#define IDM_FILE_SIZE_GB 43204
#define IDM_FILE_SIZE_AUTO 43205
#define IDM_SUMMARY_SIZE_UNIT_BASE 43100  // "SummaryFileSizeUnit"
#define IDM_SUMMARY_SIZE_BYTES 43101
#define IDM_SUMMARY_SIZE_KB 43102
#define IDM_SUMMARY_SIZE_MB 43103
#define IDM_SUMMARY_SIZE_GB 43104
#define IDM_SUMMARY_SIZE_AUTO 43105
#define IDM_DUPLICATES_BASE 43300  // "ShowDuplicateFiles"
#define IDM_DUPLICATES_SHOW_ALL 43301
#define IDM_DUPLICATES_SHOW_ONLY 43302

// Options: check marks, each bound to the preference named beside it
#define IDM_SUMMARY_INCLUDE_SUBFOLDERS 40069  // "SummaryIncludeSubfolders"
#define IDM_HIDE_EMPTY_SUMMARY_FOLDERS 40085  // "HideEmptySummaryFolders"
#define IDM_SHOW_TIME_IN_GMT 40025            // "ShowTimeInGMT"
#define IDM_DONT_SAVE_MRU 40045               // "DontSaveMRULists"
#define IDM_OPEN_ON_DOUBLE_CLICK 40046        // "OpenFileOnDoubleClick"
#define IDM_MARK_DUPLICATES 40058             // "MarkDuplicateFiles"
#define IDM_EXPORT_HEADER_LINE 40062          // "AddExportHeaderLine"
#define IDM_RETRIEVE_OWNER 40077              // "RetrieveFileOwner"
#define IDM_RETRIEVE_ENTRY_MODIFIED 40094     // "RetrieveEntryModified"
#define IDM_FOCUS_ON_SEARCH_START 40059       // "SetFocusOnSearcnStart"
#define IDM_FOCUS_ON_SEARCH_END 40060         // "SetFocusOnSearcnEnd"
#define IDM_AUTO_SIZE_ON_SEARCH_END 40093     // "AutoSizeColumnsOnSearcnEnd"
#define IDM_MINIMIZE_RESTORE_BOTH 40063       // "MinimizeRestoreWindows"
#define IDM_CLOSE_OPTIONS_ON_START 40070      // "CloseOptionsOnSearcnStart"
#define IDM_EXPLORER_CONTEXT_MENU 40061       // whether the folder verb is registered

// Help
#define IDM_RUN_AS_ADMIN 40087
#define IDM_ABOUT 40003

// Stop menu
#define IDM_STOP 40024

// Recent Config Files: entry i of the list (oldest first) is IDM_RECENT_FILE_FIRST + i
#define IDM_RECENT_FILE_FIRST 48500
#define IDM_RECENT_FILE_LAST 48510
#define IDM_CLEAR_RECENT_FILES 48599
