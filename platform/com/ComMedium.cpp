/*
 * Moves clipboard-style formats, storage media and storage statistics through a frame, and frees
 * media. Each write function has a read function that takes the fields back in the same order, so
 * the two sides of a pair must change together. A medium starts with its kind, which tells the
 * reader what follows: raw bytes for memory and metafiles, an interface for streams and storages.
 * What a read function builds belongs to its caller, who gives a medium back through
 * ReleaseStgMedium.
 */
#include "platform/com/ComMedium.h"

#include "platform/com/ComChannel.h"
#include "platform/com/Com.h"
#include "platform/com/ComConnection.h"
#include "platform/com/Kernel.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstring>

// The medium is reset at the end, so releasing it a second time finds a null kind and no owner and
// does nothing.
void ReleaseStgMedium(STGMEDIUM *medium)
{
    if (!medium)
        return;
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else {
        switch (medium->tymed) {
        case TYMED_HGLOBAL:
            GlobalFree(medium->hGlobal);
            break;
        case TYMED_MFPICT:
            // A metafile picture is a memory block that holds a second handle, so the metafile has
            // to be deleted while the block can still be read. If the block cannot be locked, just
            // the block is freed.
            if (auto *picture = static_cast<METAFILEPICT *>(GlobalLock(medium->hMetaFilePict))) {
                DeleteMetaFile(picture->hMF);
                GlobalUnlock(medium->hMetaFilePict);
            }
            GlobalFree(medium->hMetaFilePict);
            break;
        case TYMED_ENHMF:
            DeleteEnhMetaFile(medium->hEnhMetaFile);
            break;
        case TYMED_ISTREAM:
            if (medium->pstm)
                medium->pstm->Release();
            break;
        case TYMED_ISTORAGE:
            if (medium->pstg)
                medium->pstg->Release();
            break;
        default:
            break;
        }
    }
    *medium = STGMEDIUM{};
}

namespace tq::com::channel {

namespace {
// DV_E_TYMED: the medium's contents are not valid.
constexpr HRESULT kBadMedium = HRESULT(0x80040069u);
} // namespace

// The fields go out bare, without a tag or a length, so readFormat depends on this exact order and
// width.
void writeFormat(FrameWriter &w, const FORMATETC &format)
{
    w.u16(format.cfFormat);
    w.u32(format.dwAspect);
    w.i32(format.lindex);
    w.u32(format.tymed);
}

bool readFormat(FrameReader &r, FORMATETC &format)
{
    // Clearing first leaves the target device null, since nothing on the wire would fill it.
    format = FORMATETC{};
    format.cfFormat = r.u16();
    format.dwAspect = r.u32();
    format.lindex = r.i32();
    format.tymed = r.u32();
    // One check after the last field covers the four reads above.
    return r.ok();
}

void writeMedium(Connection &c, FrameWriter &w, const STGMEDIUM &medium)
{
    // A case writes its kind only once it knows it can write the contents. A case that gives up
    // breaks out before writing anything, so the null kind at the end is then the one tag in the
    // frame.
    switch (medium.tymed) {
    case TYMED_HGLOBAL: {
        const void *data = GlobalLock(medium.hGlobal);
        w.u32(TYMED_HGLOBAL);
        // A block that cannot be locked still crosses as global memory, with zero bytes.
        w.bytes(data, data ? GlobalSize(medium.hGlobal) : 0);
        GlobalUnlock(medium.hGlobal);
        return;
    }
    case TYMED_MFPICT: {
        const auto *picture = static_cast<const METAFILEPICT *>(GlobalLock(medium.hMetaFilePict));
        if (!picture)
            break;
        // The first call, without a buffer, gives the size and the second fills the buffer.
        std::vector<uint8_t> bits(GetMetaFileBitsEx(picture->hMF, 0, nullptr));
        GetMetaFileBitsEx(picture->hMF, UINT(bits.size()), bits.data());
        w.u32(TYMED_MFPICT);
        w.i32(picture->mm);
        w.i32(picture->xExt);
        w.i32(picture->yExt);
        w.bytes(bits.data(), bits.size());
        GlobalUnlock(medium.hMetaFilePict);
        return;
    }
    case TYMED_ENHMF: {
        std::vector<uint8_t> bits(GetEnhMetaFileBits(medium.hEnhMetaFile, 0, nullptr));
        GetEnhMetaFileBits(medium.hEnhMetaFile, UINT(bits.size()), bits.data());
        w.u32(TYMED_ENHMF);
        w.bytes(bits.data(), bits.size());
        return;
    }
    case TYMED_ISTREAM:
        w.u32(TYMED_ISTREAM);
        // The stream's bytes are not copied into the frame, just a way to reach the interface.
        writeInterface(c, w, medium.pstm, IID_IStream);
        return;
    case TYMED_ISTORAGE:
        w.u32(TYMED_ISTORAGE);
        writeInterface(c, w, medium.pstg, IID_IStorage);
        return;
    default:
        break;
    }
    w.u32(TYMED_NULL);
}

HRESULT readMedium(Connection &c, FrameReader &r, STGMEDIUM &medium)
{
    // The kind is set only after a case has succeeded, so after a failure the caller holds a null
    // medium with nothing to free.
    medium = STGMEDIUM{};
    const DWORD tymed = r.u32();
    switch (tymed) {
    case TYMED_NULL:
        // The check tells a null kind that was really sent from a read that failed.
        return r.ok() ? S_OK : kMalformed;
    case TYMED_HGLOBAL: {
        size_t size = 0;
        const uint8_t *data = r.bytes(size);
        if (!r.ok())
            return kMalformed;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        void *at = GlobalLock(block);
        if (!at)
            return E_OUTOFMEMORY;
        // An empty block has nothing to copy, and memcpy must not be given a null pointer even for
        // zero bytes.
        if (size)
            std::memcpy(at, data, size);
        GlobalUnlock(block);
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = block;
        return S_OK;
    }
    case TYMED_MFPICT: {
        METAFILEPICT picture{};
        picture.mm = r.i32();
        picture.xExt = r.i32();
        picture.yExt = r.i32();
        size_t size = 0;
        const uint8_t *data = r.bytes(size);
        if (!r.ok())
            return kMalformed;
        picture.hMF = SetMetaFileBitsEx(UINT(size), data);
        if (!picture.hMF)
            return kBadMedium;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof picture);
        auto *at = static_cast<METAFILEPICT *>(GlobalLock(block));
        if (!at) {
            // No medium owns the new metafile yet, so it has to be deleted here.
            DeleteMetaFile(picture.hMF);
            return E_OUTOFMEMORY;
        }
        *at = picture;
        GlobalUnlock(block);
        medium.tymed = TYMED_MFPICT;
        medium.hMetaFilePict = block;
        return S_OK;
    }
    case TYMED_ENHMF: {
        size_t size = 0;
        const uint8_t *data = r.bytes(size);
        if (!r.ok())
            return kMalformed;
        medium.hEnhMetaFile = SetEnhMetaFileBits(UINT(size), data);
        if (!medium.hEnhMetaFile)
            return kBadMedium;
        medium.tymed = TYMED_ENHMF;
        return S_OK;
    }
    case TYMED_ISTREAM:
    case TYMED_ISTORAGE: {
        void *object = nullptr;
        // Both kinds have the same layout on the wire and differ only in the interface asked for.
        const HRESULT hr
            = readInterface(c, r, tymed == TYMED_ISTREAM ? IID_IStream : IID_IStorage, &object);
        if (FAILED(hr))
            return hr;
        medium.tymed = tymed;
        if (tymed == TYMED_ISTREAM)
            medium.pstm = static_cast<IStream *>(object);
        else
            medium.pstg = static_cast<IStorage *>(object);
        return S_OK;
    }
    default:
        // The length of an unknown kind is not known either, so the rest of the frame could not be
        // read in step.
        return kMalformed;
    }
}

void writeStat(FrameWriter &w, const STATSTG &stat)
{
    w.string(stat.pwcsName);
    w.u32(stat.type);
    w.u64(stat.cbSize.QuadPart);
    for (const FILETIME &t : {stat.mtime, stat.ctime, stat.atime}) {
        w.u32(t.dwLowDateTime);
        w.u32(t.dwHighDateTime);
    }
    w.u32(stat.grfMode);
    w.u32(stat.grfLocksSupported);
    w.guid(stat.clsid);
    w.u32(stat.grfStateBits);
}

bool readStat(FrameReader &r, STATSTG &stat)
{
    stat = STATSTG{};
    std::u16string name;
    // A false result can mean that there is no name, so it is kept for later and does not end the
    // read.
    const bool named = r.string(name);
    stat.type = r.u32();
    stat.cbSize.QuadPart = r.u64();
    for (FILETIME *t : {&stat.mtime, &stat.ctime, &stat.atime}) {
        t->dwLowDateTime = r.u32();
        t->dwHighDateTime = r.u32();
    }
    stat.grfMode = r.u32();
    stat.grfLocksSupported = r.u32();
    stat.clsid = r.guid();
    stat.grfStateBits = r.u32();
    // Checked before the name is allocated, so a broken frame leaves no task memory behind.
    if (!r.ok())
        return false;
    if (named) {
        // One more unit for the terminator: a name of 4 units takes (4 + 1) * 2 = 10 bytes.
        stat.pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(char16_t)));
        if (!stat.pwcsName)
            return false;
        std::copy(name.begin(), name.end(), stat.pwcsName);
        stat.pwcsName[name.size()] = 0;
    }
    return true;
}

} // namespace tq::com::channel
