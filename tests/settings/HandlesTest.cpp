// The owners close what they hold exactly once, and nothing they gave away.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>
#include <utility>

#include "TempTree.h"
#include "base/Handles.h"

namespace {

bool IsOpen(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != 0;
}

// Counts its references and how often the last one went.
struct CountedObject : IUnknown {
    ULONG References = 1;
    int Destroyed = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
    ULONG STDMETHODCALLTYPE Release() override {
        if (--References == 0) ++Destroyed;
        return References;
    }
};

}  // namespace

TEST(Handles, KernelHandleClosesOnceAndNotWhatItReleased) {
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(IsOpen(raw));
    {
        KernelHandle first{raw};
        EXPECT_TRUE(first);
        KernelHandle second = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), raw);
        KernelHandle third;
        third = std::move(second);
        EXPECT_TRUE(IsOpen(raw));
    }
    EXPECT_FALSE(IsOpen(raw));

    raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        KernelHandle owner{raw};
        EXPECT_EQ(owner.release(), raw);
        EXPECT_FALSE(owner);
    }
    EXPECT_TRUE(IsOpen(raw));
    CloseHandle(raw);  // release() handed it back to the caller

    // reset() closes the old handle at once and keeps the new one.
    HANDLE a = CreateEventW(nullptr, TRUE, FALSE, nullptr), b = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    KernelHandle owner{a};
    owner.reset(b);
    EXPECT_FALSE(IsOpen(a));
    EXPECT_TRUE(IsOpen(b));
    owner.reset();
    EXPECT_FALSE(IsOpen(b));

    // Both failure values of the creating calls count as empty.
    EXPECT_FALSE(FileHandle{INVALID_HANDLE_VALUE});
    EXPECT_FALSE(FileHandle{nullptr});
    EXPECT_FALSE(FileHandle{CreateFileW(L"Z:\\no such folder\\x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)});
}

TEST(Handles, FindAndFileHandlesOverRealFiles) {
    testsupport::TempTree tree({{L"a.txt", "abc"}});
    WIN32_FIND_DATAW fd;
    FindHandle find{FindFirstFileW(tree.Path(L"*.txt").c_str(), &fd)};
    ASSERT_TRUE(find);
    EXPECT_STREQ(fd.cFileName, L"a.txt");
    EXPECT_FALSE(FindNextFileW(find.get(), &fd));
    EXPECT_FALSE(FindHandle{FindFirstFileW(tree.Path(L"*.none").c_str(), &fd)});

    {
        FileHandle file{CreateFileW(tree.Path(L"a.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
        ASSERT_TRUE(file);
        // Opened without sharing: a second open fails until the owner closes it.
        EXPECT_FALSE(FileHandle{CreateFileW(tree.Path(L"a.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, 0, nullptr)});
    }
    EXPECT_TRUE(FileHandle{CreateFileW(tree.Path(L"a.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)});
}

TEST(Handles, RegistryKeyFilledThroughPut) {
    RegistryKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.Put()), ERROR_SUCCESS);
    ASSERT_TRUE(key);
    DWORD subkeys = 0;
    EXPECT_EQ(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // Put() on a full owner closes the key it held first.
    HKEY old = key.get();
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\no such key here", 0, KEY_READ, key.Put()), ERROR_SUCCESS);
    EXPECT_FALSE(key);
    EXPECT_NE(RegQueryInfoKeyW(old, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
}

TEST(Handles, GdiObjectsAndSelection) {
    HBRUSH raw = CreateSolidBrush(RGB(1, 2, 3));
    {
        BrushHandle brush{raw};
        EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
    }
    EXPECT_EQ(GetObjectType(raw), 0u);

    MemoryDC dc{CreateCompatibleDC(nullptr)};
    ASSERT_TRUE(dc);
    BitmapHandle bitmap{CreateCompatibleBitmap(dc.get(), 4, 4)};
    ASSERT_TRUE(bitmap);
    HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_BITMAP);
    {
        SelectedObject selected(dc.get(), bitmap.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), bitmap.get());
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), before);
}

TEST(Handles, ComPtrReleasesItsOneReference) {
    CountedObject object;
    {
        ComPtr<IUnknown> first{&object};
        ComPtr<IUnknown> second = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), &object);
        EXPECT_EQ(object.References, 1u);
    }
    EXPECT_EQ(object.Destroyed, 1);

    object.References = 1;
    ComPtr<IUnknown> held{&object};
    IUnknown* given = held.release();
    EXPECT_EQ(given, &object);
    EXPECT_EQ(object.References, 1u);

    // Put() lets a call hand over a reference; the one held before is released.
    object.AddRef();
    ComPtr<IUnknown> filled{&object};
    IUnknown** slot = filled.Put();
    EXPECT_EQ(object.References, 1u);
    *slot = given;
    EXPECT_EQ(filled.get(), &object);
    filled.reset();
    EXPECT_EQ(object.References, 0u);
    EXPECT_EQ(object.Destroyed, 2);
}

TEST(Handles, OleSessionsBalanceTheirInitialisation) {
    // A fresh thread, so that nothing else in this process has initialised it.
    std::thread([] {
        {
            OleSession outer;
            EXPECT_EQ(outer.Result(), S_OK);
            OleSession inner;
            EXPECT_EQ(inner.Result(), S_FALSE);  // already initialised: counted all the same
            EXPECT_TRUE(inner);
        }
        // Both uninitialised: the next one starts afresh.
        OleSession again;
        EXPECT_EQ(again.Result(), S_OK);
    }).join();
}
