// The dialog templates as the dialogs and the language-file writer meet them: every
// control with its number, class, text, style and place, read from the raw template; and,
// where a display exists, each dialog created from its template, looked at control by
// control and checked for controls that overlap, leave the dialog or cut off their text.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "ui/CommonControls.h"

namespace {

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

// ---- What each template should hold ----------------------------------------------------

struct Style {
    // A template style passes when (style & mask) == value, so a bit in the mask but not in the
    // value must be absent.
    DWORD mask;
    DWORD value;  // (style & mask) == value
};

constexpr DWORD kTab = WS_TABSTOP;
constexpr Style kLabelStyle{SS_TYPEMASK, SS_LEFT};
constexpr Style kIconStyle{SS_TYPEMASK, SS_ICON};
// 0x3 covers the two low bits that hold the combo box type, so CBS_DROPDOWNLIST and CBS_DROPDOWN
// are told apart.
constexpr Style kListStyle{0x3 | WS_VSCROLL | kTab, CBS_DROPDOWNLIST | WS_VSCROLL | kTab};
constexpr Style kEditableStyle{0x3 | CBS_AUTOHSCROLL | WS_VSCROLL | kTab, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | kTab};
// ES_READONLY and ES_MULTILINE are in the mask but not the value, so a number field must be a
// writable single-line edit; kTextStyle below asks the same but forbids ES_NUMBER.
constexpr Style kNumberStyle{ES_NUMBER | ES_READONLY | ES_MULTILINE | kTab, ES_NUMBER | kTab};
constexpr Style kTextStyle{ES_NUMBER | ES_READONLY | ES_MULTILINE | kTab, kTab};
constexpr Style kCheckStyle{BS_TYPEMASK | kTab, BS_AUTOCHECKBOX | kTab};
constexpr Style kPushStyle{BS_TYPEMASK | kTab, BS_PUSHBUTTON | kTab};
constexpr Style kDefaultStyle{BS_TYPEMASK | kTab, BS_DEFPUSHBUTTON | kTab};
constexpr Style kGroupStyle{BS_TYPEMASK, BS_GROUPBOX};
// A short date with the calendar aligned right; a time with up-down arrows; neither with
// a "none" check box.
constexpr Style kDateStyle{0x3F | kTab, DTS_SHORTDATEFORMAT | DTS_RIGHTALIGN | kTab};
// Under the same 0x3F mask, a time control must lack the right-alignment and "none" bits that the
// date control is checked for.
constexpr Style kTimeStyle{0x3F | kTab, DTS_TIMEFORMAT | DTS_UPDOWN | kTab};

// Every comparison tests a place against kOpen before comparing it, so -1 itself can never be
// required as a coordinate.
constexpr int kOpen = -1;  // a coordinate or size the layout is free to choose
struct Place {
    // A brace list such as {labelX, labelY} fixes only x and y and leaves the width and height
    // free.
    int x = kOpen, y = kOpen, cx = kOpen, cy = kOpen;
};

struct Control {
    int id;
    std::wstring className;
    Style style;
    std::wstring text;
    Place place;
    // Hidden switches this off; both the template check and the created window check compare it
    // with WS_VISIBLE.
    bool visible = true;
};

// Each helper pairs a class name with its expected style; a defaulted text of "" means the
// template must hold an empty text for that control.
Control Label(int id, const wchar_t* text, Place p = {}) { return {id, L"Static", kLabelStyle, text, p}; }
Control List(int id, Place p = {}) { return {id, L"ComboBox", kListStyle, L"", p}; }
Control Editable(int id, Place p) { return {id, L"ComboBox", kEditableStyle, L"", p}; }
Control Number(int id, Place p = {}) { return {id, L"Edit", kNumberStyle, L"", p}; }
Control Check(int id, const wchar_t* text, Place p) { return {id, L"Button", kCheckStyle, text, p}; }
Control Push(int id, const wchar_t* text, Place p = {}) { return {id, L"Button", kPushStyle, text, p}; }
Control Default(int id, const wchar_t* text, Place p = {}) { return {id, L"Button", kDefaultStyle, text, p}; }
Control Group(int id, const wchar_t* text, Place p) { return {id, L"Button", kGroupStyle, text, p}; }
Control Date(int id, Place p) { return {id, L"SysDateTimePick32", kDateStyle, L"", p}; }
Control Time(int id, Place p) { return {id, L"SysDateTimePick32", kTimeStyle, L"", p}; }
// Takes a copy, so the wrapped control keeps every other field it was built with.
Control Hidden(Control c) {
    c.visible = false;
    return c;
}

// One time line of the File Time group: label, condition, XX count, two date and time
// pairs; x and widths as fixed, the rest free.
void AddTimeLine(std::vector<Control>& out, int label, const wchar_t* text, int labelX, int labelY, int dateX) {
    // The seven controls take consecutive ids: a label of 1041 gives 1042 to 1047, and the next
    // line starts at 1048.
    out.push_back(Label(label, text, {labelX, labelY}));
    out.push_back(List(label + 1, {57, kOpen, 65}));
    out.push_back(Number(label + 2, {125, kOpen, 31}));
    out.push_back(Date(label + 3, {dateX, kOpen, 57}));
    out.push_back(Time(label + 4, {219, kOpen, 50}));
    // The second date and time pair fixes only x; y and both sizes are free.
    out.push_back(Date(label + 5, {273}));
    out.push_back(Time(label + 6, {331}));
}

// Vector order is template order; both tests pair the entries with the template's controls and the
// created children by index.
std::vector<Control> SearchOptionsControls() {
    std::vector<Control> c = {
        Label(1070, L"Search Mode:", {7, 7, 70, 11}),
        List(1071, {86, 4, 141, 72}),
        Hidden(List(1080, {230, 4, 90, 105})),
        Hidden(List(1081, {323, 4, 70, 99})),
        Label(1007, L"Base Folders:", {7, 22, 74, 12}),
        Editable(1005, {86, 20, 245, 222}),
        Push(1006, L"&Browse...", {339, 20, 50, 13}),
        Label(1015, L"Excluded Folders:", {7, 38, 74, 12}),
        Editable(1063, {86, 36, 245, 195}),
        Push(1032, L"&Browse...", {339, 36, 50, 13}),
        Label(1008, L"Files Wildcard:", {7, 53, 69, 12}),
        Editable(1010, {86, 52, 299, 153}),
        Label(1009, L"Subfolders Wildcard:", {7, 71, 74, 12}),
        Editable(1011, {86, 69, 298, 132}),
        Label(1072, L"Exclude Files:", {7, 87, 74, 10}),
        Editable(1039, {86, 85, 205, 132}),
        List(1079, {291, 85, 93, 117}),
        List(1075, {7, 102, 77, 51}),
        List(1038, {86, 102, 54, 89}),
        Editable(1068, {143, 102, 239, 162}),
        Check(1062, L"Case Sensitive", {7, 121, 85, 9}),
        Check(1074, L"Search multiple values (comma delimited)", {94, 120, 156, 11}),
        List(1078, {251, 119, 33, 39}),
        List(1076, {286, 119, 96, 81}),
        Group(1022, L"File Size", {7, 136, 176, 45}),
        Check(1016, L"At least:", {16, 148, 54, 10}),
        Number(1017, {76, 147, 49, 13}),
        List(1018, {128, 147, 52, 71}),
        Check(1019, L"At most:", {16, 164, 54, 10}),
        Number(1020, {76, 163, 49, 13}),
        List(1021, {128, 163, 52, 71}),
        Check(1012, L"Scan Subfolders in the following depth:", {190, 143, 144, 10}),
        List(1067, {336, 141, 57, 150}),
        Check(1077, L"Scan NTFS symbolic links/junction points", {190, 156, 194, 9}),
        Check(1013, L"Find Files", {190, 170, 89, 10}),
        Check(1014, L"Find Folders", {287, 170, 99, 10}),
        Group(1023, L"Attributes", {7, 182, 313, 46}),
        Label(1024, L"Read Only:", {13, 194, 44, 8}),
        List(1025, {61, 191, 44, 56}),
        Label(1028, L"Hidden:", {113, 193, 44, 8}),
        List(1029, {161, 191, 44}),
        Label(1033, L"Compressed:", {215, 193, 44, 8}),
        List(1034, {263, 190, 44}),
        Label(1026, L"System:", {13, 209, 44, 8}),
        List(1027, {61, 208, 44}),
        Label(1030, L"Archive:", {113, 209, 44, 8}),
        List(1031, {161, 207, 44}),
        Label(1035, L"Encrypted:", {215, 209, 44, 8}),
        List(1036, {263, 206, 44}),
        Group(1040, L"File Time", {6, 229, 378, 66}),
    };
    // Line bases step by 7 (1041, 1048, 1055), so the three lines fill 1041 to 1061 with no gap.
    AddTimeLine(c, 1041, L"Created:", 11, 242, 162);
    AddTimeLine(c, 1048, L"Modified:", 11, 259, 161);
    AddTimeLine(c, 1055, L"Accessed:", 10, 277, 161);
    c.push_back(Check(1064, L"Stop the search after finding...", {7, 301, 132, 8}));
    // Written out in full because kTextStyle, unlike Number, forbids ES_NUMBER on this edit.
    c.push_back({1065, L"Edit", kTextStyle, L"", {141, 299, 41, 12}});
    c.push_back(Label(1066, L"Files", {187, 301, 35, 9}));
    c.push_back(Default(IDOK, L"&Start Search", {148, 317, 91, 14}));
    c.push_back(Push(IDCANCEL, L"&Close", {248, 317, 50, 14}));
    c.push_back(Push(1069, L"&Reset To Default", {307, 317, 86, 14}));
    return c;
}

std::vector<Control> ColumnSettingsControls() {
    // The list must be a single-selection report view with its selection always shown and no
    // column header.
    const Style listStyle{LVS_TYPEMASK | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | kTab,
                          LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | kTab};
    return {
        Label(1000, L"Check the columns that you would like to make visible. Use the Move Up and Move Down buttons "
                    L"to reorder the columns"),
        {1001, L"SysListView32", listStyle, L"", {}},
        Push(1003, L"Move &Up"),
        Push(1004, L"Move &Down"),
        Push(1006, L"&Show"),
        Push(1007, L"&Hide"),
        Push(1008, L"Default"),
        Label(1002, L"Width of selected column (in pixels):"),
        Number(1005),
        Default(IDOK, L"OK"),
        Push(IDCANCEL, L"Cancel"),
    };
}

std::vector<Control> PropertiesControls() {
    // A read-only, horizontally scrolling edit that is single-line, since ES_MULTILINE is in the
    // mask but not in the value.
    const Style prototype{ES_READONLY | ES_AUTOHSCROLL | ES_MULTILINE, ES_READONLY | ES_AUTOHSCROLL};
    return {
        Hidden(Label(1001, L"")),
        Hidden({1000, L"Edit", prototype, L"", {}}),
        Default(IDOK, L"OK"),
    };
}

std::vector<Control> AboutControls() {
    return {
        {IDC_STATIC, L"Static", kIconStyle, L"", {}},
        Label(1002, L""),
        Label(1004, L""),
        Label(1005, L"Translation:"),
        Label(1006, L""),
        Default(IDOK, L"OK"),
    };
}

std::vector<Control> ExceptionReportControls() {
    // The report edit must be multi-line, read-only and vertically scrolled.
    const Style report{ES_MULTILINE | ES_READONLY | WS_VSCROLL, ES_MULTILINE | ES_READONLY | WS_VSCROLL};
    return {
        Label(IDC_STATIC, L"The following application error has occurred:"),
        {1002, L"Edit", report, L"", {}},
        Label(IDC_STATIC, L"If this problem persists, copy the above exception information to the clipboard, and send "
                          L"it to the author of this software."),
        Push(3, L"Copy Exception"),
        Default(IDOK, L"Continue"),
        Push(IDCANCEL, L"Terminate Application"),
    };
}

struct Dialog {
    int id;
    std::wstring caption;
    std::wstring font;
    int pointSize;
    Style style;
    Place size;
    std::vector<Control> controls;
};

// Every modal dialog here must be a captioned popup with a modal frame; whether WS_SYSMENU is
// required or forbidden is decided per dialog.
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | DS_MODALFRAME;

std::vector<Dialog> Dialogs() {
    // An overlapped window of its own, not a popup; the window shows it when it is ready.
    const DWORD sizable = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // For Search Options the mask adds WS_POPUP and WS_VISIBLE while the value leaves them out, so
    // the template must carry every sizable bit and neither of those two; the exception report's
    // mask holds WS_SYSMENU but its value does not.
    return {
        {IDD_SEARCH_OPTIONS, L"Search Options", L"MS Shell Dlg", 8, {sizable | WS_POPUP | WS_VISIBLE, sizable},
         {0, 0, 400, 338}, SearchOptionsControls()},
        {IDD_COLUMN_SETTINGS, L"Column Settings", L"MS Shell Dlg", 8, {kModal | WS_SYSMENU, kModal | WS_SYSMENU}, {},
         ColumnSettingsControls()},
        {IDD_PROPERTIES, L"Properties", L"MS Sans Serif", 8, {kModal, kModal}, {}, PropertiesControls()},
        {IDD_ABOUT, L"Burrowlantern", L"MS Sans Serif", 8, {kModal, kModal}, {}, AboutControls()},
        // No close box: closing would mean Terminate Application.
        {IDD_EXCEPTION_REPORT, L"Exception !", L"MS Shell Dlg", 8, {kModal | WS_SYSMENU, kModal}, {},
         ExceptionReportControls()},
    };
}

// ---- Reading a DLGTEMPLATEEX -------------------------------------------------------------

struct TemplateControl {
    // Fields as read from one DLGITEMTEMPLATEEX; sizes and places are in dialog units.
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    std::wstring className;  // predefined classes by name
    std::wstring text;
};

// The header fields; pointSize and font stay 0 and empty unless the style has DS_SETFONT.
struct Template {
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring caption;
    int pointSize = 0;
    std::wstring font;
    std::vector<TemplateControl> controls;
};

class Reader {
public:
    // The reader only borrows the bytes; they come from a locked resource that stays mapped with
    // the module.
    Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}
    bool Ok() const { return ok_; }
    // Values are assembled little-endian by Bytes; Short reinterprets the same two bytes as
    // signed.
    WORD Word() { return static_cast<WORD>(Bytes(2)); }
    DWORD Dword() { return static_cast<DWORD>(Bytes(4)); }
    short Short() { return static_cast<short>(Word()); }
    // Rounds up to a multiple of 4, as each control record starts on a DWORD boundary: 13 becomes
    // 16, and 16 stays 16.
    void AlignDword() { pos_ = (pos_ + 3) & ~size_t{3}; }
    void Skip(size_t n) {
        // Compares n with the bytes left; when too few remain, ok_ turns false.
        if (n > size_ - std::min(pos_, size_)) ok_ = false;
        pos_ += n;
    }
    std::wstring String() {
        std::wstring s;
        // Reads WORDs up to the terminating zero; a failed read also ends the loop, returning what
        // was read so far.
        for (WORD c = Word(); ok_ && c != 0; c = Word()) s += static_cast<wchar_t>(c);
        return s;
    }
    // A name or an ordinal; an ordinal comes back as "#n", an absent one as "".
    std::wstring NameOrOrdinal() {
        // 0xFFFF announces an ordinal in the next WORD, so FFFF 0080 comes back as "#128"; any
        // other first WORD is the first character of a name.
        WORD first = Word();
        if (first == 0) return L"";
        if (first == 0xFFFF) return L"#" + std::to_wstring(Word());
        std::wstring s(1, static_cast<wchar_t>(first));
        return s + String();
    }

private:
    // Once a read fails, every later one returns 0 without moving, so callers can check Ok() once
    // at the end; bytes 0x34, 0x12 give 0x1234.
    unsigned long long Bytes(size_t n) {
        if (!ok_ || pos_ + n > size_) {
            ok_ = false;
            return 0;
        }
        unsigned long long v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<unsigned long long>(data_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }
    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Turns the ordinals of the predefined control classes into their names; anything else passes
// through, so "#128" becomes "Button" and "SysDateTimePick32" stays as it is.
std::wstring PredefinedClass(const std::wstring& name) {
    static const std::map<std::wstring, std::wstring> ordinals = {
        {L"#128", L"Button"},    {L"#129", L"Edit"},      {L"#130", L"Static"},
        {L"#131", L"ListBox"},   {L"#132", L"ScrollBar"}, {L"#133", L"ComboBox"},
    };
    auto found = ordinals.find(name);
    return found == ordinals.end() ? name : found->second;
}

struct TemplateData {
    const BYTE* bytes = nullptr;
    DWORD size = 0;
};

// Null bytes and size 0 when the dialog resource is missing, which the tests assert against.
TemplateData FindTemplate(int id) {
    HRSRC found = FindResourceW(Module(), MAKEINTRESOURCEW(id), RT_DIALOG);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(Module(), found);
    return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(Module(), found)};
}

std::optional<Template> ParseTemplate(TemplateData data) {
    Reader r(data.bytes, data.size);
    // An extended template starts with version 1 and signature 0xFFFF; a plain DLGTEMPLATE fails
    // here, and if the first WORD is wrong the second is never read.
    if (r.Word() != 1 || r.Word() != 0xFFFF) return std::nullopt;  // not a DLGTEMPLATEEX
    Template t;
    r.Dword();  // help id
    r.Dword();  // extended style
    t.style = r.Dword();
    // The number of control records that follow the header.
    WORD count = r.Word();
    t.x = r.Short(), t.y = r.Short(), t.cx = r.Short(), t.cy = r.Short();
    r.NameOrOrdinal();  // menu
    r.NameOrOrdinal();  // class
    t.caption = r.String();
    // With DS_SETFONT the extended header holds a point size, a weight, an italic byte, a
    // character-set byte and then the face name.
    if (t.style & DS_SETFONT) {
        t.pointSize = r.Word();
        r.Word();  // weight
        r.Skip(2);  // italic, character set
        t.font = r.String();
    }
    // Stops early once a read fails; the failure is reported below.
    for (WORD i = 0; i < count && r.Ok(); ++i) {
        r.AlignDword();
        TemplateControl c;
        r.Dword();  // help id
        r.Dword();  // extended style
        c.style = r.Dword();
        c.x = r.Short(), c.y = r.Short(), c.cx = r.Short(), c.cy = r.Short();
        c.id = static_cast<int>(r.Dword());
        c.className = PredefinedClass(r.NameOrOrdinal());
        c.text = r.NameOrOrdinal();
        // A WORD counts the creation-data bytes that follow, which are skipped unread.
        r.Skip(r.Word());  // creation data
        t.controls.push_back(c);
    }
    // Any read past the end yields no template, so a truncated resource never passes as a shorter
    // control list.
    if (!r.Ok()) return std::nullopt;
    return t;
}

// ---- Creating the dialogs ------------------------------------------------------------------

INT_PTR CALLBACK InertDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

struct WindowDeleter {
    // Lets WindowHandle destroy the probe and each dialog when it leaves scope, including after a
    // failed ASSERT.
    void operator()(HWND window) const { DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

// Wine without a display cannot create any window (error 1400): a plain popup tells.
bool HaveDisplay() {
    // The probe window is destroyed on return; only whether creation succeeded matters.
    WindowHandle probe(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, Module(), nullptr));
    return probe != nullptr;
}

std::wstring ClassOf(HWND window) {
    // Class names longer than 63 characters come back truncated.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

RECT RectIn(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    // Two POINTs cover the rectangle's corners, converted from screen to dialog client coordinates
    // to match GetClientRect.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// More than a pixel in both directions: neighbours placed edge to edge in dialog units
// may share a pixel after rounding.
bool Overlap(const RECT& a, const RECT& b) {
    // Rectangles sharing one column or row of pixels do not count; a 2 by 2 intersection does.
    RECT both{};
    return IntersectRect(&both, &a, &b) && both.right - both.left > 1 && both.bottom - both.top > 1;
}

// Edges may coincide: a control flush with the client's right edge is still inside.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The room a control's text needs, measured in the control's own font.
SIZE TextNeeds(HWND control, const std::wstring& text, UINT format, int width) {
    // DT_CALCRECT only measures; the given width is the wrap limit for word breaks, and with
    // DT_SINGLELINE and width 0 the right edge grows to the text's width. The old font is selected
    // back before the DC is released.
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {r.right, r.bottom};
}

// What of a control's text does not fit in it, or "" when all of it does.
std::wstring TextFault(HWND control, const Control& expected) {
    RECT client{};
    GetClientRect(control, &client);
    // Client size, which excludes any border the control draws.
    const int width = client.right, height = client.bottom;
    const DWORD type = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    // Labels wrap at the control's width, so a long text mostly shows up as too much height, while
    // a single word wider than the label shows up in the width.
    if (expected.className == L"Static") {
        SIZE need = TextNeeds(control, expected.text, DT_WORDBREAK | DT_EXPANDTABS, width);
        if (need.cx > width || need.cy > height) return L"label needs " + std::to_wstring(need.cx) + L"x" +
                                                        std::to_wstring(need.cy);
        return L"";
    }
    // Any other control is measured as one unwrapped line.
    SIZE need = TextNeeds(control, expected.text, DT_SINGLELINE, 0);
    int room = width;
    // Check boxes lose the check mark's width plus 3, group boxes 16 for the frame, and the rest
    // (push buttons) twice the edge width plus 2; a 100-pixel check box with a 13-pixel check mark
    // leaves 84 pixels for its text.
    if ((type & BS_TYPEMASK) == BS_AUTOCHECKBOX) room -= GetSystemMetrics(SM_CXMENUCHECK) + 3;
    else if ((type & BS_TYPEMASK) == BS_GROUPBOX) room -= 16;
    else room -= 2 * GetSystemMetrics(SM_CXEDGE) + 2;
    if (need.cx > room || need.cy > height) return L"text needs " + std::to_wstring(need.cx) + L"x" +
                                                   std::to_wstring(need.cy) + L", room " + std::to_wstring(room);
    return L"";
}

// Used as the trace label so a failure names the dialog's resource number.
std::string Name(const Dialog& d) { return "dialog " + std::to_string(d.id); }

}  // namespace

TEST(DialogTemplates, MatchTheirTables) {
    for (const Dialog& expected : Dialogs()) {
        SCOPED_TRACE(Name(expected));
        TemplateData data = FindTemplate(expected.id);
        // A missing resource ends this test rather than being parsed.
        ASSERT_NE(data.bytes, nullptr);
        std::optional<Template> t = ParseTemplate(data);
        ASSERT_TRUE(t.has_value()) << "not a well-formed extended template";
        EXPECT_EQ(t->caption, expected.caption);
        EXPECT_EQ(t->font, expected.font);
        EXPECT_EQ(t->pointSize, expected.pointSize);
        // The hex style is printed on failure so the stray or missing bits can be read off.
        EXPECT_EQ(t->style & expected.style.mask, expected.style.value) << std::hex << t->style;
        // Sizes are checked only where fixed; the dialogs with an empty Place accept any size.
        if (expected.size.cx != kOpen) { EXPECT_EQ(t->cx, expected.size.cx); }
        if (expected.size.cy != kOpen) { EXPECT_EQ(t->cy, expected.size.cy); }

        // Counts must match before the controls are paired by index.
        ASSERT_EQ(t->controls.size(), expected.controls.size());
        for (size_t i = 0; i < t->controls.size(); ++i) {
            const TemplateControl& got = t->controls[i];
            const Control& want = expected.controls[i];
            SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(want.id));
            EXPECT_EQ(got.id, want.id);
            // windres writes class names in capitals; classes are found ignoring case.
            EXPECT_EQ(CompareStringOrdinal(got.className.c_str(), -1, want.className.c_str(), -1, TRUE), CSTR_EQUAL)
                << std::string(got.className.begin(), got.className.end());
            // An icon static names its icon by ordinal, so its text must be "#" followed by the
            // program icon's number.
            if (want.style.value == kIconStyle.value && want.className == L"Static") {
                EXPECT_EQ(got.text, L"#" + std::to_wstring(IDI_PROGRAM));
            } else {
                EXPECT_EQ(got.text, want.text);
            }
            EXPECT_EQ(got.style & want.style.mask, want.style.value) << std::hex << got.style;
            EXPECT_EQ((got.style & WS_VISIBLE) != 0, want.visible);
            // Every control must be a child window of the dialog.
            EXPECT_EQ(got.style & WS_CHILD, static_cast<DWORD>(WS_CHILD));
            const Place& p = want.place;
            if (p.x != kOpen) { EXPECT_EQ(got.x, p.x); }
            if (p.y != kOpen) { EXPECT_EQ(got.y, p.y); }
            if (p.cx != kOpen) { EXPECT_EQ(got.cx, p.cx); }
            if (p.cy != kOpen) { EXPECT_EQ(got.cy, p.cy); }
            // Inside the dialog, wherever no position is fixed.
            EXPECT_GE(got.x, 0);
            EXPECT_GE(got.y, 0);
            EXPECT_LE(got.x + got.cx, t->cx);
            // A combo box's template height includes its drop-down list, so it may reach past the
            // dialog's bottom.
            if (got.className != L"ComboBox") { EXPECT_LE(got.y + got.cy, t->cy); }
        }
    }
}

// A language file and the dialog code find a control by its number alone.
TEST(DialogTemplates, NumbersAreUniqueWithinEachDialog) {
    for (const Dialog& expected : Dialogs()) {
        // Parses the template straight from FindTemplate; a missing resource also gives no
        // template and fails the assert.
        std::optional<Template> t = ParseTemplate(FindTemplate(expected.id));
        ASSERT_TRUE(t.has_value()) << expected.id;
        std::set<int> seen;
        for (const TemplateControl& c : t->controls) {
            // Id 0 is refused, while IDC_STATIC may repeat since nothing looks a control up by it.
            EXPECT_NE(c.id, 0) << expected.id;
            if (c.id != IDC_STATIC) { EXPECT_TRUE(seen.insert(c.id).second) << expected.id << ": " << c.id << " twice"; }
        }
    }
}

TEST(DialogTemplates, TimeLinesAreEvenlyNumbered) {
    const int labels[] = {IDC_OPT_CREATED_LABEL, IDC_OPT_MODIFIED_LABEL, IDC_OPT_ACCESSED_LABEL};
    // Each line's label must lie a fixed step after the previous one, so code can reach a line by
    // base plus line times step.
    for (int line = 0; line < 3; ++line) EXPECT_EQ(labels[line], IDC_OPT_CREATED_LABEL + line * IDC_OPT_TIME_LINE_STEP);
    // +6 is the last of the seven controls AddTimeLine gives each line.
    EXPECT_EQ(IDC_OPT_ACCESSED_TO_TIME, IDC_OPT_ACCESSED_LABEL + 6);
}

TEST(DialogWindows, CreateWithEveryControlInPlace) {
    // The date and time pickers can only be created once the common control classes are
    // registered.
    ASSERT_TRUE(InitCommonControlClasses());
    if (!HaveDisplay()) GTEST_SKIP() << "no display: windows cannot be created";
    for (const Dialog& expected : Dialogs()) {
        SCOPED_TRACE(Name(expected));
        TemplateData data = FindTemplate(expected.id);
        ASSERT_NE(data.bytes, nullptr);
        // Given the raw bytes, the dialog manager recognises the extended form by its header; the
        // inert procedure only accepts WM_INITDIALOG.
        WindowHandle dialog(CreateDialogIndirectParamW(
            Module(), reinterpret_cast<const DLGTEMPLATE*>(data.bytes), nullptr, InertDialogProc, 0));
        ASSERT_TRUE(dialog) << "error " << GetLastError();
        EXPECT_EQ(TextOf(dialog.get()), expected.caption);
        RECT client{};
        // Client coordinates, the same frame RectIn maps each control into.
        GetClientRect(dialog.get(), &client);

        struct Shown {
            HWND window;
            RECT rect;
            const Control* spec;
        };
        std::vector<Shown> shown;
        // Children come in template order, the unnumbered ones included.
        std::vector<HWND> children;
        // GW_CHILD gives the first child and GW_HWNDNEXT each next one in order.
        for (HWND child = GetWindow(dialog.get(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        ASSERT_EQ(children.size(), expected.controls.size());
        for (size_t i = 0; i < children.size(); ++i) {
            const Control& want = expected.controls[i];
            HWND control = children[i];
            SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(want.id));
            EXPECT_EQ(GetDlgCtrlID(control), want.id);
            // GetDlgItem finding this very control shows its id is not shared at run time.
            if (want.id != IDC_STATIC) { EXPECT_EQ(GetDlgItem(dialog.get(), want.id), control); }
            EXPECT_EQ(ClassOf(control), want.className);
            DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
            EXPECT_EQ((style & WS_VISIBLE) != 0, want.visible);
            // An icon static's text is its icon's resource name, not a caption, so it is not
            // compared.
            const bool icon = (style & SS_TYPEMASK) == SS_ICON && want.className == L"Static";
            // Only statics and buttons are checked for their text; edits, combo boxes, lists and
            // date pickers are not.
            if ((want.className == L"Static" && !icon) || want.className == L"Button") {
                EXPECT_EQ(TextOf(control), want.text);
            }
            // Hidden controls take no part in the layout checks below.
            if (want.visible) shown.push_back({control, RectIn(dialog.get(), control), &want});
        }

        // What the user sees: nothing outside the dialog, nothing on top of something else,
        // nothing across a group's frame, and every text whole.
        for (size_t i = 0; i < shown.size(); ++i) {
            const Shown& a = shown[i];
            SCOPED_TRACE("control " + std::to_string(a.spec->id));
            EXPECT_TRUE(Inside(a.rect, client)) << a.rect.left << "," << a.rect.top << "-" << a.rect.right << ","
                                                << a.rect.bottom;
            // Each pair is visited once, since j starts past i.
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Shown& b = shown[j];
                // A group box may overlap only what it wholly encloses; two groups, or two
                // controls that are not groups, overlapping each other fail.
                const bool aGroup = a.spec->style.value == kGroupStyle.value && a.spec->className == L"Button";
                const bool bGroup = b.spec->style.value == kGroupStyle.value && b.spec->className == L"Button";
                if (!Overlap(a.rect, b.rect)) continue;
                if (aGroup && !bGroup) {
                    EXPECT_TRUE(Inside(b.rect, a.rect)) << b.spec->id << " crosses the frame";
                } else if (bGroup && !aGroup) {
                    EXPECT_TRUE(Inside(a.rect, b.rect)) << "crosses the frame of " << b.spec->id;
                } else {
                    ADD_FAILURE() << "overlaps " << b.spec->id;
                }
            }
            // Only non-empty texts of statics and buttons are measured for fit.
            const bool hasText = !a.spec->text.empty() && (a.spec->className == L"Static" || a.spec->className == L"Button");
            if (hasText) {
                std::wstring fault = TextFault(a.window, *a.spec);
                EXPECT_TRUE(fault.empty()) << std::string(fault.begin(), fault.end());
            }
        }
    }
}
