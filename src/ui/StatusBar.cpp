#include "ui/StatusBar.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/Dpi.h"

const wchar_t* const StatusBar::kLinkText = L"Burrowlantern on the web";

bool StatusBar::Create(HWND parent, int id) {
    window_ = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, L"", parent, static_cast<UINT>(id));
    return window_ != nullptr;
}

void StatusBar::ShowStatus(const wchar_t* text) {
    if (GetTickCount() - lastShown_ >= progressPeriod_) {
        ShowProgress(text);
        return;
    }
    held_ = text;
    holding_ = true;
}

void StatusBar::Flush() {
    if (holding_ && GetTickCount() - lastShown_ >= progressPeriod_) ShowProgress(held_.c_str());
}

void StatusBar::ShowProgress(const wchar_t* text) {
    DWORD before = GetTickCount();
    SetText(text);
    // A repaint of the bar can take milliseconds under Wine: progress goes out at most
    // once per twenty times what the last one cost.
    progressPeriod_ = std::clamp<DWORD>((GetTickCount() - before) * 20, kProgressPeriodMs, kProgressPeriodMaxMs);
}

void StatusBar::SetText(const wchar_t* text) {
    holding_ = false;
    SendMessageW(window_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    lastShown_ = GetTickCount();
}

void StatusBar::SetParts(int dpi, int clientWidth) {
    if (!linkFont_ || fontDpi_ != dpi) {
        LOGFONTW font{};
        font.lfHeight = ScaleForDpi(14, dpi);
        font.lfWeight = FW_BOLD;
        font.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(font.lfFaceName, L"Arial", LF_FACESIZE);
        linkFont_.reset(CreateFontIndirectW(&font));
        fontDpi_ = dpi;
        // The bar is as tall as the system's font makes it; after a move to a monitor of
        // a higher dpi the link's font is taller than that, and the bar grows to hold it.
        TEXTMETRICW metrics{};
        {
            WindowDC dc(window_);
            SelectedObject selected(dc.get(), linkFont_.get());
            GetTextMetricsW(dc.get(), &metrics);
        }
        SendMessageW(window_, SB_SETMINHEIGHT, static_cast<WPARAM>(metrics.tmHeight + ScaleForDpi(2, dpi)), 0);
        SendMessageW(window_, WM_SIZE, 0, 0);
    }
    int linkWidth = 0;
    {
        WindowDC dc(window_);
        SelectedObject selected(dc.get(), linkFont_.get());
        SIZE size{};
        if (GetTextExtentPoint32W(dc.get(), kLinkText, lstrlenW(kLinkText), &size)) linkWidth = size.cx;
    }
    int first = ScaleForDpi(600, dpi);
    int edges[2] = {first, std::max(ScaleForDpi(1024, dpi), first + linkWidth)};
    SendMessageW(window_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    SendMessageW(window_, SB_SETTEXTW, 1 | SBT_OWNERDRAW, reinterpret_cast<LPARAM>(kLinkText));
}

void StatusBar::DrawLink(const DRAWITEMSTRUCT& draw) {
    HDC dc = draw.hDC;
    SelectedObject font(dc, linkFont_.get());
    int previousMode = SetBkMode(dc, TRANSPARENT);
    COLORREF previousColour = SetTextColor(dc, RGB(0, 0, 255));
    RECT r = draw.rcItem;
    r.left += ScaleForDpi(5, fontDpi_);
    // DT_VCENTER works on a single line only.
    DrawTextExW(dc, const_cast<wchar_t*>(kLinkText), -1, &r, DT_VCENTER | DT_SINGLELINE, nullptr);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
}
