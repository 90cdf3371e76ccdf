#pragma once
// Pieces of the HTML and XML reports that other code and the tests use on their own.
#include <cstdint>
#include <string>

// The product's web page: the credit line of every HTML report, the About box and the
// status bar's link.
extern const wchar_t kProductPage[];
extern const wchar_t kProductName[];

// A COLORREF as six upper-case hexadecimal digits, red first: "E0E0E0".
std::wstring ColourText(uint32_t colour);
// Cell texts: < > " & as entities; a line feed becomes "<br>" in HTML and a character
// reference in XML, where characters XML cannot carry become U+FFFD. For a quoted HTML
// attribute value (attribute set) also the apostrophe, and a line feed stays as it is.
void EscapeHtml(const wchar_t* text, std::wstring& out, bool attribute = false);
void EscapeXml(const wchar_t* text, std::wstring& out);
// A caption as an element name: spaces, "\" and "/" become "_", A-Z become a-z.
std::wstring XmlElementName(const wchar_t* caption);
