#pragma once
// The command line: splitting, option lookup, and the key options as a settings source.
#include "base/StringList.h"
#include "settings/SearchOptions.h"

class SettingsOwner;

// Splits the text after the program name into arguments: blanks separate them; a double
// quote or an apostrophe opens a quoted stretch closed by the same character; quotes may
// stand anywhere in an argument.
void SplitCommandLine(const wchar_t* text, StringList& arguments);
// The text of a full command line after the program name.
const wchar_t* SkipProgramName(const wchar_t* commandLine);

// Index of the first argument equal to text ignoring case, or -1.
int FindArgument(const StringList& arguments, const wchar_t* text);
// The argument at index; an empty text at or past the end (and for negative indexes).
const wchar_t* ArgumentAt(const StringList& arguments, int index);
// The argument that follows the option, or nullptr when the option is absent.
const wchar_t* OptionValue(const StringList& arguments, const wchar_t* option);

// "/Key value" pairs of the command line as a (reading) settings source.
class CommandLineExchange : public SettingsExchange {
public:
    explicit CommandLineExchange(const StringList& arguments) : SettingsExchange(false), Arguments(arguments) {}

    const StringList& Arguments;

    void ExchangeTime(const wchar_t* key, OptionTime& field, const OptionTime* def) override;
    void ExchangeInteger(const wchar_t* key, int& field, int def) override;
    bool ExchangeBytes(const wchar_t* key, void* buffer, int size) override;
    void ExchangeText(const wchar_t* key, wchar_t* buffer, const wchar_t* def, int capacity) override;
    void ExchangeShort(const wchar_t* key, int16_t& field, int16_t def) override;
    void DeleteValue(const wchar_t* key) override;

private:
    // The value of "/" + key, or nullptr when the command line does not name the key.
    const wchar_t* Find(const wchar_t* key) const;
};

// "/config", the key options and "/SingleBaseFolder", in that order of strength.
void ApplyCommandLine(SettingsOwner& owner, const StringList& arguments);
