// The built-in resources as the window loads them: menus, accelerators, pictures and
// the manifest. The resources are linked into this test executable as into the program.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "resources/resource.h"

namespace {

// Resources are looked up in the executable's own module.
HINSTANCE Module() { return GetModuleHandleW(nullptr); }

// Deleters for `std::unique_ptr`: `remove_pointer_t` turns the handle types into the object type
// `unique_ptr` wants, and `unique_ptr` calls the deleter only for a non-null handle, so a failed
// load never reaches `DestroyMenu` or `DeleteObject`.
struct MenuDeleter {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

struct GdiDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiDeleter>;

MenuHandle LoadMenuResource(int id) { return MenuHandle(LoadMenuW(Module(), MAKEINTRESOURCEW(id))); }

// Captions come back as stored, with their & marks and any tab and key hint; 256 units bound the
// text.
std::wstring TextAt(HMENU menu, int position) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
    return text;
}

// The command at each position: 0 for a separator, -1 for a popup.
std::vector<int> IdsOf(HMENU menu) {
    std::vector<int> ids;
    // `GetMenuItemID` gives 0xFFFFFFFF for a popup, which the cast to `int` turns into -1.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(static_cast<int>(GetMenuItemID(menu, i)));
    return ids;
}

// Every command item of a menu and its popups, with its caption.
void CollectCommands(HMENU menu, std::vector<std::pair<int, std::wstring>>& out) {
    // Separators (id 0) are skipped and popups are walked into instead of listed, so `out` holds
    // commands only, depth first in menu order.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            CollectCommands(sub, out);
        } else if (int id = static_cast<int>(GetMenuItemID(menu, i)); id > 0) {
            out.emplace_back(id, TextAt(menu, i));
        }
    }
}

// The key hint a menu caption shows after its tab for an accelerator.
std::wstring HintOf(const ACCEL& accel) {
    // Modifiers are written in the fixed order Ctrl, Shift, Alt; e.g. `FCONTROL` with `VK_F11`
    // gives "Ctrl+", then "F" and 0x7A - 0x70 + 1 = 11, so "Ctrl+F11".
    std::wstring hint;
    if (accel.fVirt & FCONTROL) hint += L"Ctrl+";
    if (accel.fVirt & FSHIFT) hint += L"Shift+";
    if (accel.fVirt & FALT) hint += L"Alt+";
    // Virtual-key codes of letters equal their upper-case characters, so 'A' to 'Z' can be
    // appended as they are.
    if (accel.key >= 'A' && accel.key <= 'Z') return hint + static_cast<wchar_t>(accel.key);
    if (accel.key >= VK_F1 && accel.key <= VK_F24) return hint + L"F" + std::to_wstring(accel.key - VK_F1 + 1);
    switch (accel.key) {
    case VK_DELETE: return hint + L"Del";
    case VK_RETURN: return hint + L"Enter";
    case VK_ADD: return hint + L"Plus";
    }
    // A key with no name here gives "?", which matches no expected hint, so a new kind of key in
    // the table fails the tests until it is named here.
    return hint + L"?";
}

std::vector<ACCEL> LoadAccelerators() {
    HACCEL table = LoadAcceleratorsW(Module(), MAKEINTRESOURCEW(IDR_ACCELERATORS));
    // No table gives an empty vector, which the tests' size and non-empty checks then reject.
    if (!table) return {};
    // A first call with no buffer returns the number of entries; that sizes the vector for the
    // second call, which copies them.
    std::vector<ACCEL> entries(CopyAcceleratorTableW(table, nullptr, 0));
    CopyAcceleratorTableW(table, entries.data(), static_cast<int>(entries.size()));
    DestroyAcceleratorTable(table);
    return entries;
}

// A bitmap's pixels as 0x00RRGGBB, top row first.
std::vector<std::vector<COLORREF>> PixelsOf(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks `GetDIBits` for a top-down image, so row 0 of `raw` is the top row.
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    // At 32 bits per pixel each `DWORD` reads as 0x00RRGGBB plus an unused top byte, which the
    // mask 0xFFFFFF clears.
    header.bmiHeader.biBitCount = 32;
    std::vector<DWORD> raw(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    // A memory DC compatible with the screen is all `GetDIBits` needs for the conversion; the
    // bitmap is not selected into it.
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bitmap, 0, info.bmHeight, raw.data(), &header, DIB_RGB_COLORS);
    DeleteDC(dc);
    std::vector<std::vector<COLORREF>> rows(info.bmHeight);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) rows[y].push_back(raw[static_cast<size_t>(y) * info.bmWidth + x] & 0xFFFFFF);
    return rows;
}

COLORREF AsDibPixel(COLORREF colour) {  // COLORREF is 0x00BBGGRR, a DIB pixel 0x00RRGGBB
    // E.g. the `COLORREF` 0x00C0D0E0 becomes 0x00E0D0C0, so system colours compare with
    // `PixelsOf`'s values.
    return RGB(GetBValue(colour), GetGValue(colour), GetRValue(colour));
}

}  // namespace

TEST(MenuResources, MenuBarHasItsPopupsInOrder) {
    MenuHandle bar = LoadMenuResource(IDR_MAIN_MENU);
    ASSERT_TRUE(bar);
    ASSERT_EQ(GetMenuItemCount(bar.get()), 5);
    const wchar_t* names[] = {L"&File", L"&Edit", L"&View", L"&Options", L"&Help"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(TextAt(bar.get(), i), names[i]);
        EXPECT_NE(GetSubMenu(bar.get(), i), nullptr) << i;
    }
    // The `MENU_POS` constants the window code uses must agree with the order checked above.
    EXPECT_EQ(MENU_POS_FILE, 0);
    EXPECT_EQ(MENU_POS_HELP, 4);
}

TEST(MenuResources, PopupsHoldTheirCommandsAndSeparatorsInOrder) {
    MenuHandle bar = LoadMenuResource(IDR_MAIN_MENU);
    ASSERT_TRUE(bar);
    // One vector per popup in bar order; any reordered, added or removed item shows as a
    // difference in the vector of that popup's index.
    const std::vector<int> expected[] = {
        {40023, 0, 40035, 40036, -1, 0, 40026, 40037, 40029, 40040, 0, 40048, 40049, 40053, 0, 40001, 40009, 0, 40002},
        {40014, 40008, 40041, 0, 40032, 40055, 0, 40007, 40015},
        {40005, 40022, 0, 40006, 40010, 0, 40011, 40012, 40074, 0, 40004},
        {-1, -1, -1, 40069, 40085, 0, 40025, 40045, 40046, 40058, 40062, 40077, 40094, 0,
         40059, 40060, 40093, 40063, 40070, 0, 40061},
        {40087, 0, 40003},
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(IdsOf(GetSubMenu(bar.get(), i)), expected[i]) << "popup " << i;
}

TEST(MenuResources, SubmenusAndSpecialCaptions) {
    MenuHandle bar = LoadMenuResource(IDR_MAIN_MENU);
    ASSERT_TRUE(bar);
    HMENU file = GetSubMenu(bar.get(), MENU_POS_FILE);
    EXPECT_EQ(TextAt(file, 0), L"S&earch Options");
    EXPECT_EQ(TextAt(file, MENU_POS_RECENT_FILES), L"Recent Config Files");
    HMENU recent = GetSubMenu(file, MENU_POS_RECENT_FILES);
    ASSERT_NE(recent, nullptr);
    // The recent-files popup in the resource holds one placeholder item, captioned "1".
    EXPECT_EQ(IdsOf(recent), std::vector<int>{IDM_RECENT_PLACEHOLDER});
    EXPECT_EQ(TextAt(recent, 0), L"1");

    HMENU options = GetSubMenu(bar.get(), MENU_POS_OPTIONS);
    EXPECT_EQ(TextAt(options, 12), L"Retrieve Entry Modified Time (NTFS Only)");
    struct Group { int position; const wchar_t* name; int base; int count; };
    for (const Group& g : {Group{MENU_POS_FILE_SIZE_UNIT, L"File Size Unit", IDM_FILE_SIZE_UNIT_BASE, 5},
                           Group{MENU_POS_SUMMARY_SIZE_UNIT, L"Summary File Size Unit", IDM_SUMMARY_SIZE_UNIT_BASE, 5},
                           Group{MENU_POS_DUPLICATE_OPTIONS, L"Duplicate Search Options", IDM_DUPLICATES_BASE, 2}}) {
        EXPECT_EQ(TextAt(options, g.position), g.name);
        HMENU group = GetSubMenu(options, g.position);
        ASSERT_NE(group, nullptr) << g.position;
        std::vector<int> ids;
        // Ids run from base + 1 to base + count, e.g. the file size unit's five are base + 1 to
        // base + 5; base itself is never an item.
        for (int i = 1; i <= g.count; ++i) ids.push_back(g.base + i);
        EXPECT_EQ(IdsOf(group), ids) << g.position;
    }
    HMENU sizes = GetSubMenu(options, MENU_POS_FILE_SIZE_UNIT);
    const wchar_t* units[] = {L"Bytes", L"KB", L"MB", L"GB", L"Automatic"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TextAt(sizes, i), units[i]);
    EXPECT_EQ(TextAt(GetSubMenu(options, MENU_POS_DUPLICATE_OPTIONS), 1), L"Show Only Duplicate Files");

    // The caption begins with a line break of its own.
    EXPECT_EQ(TextAt(GetSubMenu(bar.get(), MENU_POS_HELP), 0), L"\r\n&Run As Administrator\tCtrl+F11");
}

TEST(MenuResources, EveryCommandIsInTheMenuBarOnceAndInItsRange) {
    MenuHandle bar = LoadMenuResource(IDR_MAIN_MENU);
    ASSERT_TRUE(bar);
    std::vector<std::pair<int, std::wstring>> items;
    CollectCommands(bar.get(), items);
    std::set<int> seen;
    for (const auto& [id, text] : items) {
        EXPECT_TRUE(seen.insert(id).second) << id << " twice";
        // Ordinary commands lie in 40001 to 40094; each of the three groups runs from base + 1 to
        // its last id, as in the group test.
        bool inRange = (id >= 40001 && id <= 40094) || (id > IDM_FILE_SIZE_UNIT_BASE && id <= IDM_FILE_SIZE_AUTO) ||
                       (id > IDM_SUMMARY_SIZE_UNIT_BASE && id <= IDM_SUMMARY_SIZE_AUTO) ||
                       (id > IDM_DUPLICATES_BASE && id <= IDM_DUPLICATES_SHOW_ONLY);
        EXPECT_TRUE(inRange) << id;
        EXPECT_FALSE(text.empty()) << id;
    }
    // Tooltips of the toolbar buttons are the menu bar's captions of their commands.
    for (int id : {IDM_SEARCH_OPTIONS, IDM_OPEN_FOLDER, IDM_SAVE_FILES_INFO, IDM_REFRESH, IDM_COPY_FILES_INFO,
                   IDM_PROPERTIES, IDM_FIND, IDM_EXIT})
        EXPECT_EQ(seen.count(id), 1u) << id;
    // `IDM_STOP` is absent from the bar; it lives only in the separate stop menu checked below.
    EXPECT_EQ(seen.count(IDM_STOP), 0u);
}

TEST(MenuResources, ContextMenuRepeatsTheMenuBarsCaptions) {
    MenuHandle bar = LoadMenuResource(IDR_MAIN_MENU);
    MenuHandle context = LoadMenuResource(IDR_LIST_CONTEXT_MENU);
    ASSERT_TRUE(bar && context);
    ASSERT_EQ(GetMenuItemCount(context.get()), 1);
    EXPECT_EQ(TextAt(context.get(), 0), L"Popup1");
    HMENU popup = GetSubMenu(context.get(), 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(IdsOf(popup), (std::vector<int>{40026, 40029, 40037, 40040, 40032, 40055, 0, 40048, 40049, 40053, 0,
                                             40001, 40008, 0, 40011, 40012, 0, 40009, 0, 40004}));
    std::vector<std::pair<int, std::wstring>> items;
    CollectCommands(popup, items);
    for (const auto& [id, text] : items) {
        wchar_t inBar[256] = {};
        // `MF_BYCOMMAND` finds the id in any of the bar's popups, so each context item is compared
        // with the bar's caption of the same command, key hint included.
        GetMenuStringW(bar.get(), id, inBar, 256, MF_BYCOMMAND);
        EXPECT_EQ(text, inBar) << id;
    }
}

TEST(MenuResources, StopMenuIsOneTopLevelCommand) {
    MenuHandle stop = LoadMenuResource(IDR_STOP_MENU);
    ASSERT_TRUE(stop);
    ASSERT_EQ(GetMenuItemCount(stop.get()), 1);
    // As a top-level item with no popup, choosing it sends its command at once.
    EXPECT_EQ(GetSubMenu(stop.get(), 0), nullptr);
    EXPECT_EQ(GetMenuItemID(stop.get(), 0), static_cast<UINT>(IDM_STOP));
    EXPECT_EQ(TextAt(stop.get(), 0), L"&Stop");
}

TEST(AcceleratorResources, TableHoldsTheKeys) {
    std::vector<ACCEL> entries = LoadAccelerators();
    // Nineteen entries, and each must be a virtual-key entry, since `HintOf` reads `key` as a
    // virtual-key code.
    ASSERT_EQ(entries.size(), 19u);
    std::map<std::wstring, int> byHint;
    for (const ACCEL& a : entries) {
        EXPECT_TRUE(a.fVirt & FVIRTKEY) << a.cmd;
        // Keying the map by hint catches two entries with the same keys; the map comparison below
        // then checks each hint's command and that no entry is missing or extra.
        EXPECT_TRUE(byHint.emplace(HintOf(a), a.cmd).second) << "key used twice: " << a.cmd;
    }
    const std::map<std::wstring, int> expected = {
        {L"Ctrl+P", 40041}, {L"Ctrl+C", 40008},  {L"Ctrl+D", 40015},    {L"Ctrl+E", 40032},     {L"Ctrl+X", 40055},
        {L"Ctrl+F", 40014}, {L"Ctrl+A", 40007},  {L"Shift+Del", 40049}, {L"Del", 40048},        {L"F8", 40029},
        {L"F9", 40026},     {L"F7", 40037},      {L"Alt+Enter", 40009}, {L"Ctrl+R", 40053},     {L"Ctrl+S", 40001},
        {L"Ctrl+Plus", 40012}, {L"Shift+Plus", 40074}, {L"F5", 40004}, {L"Ctrl+F11", 40087},
    };
    EXPECT_EQ(byHint, expected);
}

// A key hint after a tab in a menu promises a working accelerator, and every accelerator
// is announced in the menu bar.
TEST(AcceleratorResources, MenuHintsMatchTheTable) {
    std::set<std::pair<int, std::wstring>> fromTable;
    for (const ACCEL& a : LoadAccelerators()) fromTable.emplace(a.cmd, HintOf(a));
    ASSERT_FALSE(fromTable.empty());
    for (int menuId : {IDR_MAIN_MENU, IDR_LIST_CONTEXT_MENU}) {
        MenuHandle menu = LoadMenuResource(menuId);
        ASSERT_TRUE(menu);
        std::vector<std::pair<int, std::wstring>> items;
        CollectCommands(menu.get(), items);
        std::set<std::pair<int, std::wstring>> fromMenu;
        for (const auto& [id, text] : items) {
            size_t tab = text.find(L'\t');
            // Only the text after the first tab is taken as the hint.
            if (tab != std::wstring::npos) fromMenu.emplace(id, text.substr(tab + 1));
        }
        // For the bar the two sets must be equal, so a hint without an accelerator fails as much
        // as an accelerator without a hint; the context menu may show fewer hints, but each must
        // be in the table.
        if (menuId == IDR_MAIN_MENU) {
            EXPECT_EQ(fromMenu, fromTable);
        } else {
            for (const auto& hint : fromMenu) EXPECT_EQ(fromTable.count(hint), 1u) << hint.first;
        }
    }
}

TEST(ImageResources, ToolbarStripLoadsWithTheButtonFaceAsBackground) {
    // The toolbar's own flags: with LR_LOADMAP3DCOLORS the first pixel's colour becomes the
    // button face (not the window colour), which the toolbar then treats as transparent.
    BitmapHandle strip(static_cast<HBITMAP>(LoadImageW(Module(), MAKEINTRESOURCEW(IDB_TOOLBAR), IMAGE_BITMAP, 0, 0,
                                                       LR_LOADMAP3DCOLORS | LR_DEFAULTSIZE | LR_LOADTRANSPARENT)));
    ASSERT_TRUE(strip);
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(strip.get(), sizeof(info), &info));
    // One 16 × 16 image per toolbar button, laid side by side.
    EXPECT_EQ(info.bmWidth, 16 * TB_IMAGE_COUNT);
    EXPECT_EQ(info.bmHeight, 16);
    auto pixels = PixelsOf(strip.get());
    const COLORREF face = AsDibPixel(GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(pixels[0][0], face);
    // Every image draws something in each of its halves, so none is blank or cut off.
    for (int image = 0; image < TB_IMAGE_COUNT; ++image) {
        int left = 0, right = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (pixels[y][image * 16 + x] != face) ++(x < 8 ? left : right);
        EXPECT_GT(left, 10) << image;
        EXPECT_GT(right, 10) << image;
    }

    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, TB_IMAGE_COUNT, 0);
    ASSERT_NE(list, nullptr);
    // `ImageList_AddMasked` returns the index of the first image added, 0 for an empty list. It
    // cuts the strip into 16-pixel images, and the mask makes pixels of the button face
    // transparent.
    EXPECT_EQ(ImageList_AddMasked(list, strip.get(), GetSysColor(COLOR_BTNFACE)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), TB_IMAGE_COUNT);
    ImageList_Destroy(list);
}

TEST(ImageResources, SortArrowsPointUpAndDown) {
    for (int id : {IDB_SORT_UP, IDB_SORT_DOWN}) {
        // Size 0 and no flags load the bitmap at its own size, 14 × 14.
        BitmapHandle natural(static_cast<HBITMAP>(LoadImageW(Module(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
        ASSERT_TRUE(natural) << id;
        BITMAP info{};
        GetObjectW(natural.get(), sizeof(info), &info);
        EXPECT_EQ(info.bmWidth, 14);
        EXPECT_EQ(info.bmHeight, 14);

        // As the header loads them: stretched to 16, greys mapped to the 3D colours.
        BitmapHandle header(static_cast<HBITMAP>(
            LoadImageW(Module(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 16, 16, LR_LOADMAP3DCOLORS)));
        ASSERT_TRUE(header) << id;
        GetObjectW(header.get(), sizeof(info), &info);
        EXPECT_EQ(info.bmWidth, 16);
        EXPECT_EQ(info.bmHeight, 16);
        auto pixels = PixelsOf(header.get());
        const COLORREF face = AsDibPixel(GetSysColor(COLOR_3DFACE));
        std::vector<int> widths;  // drawn pixels of each row that has any
        for (const auto& row : pixels) {
            int drawn = 0;
            for (COLORREF p : row) drawn += p != face;
            if (drawn) widths.push_back(drawn);
        }
        ASSERT_GE(widths.size(), 3u) << id;
        // Rows run top first, so an up arrow widens from its first drawn row to its last and a
        // down arrow narrows; requiring at least three drawn rows keeps a near-empty picture from
        // passing.
        if (id == IDB_SORT_UP) {
            EXPECT_LT(widths.front(), widths.back());
        } else {
            EXPECT_GT(widths.front(), widths.back());
        }
    }
}

TEST(ImageResources, IconHasThreeSizes) {
    HRSRC found = FindResourceW(Module(), MAKEINTRESOURCEW(IDI_PROGRAM), RT_GROUP_ICON);
    ASSERT_NE(found, nullptr);
    auto* group = static_cast<const BYTE*>(LockResource(LoadResource(Module(), found)));
    ASSERT_NE(group, nullptr);
    // GRPICONDIR: reserved, type, count, then 14-byte entries starting with width and height.
    WORD count = *reinterpret_cast<const WORD*>(group + 4);
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* entry = group + 6 + 14 * i;
        EXPECT_EQ(entry[0], entry[1]);
        sizes.insert(entry[0]);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
    for (int size : {16, 32, 48}) {
        // Each size is loaded on its own and its colour bitmap's width checked, so every entry of
        // the group also loads at that size.
        HICON icon = static_cast<HICON>(LoadImageW(Module(), MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof(colour), &colour);
        EXPECT_EQ(colour.bmWidth, size);
        // `GetIconInfo` hands the caller both bitmaps, which the caller must delete.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(ImageResources, HandCursorPointsWithItsFingertip) {
    HCURSOR hand = static_cast<HCURSOR>(LoadImageW(Module(), MAKEINTRESOURCEW(IDCUR_HAND), IMAGE_CURSOR, 32, 32, 0));
    ASSERT_NE(hand, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(hand, &info));
    // `fIcon` is `FALSE` for a cursor; the hotspot at (5, 0) is the point that clicks.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 5u);
    EXPECT_EQ(info.yHotspot, 0u);
    // A monochrome cursor has no colour bitmap, only a mask, so `hbmColor` may be null.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyCursor(hand);
}

TEST(ManifestResource, SelectsCommonControlsSix) {
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    // Which copy of comctl32 the import bound to; Wine's version 6 copy still answers
    // DllGetVersion with 5, so the assembly folder it was loaded from is the evidence.
    HMODULE comctl = nullptr;
    // The address of `InitCommonControlsEx` identifies the module it lives in, without adding a
    // reference that would need freeing.
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&InitCommonControlsEx)), &comctl));
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(comctl, path, MAX_PATH), 0u);
    // Lower-cased so the folder name is found whatever the case of the path.
    CharLowerW(path);
    std::wstring folder(path);
    EXPECT_NE(folder.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::wstring::npos) << folder;
}

TEST(ManifestResource, DeclaresPerMonitorDpiAwareness) {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    if (!shcore) GTEST_SKIP() << "no per-monitor DPI before Windows 8.1";
    using GetAwareness = HRESULT(WINAPI*)(HANDLE, int*);
    // Looked up at run time rather than imported, so the test executable still loads where
    // shcore.dll lacks this function.
    auto getAwareness =
        reinterpret_cast<GetAwareness>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetProcessDpiAwareness")));
    ASSERT_NE(getAwareness, nullptr);
    int awareness = -1;
    // A null process handle asks about the current process.
    ASSERT_EQ(getAwareness(nullptr, &awareness), S_OK);
    EXPECT_EQ(awareness, 2);  // PROCESS_PER_MONITOR_DPI_AWARE
    FreeLibrary(shcore);
}
