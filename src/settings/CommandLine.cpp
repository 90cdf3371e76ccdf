/*
 * Turns the command line into an argument list and reads options from it. SplitCommandLine and
 * SkipProgramName build the list, and FindArgument, ArgumentAt and OptionValue look up "/name
 * value" pairs in it with a case-insensitive ordinal comparison. CommandLineExchange offers those
 * lookups to the settings exchange as a source that only reads, changing only fields whose key
 * appears. ApplyCommandLine layers the sources in order: a /config file, then single keys, then
 * /SingleBaseFolder, each one overwriting what came before.
 */
#include "settings/CommandLine.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "settings/Settings.h"

namespace {

// Holds "/", a key of up to 254 characters and the terminator; Find cuts longer keys through
// CopyCut.
constexpr int kOptionBufferChars = 256;
constexpr size_t kSingleBaseFolderChars = 259;

// Copies at most capacity - 1 characters and always terminates the buffer; a capacity of 0 or less
// leaves it untouched. With capacity 4, "abcdef" becomes "abc".
void CopyCut(const wchar_t* text, wchar_t* buffer, int capacity) {
    if (capacity <= 0) return;
    size_t n = std::min(wcslen(text), static_cast<size_t>(capacity - 1));
    std::copy(text, text + n, buffer);
    buffer[n] = L'\0';
}

}  // namespace

void SplitCommandLine(const wchar_t* text, StringList& arguments) {
    std::wstring token;
    // atBoundary stays true between arguments, so runs of blanks give no empty arguments;
    // closedQuotes marks a quoted pair in the current argument, so that "" alone still yields one.
    bool inQuotes = false, atBoundary = true, closedQuotes = false;
    wchar_t quote = 0;
    for (const wchar_t* p = text ? text : L""; *p; ++p) {
        wchar_t c = *p;
        // Only a space separates arguments; a tab stays inside the argument.
        if (!inQuotes && c == L' ') {
            if (!atBoundary) {
                arguments.Append(token.c_str());
                token.clear();
                atBoundary = true;
                closedQuotes = false;
            }
            continue;
        }
        atBoundary = false;
        // Neither the opening nor the closing quote is kept, and the other kind of quote inside a
        // quoted stretch is ordinary text: 'a"b' gives a"b.
        if (!inQuotes && (c == L'"' || c == L'\'')) {
            inQuotes = true;
            quote = c;
        } else if (inQuotes && c == quote) {
            inQuotes = false;
            closedQuotes = true;
        } else if (!(c == L' ' && token.empty())) {
            token += c;
        }
    }
    // A closed pair of quotes at the very end still names an empty argument: it is how
    // "/scomma \"\"" asks for standard output, and Wine and most shells put it last.
    if (!token.empty() || closedQuotes) arguments.Append(token.c_str());
}

const wchar_t* SkipProgramName(const wchar_t* commandLine) {
    const wchar_t* p = commandLine ? commandLine : L"";
    // The program name follows the system's own rule: up to the closing quote when it
    // begins with one, else up to the first blank.
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        // An unclosed quote runs to the end of the text.
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

int FindArgument(const StringList& arguments, const wchar_t* text) {
    for (int i = 0; i < arguments.Count(); ++i) {
        // TRUE makes the comparison ignore case, so "/CONFIG" matches "/config"; the first match
        // wins.
        if (CompareStringOrdinal(arguments.Text(i), -1, text, -1, TRUE) == CSTR_EQUAL) return i;
    }
    return -1;
}

const wchar_t* ArgumentAt(const StringList& arguments, int index) {
    return index >= 0 && index < arguments.Count() ? arguments.Text(index) : L"";
}

const wchar_t* OptionValue(const StringList& arguments, const wchar_t* option) {
    int i = FindArgument(arguments, option);
    // When the option is the last argument this returns an empty text, not nullptr, so callers see
    // the option as present with an empty value.
    return i < 0 ? nullptr : ArgumentAt(arguments, i + 1);
}

const wchar_t* CommandLineExchange::Find(const wchar_t* key) const {
    wchar_t option[kOptionBufferChars];
    option[0] = L'/';
    CopyCut(key, option + 1, kOptionBufferChars - 1);
    return OptionValue(Arguments, option);
}

void CommandLineExchange::ExchangeTime(const wchar_t* key, OptionTime& field, const OptionTime* def) {
    // A time key that the command line does not name keeps its value; only one given
    // with an empty value takes the default.
    if (Writing || !Find(key)) return;
    SettingsExchange::ExchangeTime(key, field, def);
}

void CommandLineExchange::ExchangeInteger(const wchar_t* key, int& field, int) {
    if (Writing) return;
    // The field changes only when the key appears; otherwise it keeps what earlier sources set.
    if (const wchar_t* value = Find(key)) field = ParseLeadingInteger(value);
}

// Byte values have no command-line form: the buffer is left as it is and true is returned.
bool CommandLineExchange::ExchangeBytes(const wchar_t*, void*, int) { return true; }

void CommandLineExchange::ExchangeText(const wchar_t* key, wchar_t* buffer, const wchar_t*, int capacity) {
    if (Writing) return;
    // No quote removal happens here, because SplitCommandLine has already dropped the quotes.
    if (const wchar_t* value = Find(key)) CopyCut(value, buffer, capacity);
}

void CommandLineExchange::ExchangeShort(const wchar_t* key, int16_t& field, int16_t) {
    if (Writing) return;
    if (const wchar_t* value = Find(key)) field = static_cast<int16_t>(ParseLeadingInteger(value));
}

void CommandLineExchange::DeleteValue(const wchar_t*) {}

void ApplyCommandLine(SettingsOwner& owner, const StringList& arguments) {
    // The file is loaded first, so the keys and /SingleBaseFolder below override what it sets.
    if (const wchar_t* config = OptionValue(arguments, L"/config")) LoadConfigFile(owner, config);
    // With fewer than two arguments there can be no "/key value" pair, and this check keeps a lone
    // "/key" from being read as an empty value.
    if (arguments.Count() >= 2) {
        CommandLineExchange exchange(arguments);
        ExchangeSearchOptions(exchange, owner.Options);
    }
    if (const wchar_t* folder = OptionValue(arguments, L"/SingleBaseFolder")) {
        // The folder is wrapped in double quotes. A result longer than 259 characters is cut
        // there, which drops the closing quote, and CopyCut then limits it to kTextCapacity - 1.
        std::wstring quoted = L"\"" + std::wstring(folder) + L"\"";
        if (quoted.size() > kSingleBaseFolderChars) quoted.resize(kSingleBaseFolderChars);
        CopyCut(quoted.c_str(), owner.Options.BaseFolder, kTextCapacity);
    }
}
