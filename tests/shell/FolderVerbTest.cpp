// The folder verb in the current user's registry: written, read back and removed exactly,
// under a class of the test's own so that the program's real verb is never touched.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/Handles.h"
#include "shell/FolderVerb.h"

namespace {

constexpr wchar_t kTestClass[] = L"BurrowlanternTestClass";

bool KeyExists(const std::wstring& path) {
    RegistryKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

class FolderVerbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FillFolderVerb(verb, L"C:\\Program Files\\Burrow Lantern\\burrowlantern.exe"));
        wcscpy(verb.FileClass, kTestClass);
        CleanUp();
    }
    void TearDown() override { CleanUp(); }
    void CleanUp() {
        RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\Classes\\") + kTestClass).c_str());
    }
    std::wstring Under(const wchar_t* rest) const {
        return std::wstring(L"Software\\Classes\\") + kTestClass + rest;
    }
    FolderVerb verb{};
};

}  // namespace

TEST(FolderVerbRecord, QuotesTheProgramAndTheFolder) {
    FolderVerb verb{};
    ASSERT_TRUE(FillFolderVerb(verb, L"C:\\Program Files\\Burrow Lantern\\burrowlantern.exe"));
    EXPECT_STREQ(verb.FileClass, L"Directory");
    EXPECT_STREQ(verb.Verb, L"Burrowlantern");
    EXPECT_STREQ(verb.CommandLine, L"\"C:\\Program Files\\Burrow Lantern\\burrowlantern.exe\" /SingleBaseFolder \"%1\"");
    // A path that does not fit leaves no command line to register.
    std::wstring huge(1100, L'x');
    EXPECT_FALSE(FillFolderVerb(verb, huge.c_str()));
    EXPECT_STREQ(verb.CommandLine, L"");
    EXPECT_FALSE(RegisterVerb(verb));
}

TEST_F(FolderVerbTest, RegisterWritesTheCommandAndUnregisterRemovesExactlyThat) {
    EXPECT_FALSE(IsVerbRegistered(verb));
    ASSERT_TRUE(RegisterVerb(verb));
    EXPECT_TRUE(IsVerbRegistered(verb));

    RegistryKey command;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Under(L"\\shell\\Burrowlantern\\command").c_str(), 0, KEY_READ,
                            command.Put()),
              ERROR_SUCCESS);
    wchar_t value[1100] = {};
    DWORD type = 0, bytes = sizeof(value);
    ASSERT_EQ(RegQueryValueExW(command.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_STREQ(value, verb.CommandLine);
    EXPECT_EQ(bytes, (wcslen(verb.CommandLine) + 1) * sizeof(wchar_t));  // the NUL counted
    DWORD values = 99;
    RegQueryInfoKeyW(command.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    EXPECT_EQ(values, 1u);
    command.reset();

    ASSERT_TRUE(UnregisterVerb(verb));
    EXPECT_FALSE(IsVerbRegistered(verb));
    EXPECT_FALSE(KeyExists(Under(L"\\shell\\Burrowlantern\\command")));
    EXPECT_FALSE(KeyExists(Under(L"\\shell\\Burrowlantern")));
    EXPECT_TRUE(KeyExists(Under(L"\\shell")));  // the class's shell key stays
    EXPECT_FALSE(UnregisterVerb(verb));         // nothing left to remove
}

TEST_F(FolderVerbTest, TheToggleFollowsTheRegistryWhateverItHolds) {
    // A verb key without its command counts as registered; switching off removes it.
    RegistryKey bare;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Under(L"\\shell\\Burrowlantern").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, bare.Put(), nullptr),
              ERROR_SUCCESS);
    bare.reset();
    EXPECT_TRUE(IsVerbRegistered(verb));
    EXPECT_FALSE(ToggleFolderVerb(verb));
    EXPECT_FALSE(KeyExists(Under(L"\\shell\\Burrowlantern")));
    EXPECT_TRUE(ToggleFolderVerb(verb));
    EXPECT_TRUE(KeyExists(Under(L"\\shell\\Burrowlantern\\command")));

    // A key the user added below the verb keeps it from being deleted: the toggle then
    // answers what the registry holds (still registered), and nothing fails loudly.
    RegistryKey extra;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Under(L"\\shell\\Burrowlantern\\extra").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, extra.Put(), nullptr),
              ERROR_SUCCESS);
    extra.reset();
    EXPECT_TRUE(ToggleFolderVerb(verb));
    EXPECT_FALSE(KeyExists(Under(L"\\shell\\Burrowlantern\\command")));
}
