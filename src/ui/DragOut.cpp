/*
 * Drags the file list's selected rows out through SHDoDragDrop, using two file-scope COM objects
 * with fixed reference counts. DragSelectedFiles fills gDragData.Paths, resets the format
 * enumerator and runs the shell's modal loop. Inside that loop the target asks QueryGetData or
 * EnumFormatEtc and Next for the single CF_HDROP format. GetData builds a fresh global block from
 * Paths. gDropSource ends the loop on Escape or on releasing the left button. Paths are emptied
 * after the loop, and rows left out are reported after a completed drop or when nothing could be
 * dragged.
 */
#include "ui/DragOut.h"

#include <shlobj.h>

#include <cstring>

#include "base/Handles.h"
#include "engine/FullPath.h"
#include "results/FileTransfer.h"

namespace {

// lindex -1 means all of the data; this is the same description QueryGetData accepts.
FORMATETC FileDropFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// One drag at a time: the shell's loop is modal on the window's thread.
FileDropData gDragData;
FileDropSource gDropSource;

}  // namespace

HRESULT FileDropData::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Both interfaces derive from IUnknown; IUnknown is answered with the IDataObject pointer so
    // that identity checks see one object.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject))
        *out = static_cast<IDataObject*>(this);
    else if (IsEqualIID(iid, IID_IEnumFORMATETC))
        *out = static_cast<IEnumFORMATETC*>(this);
    else
        return E_NOINTERFACE;
    return S_OK;
}

HRESULT FileDropData::QueryGetData(FORMATETC* format) {
    if (!format) return E_INVALIDARG;
    if (format->cfFormat != CF_HDROP || Paths.empty()) return DV_E_FORMATETC;
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    return S_OK;
}

HRESULT FileDropData::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium) return E_INVALIDARG;
    if (HRESULT served = QueryGetData(format); served != S_OK) return served;
    std::vector<uint8_t> bytes = BuildFileDropBlock(Paths);
    GlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    void* at = block ? GlobalLock(block.get()) : nullptr;
    // A failed allocation or lock answers E_OUTOFMEMORY.
    if (!at) return E_OUTOFMEMORY;
    std::memcpy(at, bytes.data(), bytes.size());
    GlobalUnlock(block.get());
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block.release();  // the drop target's now
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT FileDropData::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT FileDropData::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (direction != DATADIR_GET) return S_FALSE;
    *out = this;
    return S_OK;
}

HRESULT FileDropData::Next(ULONG count, FORMATETC* formats, ULONG* fetched) {
    if (fetched) *fetched = 0;
    if (count == 0 || !formats || !more_ || Paths.empty()) return S_FALSE;
    more_ = false;
    formats[0] = FileDropFormat();
    if (fetched) *fetched = 1;
    // Example: asked for 3 formats, Next fills one and returns S_FALSE with fetched 1; a second
    // call returns S_FALSE with fetched 0.
    return count == 1 ? S_OK : S_FALSE;
}

HRESULT FileDropSource::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDropSource)) return E_NOINTERFACE;
    *out = static_cast<IDropSource*>(this);
    return S_OK;
}

HRESULT FileDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keys) {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
}

void DragSelectedFiles(FileOpsContext& context) {
    if (context.SummaryMode()) return;
    WindowList<FileResultsList>& files = context.Files;
    gDragData.Paths.clear();
    wchar_t path[kPathCapacity];
    int leftOut = 0;
    for (int item = 0; item < files.View.ItemCount(); ++item) {
        auto* row = static_cast<FileRecord*>(files.RowIfSelected(item));
        if (!row) continue;
        // The drop target reads plain paths: a file it would reach another file by, or
        // whose path cannot be built, is left out rather than ending the list.
        if (files.HandOverPath(*row, path))
            gDragData.Paths.emplace_back(path);
        else
            ++leftOut;
    }
    if (!gDragData.Paths.empty()) {
        gDragData.Reset();
        DWORD effect = 0;
        const HRESULT result = SHDoDragDrop(context.Owner, &gDragData, &gDropSource, DROPEFFECT_COPY, &effect);
        gDragData.Paths.clear();
        // Said once the drop is over: a box during the drag would end it.
        if (result != DRAGDROP_S_DROP) return;
    }
    // Also reached when no path was collected, so a selection made only of left-out files is still
    // reported.
    ReportLeftOut(context, leftOut);
}
