/*
 * Runs the About box and decides which language-file links may be opened. The dialog treats the
 * web-page static as a link, and the translator static too when its address passes IsOpenableLink.
 * Links are coloured in WM_CTLCOLORSTATIC, get a hand cursor in WM_SETCURSOR and are opened with
 * ShellExecuteW on a button release over them, each found by hit-testing screen rectangles through
 * LinkAt. OnInitDialog fills the texts and creates the bold underlined link font, which WM_DESTROY
 * releases.
 */
#include "ui/AboutDialog.h"

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "base/Handles.h"
#include "i18n/LanguageFile.h"
#include "i18n/Strings.h"
#include "resources/resource.h"
#include "results/MarkupReport.h"
#include "ui/DialogBase.h"
#include "ui/Dpi.h"
#include "ui/ProgramVersion.h"

namespace {

constexpr COLORREF kLinkColour = RGB(0, 0, 192);

class AboutDialog : public DialogBase {
public:
    AboutDialog() : DialogBase(IDD_ABOUT) {}

    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_CTLCOLORSTATIC: {
                auto control = reinterpret_cast<HWND>(lParam);
                if (!IsLink(control)) break;
                HDC dc = reinterpret_cast<HDC>(wParam);
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, kLinkColour);
                // Transparent text over the button-face brush; returning the brush tells the
                // dialog manager the colour message was handled.
                return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
            }
            case WM_SETCURSOR: {
                // The links are plain statics, which let the mouse through to the dialog.
                POINT at;
                GetCursorPos(&at);
                if (!LinkAt(at)) break;
                SetCursor(LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDCUR_HAND)));
                // DWLP_MSGRESULT TRUE keeps the dialog manager from resetting the cursor
                // afterwards.
                SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            case WM_LBUTTONUP: {
                // Signed shorts keep negative coordinates on screens left of or above the primary
                // one; converting to screen matches GetWindowRect.
                POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                ClientToScreen(window_, &at);
                HWND link = LinkAt(at);
                // LinkAt returns the translator control only when translatorLink_ is set, so an
                // address failing IsOpenableLink is never opened.
                if (link == Item(IDC_ABOUT_WEB_LINK))
                    ShellExecuteW(window_, L"open", kProductPage, nullptr, nullptr, SW_SHOWNORMAL);
                else if (link == Item(IDC_ABOUT_TRANSLATOR))
                    ShellExecuteW(window_, L"open", gLanguage.TranslatorURL, nullptr, nullptr, SW_SHOWNORMAL);
                return 0;
            }
            case WM_DESTROY:
                linkFont_.reset();
                break;
            default:
                break;
        }
        return Route(message, wParam, lParam);
    }

    INT_PTR OnInitDialog() override {
        // A link needs both a translator name and an openable address.
        translatorLink_ = gLanguage.TranslatorName[0] && IsOpenableLink(gLanguage.TranslatorURL);
        if (gLanguage.TranslatorName[0]) {
            SetDlgItemTextW(window_, IDC_ABOUT_TRANSLATOR, gLanguage.TranslatorName);
        } else {
            ShowWindow(Item(IDC_ABOUT_TRANSLATION_LABEL), SW_HIDE);
            ShowWindow(Item(IDC_ABOUT_TRANSLATOR), SW_HIDE);
        }
        // The product's name, unless the language file writes it in its own script.
        wchar_t caption[8];
        // Only whether the language file has a caption matters; the 8-character buffer is not used
        // afterwards.
        if (!LanguageValue(L"dialog_112", L"caption", caption, 8)) SetWindowTextW(window_, L"Burrowlantern");
        std::wstring product = std::wstring(kProductName) + L" v" + ProgramVersionText() + L" - File Search Utility";
        SetDlgItemTextW(window_, IDC_ABOUT_PRODUCT, product.c_str());
        SetDlgItemTextW(window_, IDC_ABOUT_WEB_LINK, kProductPage);
        // Height 10 at 96 dots per inch, as large on a screen of more dots.
        linkFont_.reset(CreateFontW(-ScaleForDpi(10, WindowDpi(window_)), 0, 0, 0, FW_BOLD, FALSE, TRUE, FALSE,
                                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
        SendItem(IDC_ABOUT_WEB_LINK, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_.get()), TRUE);
        // A translator shown as plain text keeps the dialog's font.
        if (translatorLink_)
            SendItem(IDC_ABOUT_TRANSLATOR, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_.get()), TRUE);
        CenterWindow(window_);
        return TRUE;
    }

private:
    bool IsLink(HWND control) const {
        if (!control) return false;
        if (control == Item(IDC_ABOUT_WEB_LINK)) return true;
        return translatorLink_ && control == Item(IDC_ABOUT_TRANSLATOR);
    }

    // The link control under a screen point, or null.
    HWND LinkAt(POINT at) const {
        for (int id : {IDC_ABOUT_WEB_LINK, IDC_ABOUT_TRANSLATOR}) {
            HWND control = Item(id);
            RECT r;
            if (IsLink(control) && IsWindowVisible(control) && GetWindowRect(control, &r) && PtInRect(&r, at))
                return control;
        }
        return nullptr;
    }

    FontHandle linkFont_;
    bool translatorLink_ = false;
};

bool StartsWithNoCase(const wchar_t* text, const wchar_t* prefix) {
    size_t n = wcslen(prefix);
    return _wcsnicmp(text, prefix, n) == 0;
}

}  // namespace

bool IsOpenableLink(const wchar_t* address) {
    if (!address) return false;
    for (const wchar_t* prefix : {L"http://", L"https://", L"mailto:"}) {
        size_t n = wcslen(prefix);
        if (!StartsWithNoCase(address, prefix) || address[n] == 0) continue;
        // Control characters have no place in an address and could hide its real end.
        for (const wchar_t* p = address; *p; ++p)
            if (*p < 0x20 || *p == 0x7F) return false;
        return true;
    }
    return false;
}

void ShowAbout(HWND owner) {
    AboutDialog dialog;
    dialog.ShowModal(owner);
}
