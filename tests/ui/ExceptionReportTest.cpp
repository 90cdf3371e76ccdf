// The exception report's text: 64-bit registers and addresses in full, the module that
// holds the address, and the bytes at the stack and instruction pointers.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/AboutDialog.h"
#include "ui/ExceptionReportDialog.h"

namespace {

// Formats a value as sixteen uppercase hex digits with leading zeros, the width the report uses
// for every register and address.
std::wstring Hex16(unsigned long long v) {
    wchar_t text[20];
    swprintf(text, 20, L"%016llX", v);
    return text;
}

}  // namespace

TEST(ExceptionReport, ShowsEveryRegisterInFullAndTheBytesAround) {
    // Static and aligned, so the report can read 128 bytes at each pointer. Stack bytes run 01 to
    // 80, and code bytes are i XOR F0, so i=0..15 gives F0..FF and i=16 gives E0.
    alignas(16) static uint8_t stack[128], code[128];
    for (int i = 0; i < 128; ++i) {
        stack[i] = static_cast<uint8_t>(i + 1);
        code[i] = static_cast<uint8_t>(0xF0 ^ i);
    }
    CaughtException caught;
    caught.Structured = true;
    caught.Record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    // An address inside this test's own executable.
    caught.Record.ExceptionAddress = reinterpret_cast<void*>(&Hex16);
    CONTEXT& c = caught.Context;
    c.Rax = 0x1122334455667788ull;
    c.Rbx = 1, c.Rcx = 2, c.Rdx = 3, c.Rsi = 4, c.Rdi = 5, c.Rbp = 6;
    c.R8 = 8, c.R9 = 9, c.R10 = 10, c.R11 = 11, c.R12 = 12, c.R13 = 13, c.R14 = 14, c.R15 = 0xFFFFFFFFFFFFFFFFull;
    c.Rsp = reinterpret_cast<uintptr_t>(stack);
    c.Rip = reinterpret_cast<uintptr_t>(code);

    std::wstring text = ExceptionReportText(caught);
    // Registers come four to a row in a fixed order, with RIP alone on the last row. Stack bytes
    // are grouped in fours, with three spaces between groups.
    std::wstring expectedHead = L"Exception C0000005 at address " + Hex16(reinterpret_cast<uintptr_t>(&Hex16)) +
                                L" in module test_ui.exe\r\nRegisters: \r\n"
                                L"RAX=1122334455667788 RBX=0000000000000001 RCX=0000000000000002 RDX=0000000000000003\r\n"
                                L"RSI=0000000000000004 RDI=0000000000000005 RBP=0000000000000006 RSP=" +
                                Hex16(c.Rsp) +
                                L"\r\n"
                                L"R8=0000000000000008 R9=0000000000000009 R10=000000000000000A R11=000000000000000B\r\n"
                                L"R12=000000000000000C R13=000000000000000D R14=000000000000000E R15=FFFFFFFFFFFFFFFF\r\n"
                                L"RIP=" +
                                Hex16(c.Rip) + L"\r\nStack Data:   01 02 03 04   05 06 07 08   09 ";
    EXPECT_EQ(text.substr(0, expectedHead.size()), expectedHead);
    // The stack dump ends at 80, its 128th byte. The code dump that follows separates its bytes by
    // single spaces, and its seventeenth byte is E0.
    EXPECT_NE(text.find(L"   7D 7E 7F 80\r\nCode Data: F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF E0 E1 "),
              std::wstring::npos);
    // The code dump also runs the full 128 bytes: its last four, for i=124..127, are 8C to 8F.
    EXPECT_EQ(text.substr(text.size() - 13), L"8C 8D 8E 8F\r\n");
    // A bound on the whole text, which holds both 128-byte dumps.
    EXPECT_LT(text.size(), 2048u);

    // Unreadable stack and code, an address in no module: the text degrades, in the same layout.
    c.Rsp = 0x10;
    // Addresses this low cannot be read, so both dumps come out empty but keep their labels and
    // line ends.
    c.Rip = 0x20;
    caught.Record.ExceptionAddress = reinterpret_cast<void*>(0x30);
    text = ExceptionReportText(caught);
    EXPECT_NE(text.find(L"at address 0000000000000030 in module {Unknown}\r\n"), std::wstring::npos);
    EXPECT_EQ(text.substr(text.find(L"RIP=")),
              L"RIP=0000000000000020\r\nStack Data: \r\nCode Data: \r\n");
}

TEST(ExceptionReport, AForeignCppExceptionShowsItsText) {
    CaughtException caught;
    // A C++ exception has no record or context, so the report is a single line with its text.
    caught.What = L"vector too long";
    EXPECT_EQ(ExceptionReportText(caught), L"C++ exception: vector too long\r\n");
}

TEST(AboutBox, OnlyWebAndMailLinksOpen) {
    struct Case {
        const wchar_t* address;
        bool opens;
    } cases[] = {
        {L"https://example.org/", true}, {L"HTTP://example.org", true}, {L"mailto:dana@example.org", true},
        {L"http://", false}, {L"", false}, {L"C:\\Windows\\System32\\calc.exe", false},
        {L"file:///C:/x.bat", false}, {L"javascript:alert(1)", false}, {L" https://example.org", false},
        {L"https://example.org/\r\nC:\\x.exe", false}, {L"\\\\server\\share\\x.exe", false},
    };
    // Only http, https and mailto open, matched without regard to case and only with something
    // after the scheme. A leading space, a line break inside, a file or script scheme, a bare path
    // and a share path are all refused.
    for (const Case& c : cases) EXPECT_EQ(IsOpenableLink(c.address), c.opens) << testing::PrintToString(c.address);
    EXPECT_FALSE(IsOpenableLink(nullptr));
}
