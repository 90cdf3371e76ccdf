/*
 * Turns a Notice into one line of text and writes it to the process's standard error. NoticeText
 * builds the line from the path, a fixed phrase and the reason, with bounds taken from
 * OfficeText.h. StandardErrorNotices writes UTF-16 directly to a console, and otherwise writes
 * UTF-8 bytes.
 */
#include "engine/Notices.h"

#include <windows.h>

#include "engine/OfficeText.h"

std::wstring NoticeText(const Notice& notice) {
    // A null Path gives an empty path before the colon.
    std::wstring text = notice.Path ? notice.Path : L"";
    text += L": not searched whole: ";
    switch (notice.Reason) {
    case NoticeReason::WildcardFileCut:
        text += L"a wildcard search reads only the first " + std::to_wstring(notice.Searched) + L" bytes of a file";
        break;
    case NoticeReason::DocumentPartTooLarge:
        // Shifting right by 20 turns bytes into MiB, so 64u << 20 prints as 64.
        text += L"a document part larger than " + std::to_wstring(kMaxPartBytes >> 20) + L" MiB is not read";
        break;
    case NoticeReason::DocumentTextTooLarge:
        text += L"document parts beyond " + std::to_wstring(kMaxInflatedBytes >> 20) + L" MiB, or beyond " +
                std::to_wstring(kMaxDocumentChars >> 20) + L" Mi characters of text, are not read";
        break;
    case NoticeReason::PackageEntriesCut:
        text += L"only the first " + std::to_wstring(kMaxPackageEntries) + L" entries of a package are looked at";
        break;
    }
    return text;
}

void StandardErrorNotices::FileNotSearchedWhole(const Notice& notice) {
    HANDLE out = GetStdHandle(STD_ERROR_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE) return;
    std::wstring line = NoticeText(notice) + L"\r\n";
    DWORD written = 0;
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle; when output is redirected to a file or
    // pipe, the UTF-8 path below is used.
    if (GetConsoleMode(out, &mode)) {
        WriteConsoleW(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        return;
    }
    const int units = static_cast<int>(line.size());
    // With no output buffer, this first call only measures the bytes needed; the second call fills
    // them.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, line.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), units, utf8.data(), bytes, nullptr, nullptr);
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}
