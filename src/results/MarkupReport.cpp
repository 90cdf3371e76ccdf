// The HTML (formats 5 and 6) and XML (format 7) writers: header, one row per result,
// footer. Everything is written as UTF-16 through the report target.
#include "results/MarkupReport.h"

#include <cwchar>
#include <string>

#include "i18n/Strings.h"
#include "results/ReportWriter.h"
#include "results/ResultsList.h"

namespace {

// Titles longer than this many units are cut before they go into both the title element and the h3
// heading.
constexpr int kTitleLimit = 1023;

// Copies the text up to its NUL or up to limit units, whichever comes first: Cut(L"abcdef", 3)
// gives "abc".
std::wstring Cut(const wchar_t* text, size_t limit) { return std::wstring(text, wcsnlen(text, limit)); }

// Characters XML 1.0 cannot carry at all, not even as a character reference: controls
// other than tab, line feed and carriage return, halves of surrogate pairs that have no
// other half, and the two non-characters FFFE and FFFF.
bool XmlForbidden(const wchar_t* text, size_t i, size_t length) {
    // A surrogate is allowed only next to its partner, so the neighbours of i are checked too. For
    // D83D DE00 both units pass, while a DC00 at index 0 is forbidden.
    wchar_t c = text[i];
    if (c < 0x20) return c != 0x9 && c != 0xA && c != 0xD;
    if (c == 0xFFFE || c == 0xFFFF) return true;
    // A high surrogate is forbidden when it is the last unit or when the next unit is not a low
    // surrogate.
    if (c >= 0xD800 && c <= 0xDBFF) return i + 1 >= length || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF;
    // A low surrogate is forbidden at index 0 or when the unit before it is not a high surrogate.
    if (c >= 0xDC00 && c <= 0xDFFF) return i == 0 || text[i - 1] < 0xD800 || text[i - 1] > 0xDBFF;
    return false;
}

// U+FFFD, written one for one in place of each forbidden unit.
const wchar_t kReplacement = 0xFFFD;

}  // namespace

const wchar_t kProductPage[] = L"https://www.burrowlantern.app/";
const wchar_t kProductName[] = L"Burrowlantern";

std::wstring ColourText(uint32_t colour) {
    wchar_t text[8];
    // A COLORREF keeps red in its low byte, so red is printed first: 0x00336699 gives "996633".
    // The top byte is ignored, and the buffer holds six digits plus the NUL.
    swprintf(text, 8, L"%2.2X%2.2X%2.2X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return text;
}

void EscapeHtml(const wchar_t* text, std::wstring& out, bool attribute) {
    // out is cleared first, so callers can reuse one string for every cell.
    out.clear();
    for (const wchar_t* p = text; *p; ++p) {
        switch (*p) {
            case L'<': out += L"&lt;"; break;
            case L'>': out += L"&gt;"; break;
            case L'"': out += L"&quot;"; break;
            case L'&': out += L"&amp;"; break;
            case L'\n': out += attribute ? L"\n" : L"<br>"; break;
            // An apostrophe only ends a value in a quoted attribute, so in element text it is
            // written as it is.
            case L'\'': out += attribute ? L"&#39;" : L"'"; break;
            default: out += *p; break;
        }
    }
}

void EscapeXml(const wchar_t* text, std::wstring& out) {
    out.clear();
    // The length is taken up front because XmlForbidden looks one unit ahead and one unit back.
    size_t length = std::wcslen(text);
    for (size_t i = 0; i < length; ++i) {
        switch (text[i]) {
            case L'<': out += L"&lt;"; break;
            case L'>': out += L"&gt;"; break;
            case L'"': out += L"&quot;"; break;
            case L'&': out += L"&amp;"; break;
            // A line break inside a value stays a line break: "<br>" would be an element.
            case L'\n': out += L"&#10;"; break;
            // Forbidden units, including lone surrogates, become U+FFFD; every other unit is
            // copied unchanged.
            default: out += XmlForbidden(text, i, length) ? kReplacement : text[i]; break;
        }
    }
}

std::wstring XmlElementName(const wchar_t* caption) {
    std::wstring name = caption;
    for (wchar_t& c : name) {
        // Only ASCII letters are lowered and only these three characters are replaced. "My
        // Files/Size" becomes "my_files_size".
        if (c == L' ' || c == L'\\' || c == L'/') c = L'_';
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return name;
}

// ---------------------------------------------------------------- HTML

namespace {

// " bgcolor="E0E0E0"": the header rows' background, written without "#".
std::wstring HeaderBackgroundAttribute(ResultsList& list) {
    // This attribute quotes the colour without "#", while the cell backgrounds in WriteMarkupRow
    // use "#" and no quotes.
    return L" bgcolor=\"" + ColourText(list.HeaderBackground()) + L"\"";
}

std::wstring FontOpen(uint32_t colour) {
    // FontOpen and FontClose must get the same colour, or the tags will not pair.
    return colour == kNoColour ? std::wstring() : L"<font color=\"" + ColourText(colour) + L"\">";
}

std::wstring FontClose(uint32_t colour) { return colour == kNoColour ? std::wstring() : L"</font>"; }

}  // namespace

void ResultsList::WriteHtmlHeader(ReportTarget& target, int format) {
    std::wstring title = Cut(ReportTitle(), kTitleLimit);
    std::wstring meta;
    // The meta tag is written only when the language names a charset, and the name is cut to 62
    // units.
    if (gLanguage.Charset[0])
        meta = L"<meta http-equiv='content-type' content='text/html;charset=" + Cut(gLanguage.Charset, 62) + L"'>";
    // In a right-to-left language the body is wrapped in a one-cell rtl table. WriteHtmlFooter
    // closes it with the same test, so gLanguage.RightToLeft must stay the same between the two
    // calls.
    std::wstring rtl = gLanguage.RightToLeft ? L"<table dir=\"rtl\"><tr><td>\r\n" : L"";

    std::wstring text = L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n";
    text += L"<html><head>" + meta + L"<title>" + title + L"</title></head>\r\n<body>\r\n" + rtl + L" <h3>" + title +
            L"</h3>\r\n";
    text += L"<br><h4>";
    text += GetText(Text::CreatedBy);
    text += L" <a href=\"";
    text += kProductPage;
    text += L"\" target=\"newwin\">";
    text += kProductName;
    text += L"</a></h4><p>";
    // Only the horizontal layout opens one shared table and its caption row here. The vertical
    // layout writes a table per result in WriteMarkupRow.
    if (format == kFormatHtmlHorizontal) {
        text += L"<table border=\"1\" cellpadding=\"5\"><tr" + HeaderBackgroundAttribute(*this) + L">\r\n";
        uint32_t captionColour = CaptionColour();
        for (int id : visible_) {
            const Column* column = ColumnAt(id);
            text += L"<th";
            if (column->Def.HtmlWidth[0]) text += L" width=\"" + Cut(column->Def.HtmlWidth, 3) + L"\"";
            text += L">" + FontOpen(captionColour) + column->Caption + FontClose(captionColour) + L"\r\n";
        }
    }
    target.WriteText(text);
}

void ResultsList::WriteHtmlFooter(ReportTarget& target, int format) {
    std::wstring text;
    if (format == kFormatHtmlHorizontal) text += L"</table>\r\n";
    if (gLanguage.RightToLeft) text += L"</table>";
    text += L"\r\n</body></html>";
    target.WriteText(text);
}

// The content of one HTML cell: the escaped text, the list's link, a non-breaking space
// after an empty text or one that starts with a space, and the style's font.
std::wstring ResultsList::HtmlCell(const RowHeader& row, int id, const CellStyle& style) {
    std::wstring cell;
    EscapeHtml(ColumnText(row, id, Scratch(0)), cell);
    // LinkCell rewrites the buffer in place. The escaped text is copied in only when it fits with
    // its NUL, and a longer cell is written without a link.
    if (cell.size() < static_cast<size_t>(kScratchUnits)) {
        wchar_t* buffer = Scratch(1);
        std::wmemcpy(buffer, cell.c_str(), cell.size() + 1);
        LinkCell(buffer, row, id);
        cell = buffer;
    }
    if (cell.empty() || cell[0] == L' ') cell += L"&nbsp;";
    // Bold goes inside the font element, whose size comes before its colour.
    if (style.Bold) cell = L"<b>" + cell + L"</b>";
    if (style.FontColour != kNoColour || style.FontSize > 0) {
        std::wstring open = L"<font";
        if (style.FontSize > 0) open += L" size=\"" + std::to_wstring(style.FontSize) + L"\"";
        if (style.FontColour != kNoColour) open += L" color=\"#" + ColourText(style.FontColour) + L"\"";
        cell = open + L">" + cell + L"</font>";
    }
    return cell;
}

bool ResultsList::WriteMarkupRow(ReportTarget& target, const RowHeader& row, int format) {
    std::wstring text;
    CellStyle style;
    if (format == kFormatXml) {
        std::wstring value;
        text = L"<item>\r\n";
        for (int id : visible_) {
            // XML element names come from the English caption, so they do not change with the
            // interface language. HTML shows Caption instead.
            std::wstring name = XmlElementName(ColumnAt(id)->EnglishCaption);
            EscapeXml(ColumnText(row, id, Scratch(0)), value);
            text += L"<" + name + L">" + value + L"</" + name + L">\r\n";
        }
        text += L"</item>\r\n";
    } else if (format == kFormatHtmlHorizontal) {
        text = L"<tr>";
        for (size_t position = 0; position < visible_.size(); ++position) {
            int id = visible_[position];
            // CellStyleOf is given the column's place among the visible columns, not its id.
            CellStyleOf(format, static_cast<int>(position), row, style);
            text += L"<td bgcolor=#" + ColourText(style.Background);
            text += ColumnAt(id)->Def.NoWrap ? L" nowrap>" : L">";
            text += HtmlCell(row, id, style);
        }
        text += L"\r\n";
    } else if (format == kFormatHtmlVertical) {
        std::wstring header = HeaderBackgroundAttribute(*this);
        uint32_t captionColour = CaptionColour();
        text = L"<table border=\"1\" cellpadding=\"5\">\r\n";
        for (size_t position = 0; position < visible_.size(); ++position) {
            int id = visible_[position];
            const Column* column = ColumnAt(id);
            CellStyleOf(format, static_cast<int>(position), row, style);
            text += L"<tr><td" + header + L" nowrap><b>" + FontOpen(captionColour) + column->Caption +
                    FontClose(captionColour) + L"</b><td bgcolor=#" + ColourText(style.Background);
            text += column->Def.NoWrap ? L" nowrap>" : L">";
            text += HtmlCell(row, id, style);
            text += L"\r\n";
        }
        text += L"</table><p>\r\n";
    } else {
        // Any other format writes nothing and reports false.
        return false;
    }
    return target.WriteText(text);
}

// ---------------------------------------------------------------- XML

void ResultsList::WriteXmlHeader(ReportTarget& target) {
    // The root name is built from XmlRootSource in both the header and the footer, so the two
    // calls must see the same text for the tags to match.
    target.WriteText(L"<?xml version=\"1.0\" ?>\r\n<" + XmlElementName(XmlRootSource()) + L">\r\n");
}

void ResultsList::WriteXmlFooter(ReportTarget& target) {
    target.WriteText(L"</" + XmlElementName(XmlRootSource()) + L">\r\n");
}
