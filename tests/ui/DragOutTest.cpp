// The drag-out objects as a drop target sees them: the data object serves and announces
// only the Explorer file list, its enumerator yields that one format until reset, and the
// drop source cancels on Escape and drops when the button is released.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

#include "results/FileTransfer.h"
#include "ui/DragOut.h"

// Serves only the Explorer file list; with no paths set, even that format is refused.
TEST(DragOut, DataObjectServesOnlyTheFileList) {
    FileDropData data;
    // The one format the object serves: the Explorer file list (CF_HDROP) as content, for every
    // index (lindex -1), in global memory.
    FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    // No paths yet: nothing to serve.
    EXPECT_EQ(data.QueryGetData(&files), DV_E_FORMATETC);
    EXPECT_EQ(data.GetData(&files, &medium), DV_E_FORMATETC);

    // The second path holds a comma and a space, and it is read back below unchanged as one name.
    data.Paths = {L"C:\\one.txt", L"C:\\two, three.txt"};
    EXPECT_EQ(data.QueryGetData(&files), S_OK);
    struct Probe {
        const char* name;
        FORMATETC format;
        HRESULT expected;
    };
    // Each probe differs from the file list in one field. Another clipboard format gives
    // DV_E_FORMATETC, another medium gives DV_E_TYMED and another aspect gives DV_E_DVASPECT.
    // GetData refuses each probe with the same code QueryGetData gives.
    const Probe probes[] = {
        {"text", {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, DV_E_FORMATETC},
        {"shell id list",
         {static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_SHELLIDLIST)), nullptr, DVASPECT_CONTENT, -1,
          TYMED_HGLOBAL},
         DV_E_FORMATETC},
        {"stream medium", {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM}, DV_E_TYMED},
        {"icon aspect", {CF_HDROP, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL}, DV_E_DVASPECT},
    };
    for (const Probe& p : probes) {
        FORMATETC format = p.format;
        EXPECT_EQ(data.QueryGetData(&format), p.expected) << p.name;
        EXPECT_EQ(data.GetData(&format, &medium), p.expected) << p.name;
    }

    ASSERT_EQ(data.GetData(&files, &medium), S_OK);
    EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    // With no release object, ReleaseStgMedium frees the global block itself, so the medium handed
    // out belongs to the caller.
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
    std::vector<uint8_t> expected = BuildFileDropBlock(data.Paths);
    // The block must match BuildFileDropBlock byte for byte, with nothing allocated past it.
    ASSERT_EQ(GlobalSize(medium.hGlobal), expected.size());
    auto* at = static_cast<uint8_t*>(GlobalLock(medium.hGlobal));
    EXPECT_EQ(std::memcmp(at, expected.data(), expected.size()), 0);
    GlobalUnlock(medium.hGlobal);
    wchar_t second[MAX_PATH];
    auto drop = static_cast<HDROP>(medium.hGlobal);
    // Index 0xFFFFFFFF asks DragQueryFileW for the file count rather than a name.
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    DragQueryFileW(drop, 1, second, MAX_PATH);
    EXPECT_STREQ(second, L"C:\\two, three.txt");
    ReleaseStgMedium(&medium);
}

TEST(DragOut, EnumeratorYieldsTheOneFormatUntilReset) {
    FileDropData data;
    data.Paths = {L"C:\\one.txt"};
    IEnumFORMATETC* formats = nullptr;
    // Only reading is offered: asking for the formats one can set gives S_FALSE.
    EXPECT_EQ(data.EnumFormatEtc(DATADIR_SET, &formats), S_FALSE);
    ASSERT_EQ(data.EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    ASSERT_NE(formats, nullptr);
    for (int round = 0; round < 2; ++round) {
        FORMATETC format{};
        // Preset to 9 so the test shows that Next writes the count it fetched.
        ULONG fetched = 9;
        ASSERT_EQ(formats->Next(1, &format, &fetched), S_OK);
        EXPECT_EQ(fetched, 1u);
        EXPECT_EQ(format.cfFormat, CF_HDROP);
        EXPECT_EQ(format.ptd, nullptr);
        EXPECT_EQ(format.dwAspect, static_cast<DWORD>(DVASPECT_CONTENT));
        EXPECT_EQ(format.lindex, -1);
        EXPECT_EQ(format.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
        // Past the one format, Next and Skip both answer S_FALSE and fetch nothing. The second
        // round checks that Reset rewinds, by seeing the same format again.
        EXPECT_EQ(formats->Next(1, &format, &fetched), S_FALSE);
        EXPECT_EQ(fetched, 0u);
        EXPECT_EQ(formats->Skip(1), S_FALSE);
        EXPECT_EQ(formats->Reset(), S_OK);
    }
    // A non-null dummy shows that Clone clears the output even though it refuses.
    IEnumFORMATETC* clone = reinterpret_cast<IEnumFORMATETC*>(1);
    EXPECT_EQ(formats->Clone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);
    IUnknown* other = nullptr;
    // The data object is no drop target, and the refused interface pointer comes back null.
    EXPECT_EQ(data.QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST(DragOut, DropSourceCancelsOnEscapeAndDropsOnRelease) {
    FileDropSource source;
    // Escape cancels even while the left button is still held.
    EXPECT_EQ(source.QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source.QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    // A button still down keeps the drag going; an added Shift changes nothing.
    EXPECT_EQ(source.QueryContinueDrag(FALSE, MK_LBUTTON | MK_SHIFT), S_OK);
    EXPECT_EQ(source.GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}
