#include "shell/FolderVerb.h"

#include <cwchar>

#include "base/Handles.h"

namespace {

constexpr wchar_t kClassesKey[] = L"Software\\Classes";

bool Copy(wchar_t* out, size_t capacity, const wchar_t* text) {
    size_t n = wcslen(text);
    if (n >= capacity) {
        out[0] = 0;
        return false;
    }
    wmemcpy(out, text, n + 1);
    return true;
}

RegistryKey OpenClasses(REGSAM access) {
    RegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kClassesKey, 0, access, key.Put()) != ERROR_SUCCESS) key.reset();
    return key;
}

}  // namespace

bool FillFolderVerb(FolderVerb& verb, const wchar_t* programPath) {
    Copy(verb.FileClass, 260, L"Directory");
    Copy(verb.Verb, 260, L"Burrowlantern");
    // Both quoted: the program's path and the folder the shell puts for %1 may hold spaces.
    int n = _snwprintf(verb.CommandLine, 1024, L"\"%ls\" /SingleBaseFolder \"%%1\"", programPath);
    if (n < 0 || n >= 1024) {
        verb.CommandLine[0] = 0;
        return false;
    }
    return true;
}

bool FillFolderVerb(FolderVerb& verb) {
    wchar_t path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) path[0] = 0;
    return FillFolderVerb(verb, path) && path[0];
}

bool VerbKeyPath(const FolderVerb& verb, bool command, wchar_t* out, int capacity) {
    int n = _snwprintf(out, static_cast<size_t>(capacity), command ? L"%ls\\shell\\%ls\\command" : L"%ls\\shell\\%ls",
                       verb.FileClass, verb.Verb);
    if (n < 0 || n >= capacity) {
        out[0] = 0;
        return false;
    }
    return true;
}

bool IsVerbRegistered(const FolderVerb& verb) {
    RegistryKey classes = OpenClasses(KEY_READ);
    if (!classes) return false;
    wchar_t path[1024];
    if (!VerbKeyPath(verb, false, path, 1024)) return false;
    RegistryKey key;
    return RegOpenKeyExW(classes.get(), path, 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

bool RegisterVerb(const FolderVerb& verb) {
    // Windows always has the user's classes key; a fresh Wine prefix may not yet.
    RegistryKey classes;
    constexpr REGSAM kAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kClassesKey, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr,
                        classes.Put(), nullptr) != ERROR_SUCCESS)
        return false;
    wchar_t path[1024];
    if (!VerbKeyPath(verb, true, path, 1024) || verb.CommandLine[0] == 0) return false;
    RegistryKey command;
    if (RegCreateKeyExW(classes.get(), path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        command.Put(), nullptr) != ERROR_SUCCESS)
        return false;
    // The stored length counts the terminating NUL.
    DWORD bytes = static_cast<DWORD>((wcslen(verb.CommandLine) + 1) * sizeof(wchar_t));
    return RegSetValueExW(command.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(verb.CommandLine), bytes) ==
           ERROR_SUCCESS;
}

bool UnregisterVerb(const FolderVerb& verb) {
    RegistryKey classes = OpenClasses(KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE);
    if (!classes) return false;
    wchar_t commandPath[1024], verbPath[1024];
    if (!VerbKeyPath(verb, true, commandPath, 1024) || !VerbKeyPath(verb, false, verbPath, 1024)) return false;
    // A verb key left without its command (by hand, or a half-finished registration)
    // still goes: only the second deletion decides.
    RegDeleteKeyW(classes.get(), commandPath);
    return RegDeleteKeyW(classes.get(), verbPath) == ERROR_SUCCESS;
}

bool ToggleFolderVerb(const FolderVerb& verb) {
    // Failures are not reported: what the registry holds afterwards is the answer.
    if (IsVerbRegistered(verb))
        UnregisterVerb(verb);
    else
        RegisterVerb(verb);
    return IsVerbRegistered(verb);
}
