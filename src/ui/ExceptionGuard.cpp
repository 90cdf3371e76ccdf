#include "ui/ExceptionGuard.h"

#include <malloc.h>

#include <cstdio>
#include <exception>

#include "ui/ExceptionReportDialog.h"

// MinGW's compiler has no __try/__except. The guard is a small function of our own,
// written in assembly so that its unwind data can name a handler of our own: the system
// calls that handler only for exceptions that no deeper frame handled, exactly as for
// an __except block. The handler records the exception and unwinds to the guard's
// landing point, which returns 1 instead of 0. The frames between are abandoned: the
// C++ runtime runs no destructors of theirs for a system exception.
extern "C" int GuardFrameCall(void (*call)(void*), void* context, CaughtException* caught);
extern "C" EXCEPTION_DISPOSITION GuardFrameHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                   DISPATCHER_CONTEXT* dispatcher);

asm(R"(
    .text
    .globl GuardFrameCall
    .def GuardFrameCall; .scl 2; .type 32; .endef
    .seh_proc GuardFrameCall
GuardFrameCall:
    pushq %rbp
    .seh_pushreg %rbp
    movq %rsp, %rbp
    .seh_setframe %rbp, 0
    subq $48, %rsp
    .seh_stackalloc 48
    .seh_endprologue
    .seh_handler GuardFrameHandler, @except
    movq %r8, -8(%rbp)
    movq %rcx, %rax
    movq %rdx, %rcx
    callq *%rax
    xorl %eax, %eax
    nop
    addq $48, %rsp
    popq %rbp
    ret
    .globl GuardFrameLanding
GuardFrameLanding:
    movl $1, %eax
    addq $48, %rsp
    popq %rbp
    ret
    .seh_endproc
)");

extern "C" void GuardFrameLanding();

namespace {

// Warnings and errors (access violation, division by zero, stack overflow, a foreign
// C++ exception …) are taken. Informational codes pass: debug output, thread names, and
// the C++ runtime's own unwinding signals (0x2?474343; its throws are caught in C++
// before they get here).
bool TakesException(DWORD code) { return (code & 0x80000000) != 0 && code != STATUS_GUARD_PAGE_VIOLATION; }

bool gReportOpen = false;

struct GuardedCall {
    void (*Call)(void*);
    void* Context;
    CaughtException* Caught;
    bool CppException;
};

std::wstring Widen(const char* text) {
    std::wstring out;
    for (const char* p = text; *p; ++p) out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return out;
}

// C++ exceptions are caught here, inside the guard frame: one that unwound through the
// system's own frames (a window procedure called by user32) would end the process.
void CallCatchingCpp(void* p) {
    auto* guarded = static_cast<GuardedCall*>(p);
    try {
        guarded->Call(guarded->Context);
    } catch (const std::exception& e) {
        guarded->CppException = true;
        guarded->Caught->What = Widen(e.what());
    } catch (...) {
        guarded->CppException = true;
    }
}

}  // namespace

ExceptionReporter gExceptionReporter = ReportException;

extern "C" EXCEPTION_DISPOSITION GuardFrameHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                   DISPATCHER_CONTEXT* dispatcher) {
    if (record->ExceptionFlags & EXCEPTION_UNWIND) return ExceptionContinueSearch;  // our own unwind passing
    if (!TakesException(record->ExceptionCode)) return ExceptionContinueSearch;
    // The guard frame keeps the record's address just below its frame base.
    auto* caught = *reinterpret_cast<CaughtException**>(static_cast<char*>(frame) - 8);
    caught->Structured = true;
    caught->Record = *record;
    caught->Record.ExceptionRecord = nullptr;
    caught->Context = *context;
    RtlUnwindEx(frame, reinterpret_cast<void*>(&GuardFrameLanding), record, reinterpret_cast<void*>(1), context,
                dispatcher->HistoryTable);
    return ExceptionContinueSearch;  // not reached
}

std::wstring ModuleNameAt(const void* address) {
    HMODULE holder = nullptr;
    // Asked without a reference: a faulting module is not kept loaded by its report.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &holder))
        return L"{Unknown}";
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(holder, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return L"{Unknown}";
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    return name;
}

std::wstring DescribeException(const CaughtException& caught) {
    wchar_t text[512];
    if (!caught.Structured) {
        swprintf(text, 512, L"C++ exception: %ls", caught.What.empty() ? L"(no description)" : caught.What.c_str());
        return text;
    }
    swprintf(text, 512, L"Exception %08lX at address %016llX in module %ls",
             static_cast<unsigned long>(caught.Record.ExceptionCode),
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(caught.Record.ExceptionAddress)),
             ModuleNameAt(caught.Record.ExceptionAddress).c_str());
    return text;
}

bool RunGuarded(HWND owner, void (*call)(void*), void* context) {
    CaughtException caught;
    GuardedCall guarded{call, context, &caught, false};
    bool structured = GuardFrameCall(CallCatchingCpp, &guarded, &caught) != 0;
    if (!structured && !guarded.CppException) return true;
    // A stack overflow used up the guard page below the stack; put it back so that the
    // next overflow is caught too.
    if (structured && caught.Record.ExceptionCode == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
    if (gReportOpen) return false;  // one report at a time; this one is swallowed
    gReportOpen = true;
    int answer = gExceptionReporter ? gExceptionReporter(owner, caught) : kReportContinue;
    gReportOpen = false;
    if (answer == kReportTerminate) ExitProcess(1);
    return false;
}
