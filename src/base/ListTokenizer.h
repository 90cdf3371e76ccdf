#pragma once
// Splits ";,"-style lists with double-quote grouping and trimming of outer spaces.

class ListTokenizer {
public:
    ListTokenizer(const wchar_t* text, const wchar_t* delimiters);

    // Writes the next token (cut to capacity - 1 characters) and returns true, or
    // returns false at the end of the text.
    bool Next(wchar_t* token, int capacity);

private:
    const wchar_t* text_;
    const wchar_t* delimiters_;
    const wchar_t* pos_;
};
