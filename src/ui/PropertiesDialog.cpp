/*
 * At initialisation, creates one caption and one value box for each column of a single results
 * row. The new controls copy the position, style and font of two prototype controls in the dialog
 * template. The dialog is then resized to fit them, and OK moves below the last pair.
 * ShowProperties runs the dialog modally, and only for a list's single selected row.
 */
#include "ui/PropertiesDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Handles.h"
#include "resources/resource.h"
#include "results/ResultsList.h"
#include "results/SafeFormat.h"
#include "ui/DialogBase.h"
#include "ui/ListView.h"

namespace {

constexpr COLORREF kValueColour = RGB(0, 0, 192);

class PropertiesDialog : public DialogBase {
public:
    PropertiesDialog(ResultsList& list, const RowHeader& row) : DialogBase(IDD_PROPERTIES), list_(list), row_(row) {}

    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Edit controls get coloured text on a white brush; returning 0 for any other class leaves
        // its default colours.
        if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLOREDIT) {
            // Read-only text boxes ask as statics do: only the boxes are white.
            wchar_t kind[16] = {};
            GetClassNameW(reinterpret_cast<HWND>(lParam), kind, 16);
            if (lstrcmpiW(kind, L"edit") != 0) return 0;
            auto dc = reinterpret_cast<HDC>(wParam);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, kValueColour);
            return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        }
        return Route(message, wParam, lParam);
    }

    INT_PTR OnInitDialog() override {
        BuildPairs();
        CenterWindow(window_);
        return TRUE;
    }

    INT_PTR OnCommand(int code, WPARAM command, LPARAM control) override {
        // OK and Cancel (Escape included) both end with IDOK: the dialog changes nothing, so there
        // is nothing to cancel.
        if (code == 0 && (LOWORD(command) == IDOK || LOWORD(command) == IDCANCEL)) EndDialog(window_, IDOK);
        return 0;
    }

private:
    RECT ClientRectOf(HWND control) {
        RECT r;
        GetWindowRect(control, &r);
        // Maps both corners from screen coordinates to the dialog's client coordinates, which the
        // new controls are created in.
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    void BuildPairs() {
        HWND labelPrototype = Item(IDC_PROPS_LABEL_PROTOTYPE), editPrototype = Item(IDC_PROPS_TEXT_PROTOTYPE);
        HWND ok = Item(IDOK);
        // Without either prototype or the OK button, the dialog stays as the template drew it.
        if (!labelPrototype || !editPrototype || !ok) return;
        RECT label = ClientRectOf(labelPrototype), edit = ClientRectOf(editPrototype), button = ClientRectOf(ok);
        DWORD labelStyle = static_cast<DWORD>(GetWindowLongPtrW(labelPrototype, GWL_STYLE)) | WS_VISIBLE;
        DWORD labelExStyle = static_cast<DWORD>(GetWindowLongPtrW(labelPrototype, GWL_EXSTYLE));
        DWORD editStyle = static_cast<DWORD>(GetWindowLongPtrW(editPrototype, GWL_STYLE)) | WS_VISIBLE;
        DWORD editExStyle = static_cast<DWORD>(GetWindowLongPtrW(editPrototype, GWL_EXSTYLE));
        // The pairs use the dialog's font (a window created here would otherwise get the
        // system font), and the captions are measured in it.
        auto font = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));

        // First pass: measures every caption so that all labels share the widest width.
        int n = list_.ColumnCount();
        std::vector<std::wstring> captions(n);
        int widest = 0;
        {
            WindowDC dc(window_);
            SelectedObject selected(dc.get(), font);
            for (int id = 0; id < n; ++id) {
                const Column* column = list_.ColumnAt(id);
                captions[id] = FillFormat(L"%s:", {column ? column->Caption : L""});
                SIZE size{};
                GetTextExtentPoint32W(dc.get(), captions[id].c_str(), static_cast<int>(captions[id].size()), &size);
                widest = std::max<int>(widest, size.cx);
            }
        }
        int labelWidth = widest + 10;
        // Labels widen or narrow to fit their text, and the value boxes shift by the same amount
        // while their right edge stays put. A widest caption of 90 gives labelWidth 100; with an
        // 80-wide prototype the shift is 20, so each box starts 20 further right and is 20
        // narrower.
        int shift = labelWidth - (label.right - label.left);
        int editLeft = edit.left + shift, editWidth = (edit.right - edit.left) - shift;
        int labelHeight = label.bottom - label.top, editHeight = edit.bottom - edit.top;

        std::vector<wchar_t> scratch(kScratchUnits);
        HINSTANCE instance = GetModuleHandleW(nullptr);
        int y = 0;
        // Second pass: the first pair sits exactly on the prototypes, and each following pair sits
        // one box height plus 4 lower. The created controls get no id.
        for (int id = 0; id < n; ++id) {
            HWND caption = CreateWindowExW(labelExStyle, L"STATIC", captions[id].c_str(), labelStyle, label.left,
                                           label.top + y, labelWidth, labelHeight, window_, nullptr, instance, nullptr);
            const wchar_t* text = list_.ColumnText(row_, id, scratch.data());
            HWND value = CreateWindowExW(editExStyle, L"EDIT", text, editStyle, editLeft, edit.top + y, editWidth,
                                         editHeight, window_, nullptr, instance, nullptr);
            for (HWND control : {caption, value})
                if (control && font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            y += editHeight + 4;
        }

        RECT client, frame;
        GetClientRect(window_, &client);
        GetWindowRect(window_, &frame);
        int buttonHeight = button.bottom - button.top;
        // Client height is the rows, plus the button, plus a margin of 21. The frame keeps its
        // border height on top of that, since client.bottom is the client height, and OK sits 5
        // above the bottom. For example, five rows of 20-high boxes give y = 120, and a 25-high
        // button then gives a client height of 166 with OK at 136.
        int clientHeight = y + buttonHeight + 21;
        int frameHeight = (frame.bottom - frame.top) - client.bottom + clientHeight;
        SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frameHeight, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(ok, nullptr, button.left, clientHeight - 5 - buttonHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }

    ResultsList& list_;
    // Held by reference, so the row must stay valid for as long as the dialog runs.
    const RowHeader& row_;
};

}  // namespace

void ShowProperties(HWND owner, ResultsList& list, ListView& view) {
    RowHeader* row = list.SingleSelectedRow();
    if (row) {
        PropertiesDialog dialog(list, *row);
        dialog.ShowModal(owner);
    }
    // The focus goes back to the view whether or not a dialog was shown.
    view.Focus();
}
