#pragma once
// System error messages for the user.
#include <string>

// The system's message text for an error code in the user's default language; codes
// 2100 to 2999 are also looked up in the network message module. "Unknown Error" when
// the system has no text, an empty text when the text would reach 1,024 characters.
std::wstring GetErrorText(unsigned long code);

// A warning box titled "Error" showing "Error %d: %s" with the code and its text.
// Code 0 stands for the calling thread's last error.
void ShowErrorBox(unsigned long code);

// The box's text ("Error %d: %s") as one line to standard error, when the process has
// one: what a script that ran the program sees of the box.
void WriteErrorLine(unsigned long code);
// Any text as one line to standard error, in the same way.
void WriteErrorText(std::wstring text);

// When set, ShowErrorBox hands the code and the composed message here instead of
// opening a message box (tests: a message box would wait for a click under Xvfb).
using ErrorBoxHook = void (*)(unsigned long code, const wchar_t* message);
extern ErrorBoxHook gErrorBoxHook;

// Shows the system wait cursor and restores the one it replaced when it ends.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    void* previous_;
};
