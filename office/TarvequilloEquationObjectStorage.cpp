// The equation object's streams in the container's storage.
#include "office/TarvequilloEquationObject.h"

#include "office/OleServerRegistration.h"
#include "platform/storage/StructuredStorage.h"

#include <vector>

namespace {

// Exclusive sharing is the mode structured storage requires for opening a stream, so no second
// pointer to the same stream can be opened while this object holds one.
constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// STGM_CREATE makes CreateStream replace an element of the same name instead of failing on it.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// 64ull << 20 is 67,108,864 bytes. A larger native stream is left unread, not cut, and sizes
// within the limit fit the ULONG that Read takes.
constexpr uint64_t kMaxNativeBytes = 64ull << 20;
// Framed messages over this size are refused everywhere else too.
constexpr uint64_t kMaxPayloadBytes = 64ull << 20;

// Clears the caller's pointer before calling Release, so code that Release runs finds null and not
// a reference already given up. A null pointer passes through, which lets callers use it in any
// state.
template <class T>
void releaseInto(T *&pointer)
{
    if (pointer) {
        T *old = pointer;
        pointer = nullptr;
        old->Release();
    }
}

uint64_t streamSize(IStream *stream)
{
    STATSTG stat{};
    // STATFLAG_NONAME keeps Stat from allocating a name string that would have to be freed here.
    return SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) ? stat.cbSize.QuadPart : 0;
}

HRESULT seekStart(IStream *stream)
{
    LARGE_INTEGER zero{};
    return stream->Seek(zero, STREAM_SEEK_SET, nullptr);
}

// A whole stream's bytes, for carrying one this object did not read.
bool readWhole(IStream *stream, std::vector<uint8_t> &out)
{
    const uint64_t size = streamSize(stream);
    if (size > kMaxStorageStreamBytes || FAILED(seekStart(stream)))
        return false;
    out.resize(size_t(size));
    ULONG read = 0;
    // A short read counts as failure, and out then has its full size but must not be used. An
    // empty stream succeeds without a Read call.
    return out.empty() || (SUCCEEDED(stream->Read(out.data(), ULONG(out.size()), &read)) && read == out.size());
}

HRESULT writeWhole(IStream *stream, const std::vector<uint8_t> &data)
{
    ULARGE_INTEGER size{data.size()};
    // SetSize runs first so that shorter data leaves no old tail: 20 bytes written over a 100-byte
    // stream end it at 20. The seek follows because earlier reads and writes through the same
    // pointer moved the position. Empty data only truncates.
    HRESULT hr = stream->SetSize(size);
    if (SUCCEEDED(hr))
        hr = seekStart(stream);
    ULONG written = 0;
    if (SUCCEEDED(hr) && !data.empty())
        hr = stream->Write(data.data(), ULONG(data.size()), &written);
    // Write may report success with fewer bytes stored, so the count is compared as well.
    if (SUCCEEDED(hr) && !data.empty() && written != data.size())
        hr = STG_E_WRITEFAULT;
    return hr;
}

} // namespace

void TarvequilloEquationObject::releaseStorage()
{
    // The streams go before the storage that contains them. The bytes in m_native and m_payload
    // stay in memory, so a later Save can write them to another storage.
    releaseInto(m_nativeStream);
    releaseInto(m_payloadStream);
    releaseInto(m_storage);
}

bool TarvequilloEquationObject::createEquationNativeStream()
{
    // The old pointer must go first: CreateStream would overwrite it and lose its reference, and
    // exclusive mode does not allow the same stream twice.
    releaseInto(m_nativeStream);
    return m_storage && SUCCEEDED(m_storage->CreateStream(u"Equation Native", kCreateMode, 0, 0, &m_nativeStream));
}

bool TarvequilloEquationObject::createPayloadStream()
{
    releaseInto(m_payloadStream);
    return m_storage && SUCCEEDED(m_storage->CreateStream(u"E", kCreateMode, 0, 0, &m_payloadStream));
}

HRESULT TarvequilloEquationObject::GetClassID(CLSID *out)
{
    if (!out)
        return E_POINTER;
    *out = CLSID_TarvequilloEquationOop;
    return S_OK;
}

HRESULT TarvequilloEquationObject::IsDirty()
{
    return m_dirty ? S_OK : S_FALSE;
}

HRESULT TarvequilloEquationObject::InitNew(IStorage *storage)
{
    if (!storage)
        return E_INVALIDARG;
    releaseStorage();
    storage->AddRef();
    m_storage = storage;
    createEquationNativeStream();
    createPayloadStream();
    // A new storage holds no bytes that failed to load, so Save is free to rewrite both streams or
    // remove empty ones.
    m_nativeRead = true;
    m_payloadUnreadable = false;
    return S_OK;
}

HRESULT TarvequilloEquationObject::Load(IStorage *storage)
{
    if (!storage)
        return E_INVALIDARG;
    releaseStorage();
    storage->AddRef();
    m_storage = storage;
    const bool native = SUCCEEDED(storage->OpenStream(u"Equation Native", nullptr, kOpenMode, 0, &m_nativeStream));
    const bool payload = SUCCEEDED(storage->OpenStream(u"E", nullptr, kOpenMode, 0, &m_payloadStream));
    // Only a storage with neither stream gets new ones. If just one is present, the other pointer
    // stays null and Save creates that stream once there are bytes for it.
    if (!native && !payload) {
        createEquationNativeStream();
        createPayloadStream();
    }
    readObjectStreams();
    return S_OK;
}

void TarvequilloEquationObject::readObjectStreams()
{
    // Goes false where the stream has bytes that could not be taken in: over the limit, or a
    // failed seek or a failed or short read. Save and writeObjectStreams then leave the stream
    // alone instead of putting the empty m_native in its place.
    m_nativeRead = true;
    if (m_storage && m_nativeStream) {
        m_native.clear();
        const uint64_t size = streamSize(m_nativeStream);
        if (size >= 1 && size <= kMaxNativeBytes) {
            m_native.resize(qsizetype(size));
            ULONG read = 0;
            if (FAILED(seekStart(m_nativeStream))
                || FAILED(m_nativeStream->Read(m_native.data(), ULONG(size), &read)) || read != size) {
                m_native.clear();
                m_nativeRead = false;
            }
        } else if (size > kMaxNativeBytes) {
            m_nativeRead = false;
        }
    }
    m_payloadUnreadable = false;
    if (m_storage && m_payloadStream) {
        const uint64_t size = streamSize(m_payloadStream);
        if (size == 0)
            return;
        uint8_t head[8];
        ULONG read = 0;
        if (FAILED(seekStart(m_payloadStream)) || FAILED(m_payloadStream->Read(head, 8, &read)) || read != 8) {
            m_payloadUnreadable = true;
            return;
        }
        // The head is a little-endian length, so the loop starts at the highest byte: 05 01
        // followed by six zero bytes gives 1 << 8 | 5 = 261.
        uint64_t length = 0;
        for (int i = 7; i >= 0; --i)
            length = length << 8 | head[i];
        // The stored length is believed only when the stream holds it.
        if (length > kMaxPayloadBytes || length > size - 8) {
            // The subtraction cannot wrap, since a stream shorter than the eight head bytes has
            // already been turned away. A stream of 20 bytes takes lengths up to 12.
            m_payloadUnreadable = true;
            return;
        }
        // Filled as a local first, so a failed read leaves m_payload as it was.
        QByteArray payload(qsizetype(length), Qt::Uninitialized);
        read = 0;
        if (length > 0 && (FAILED(m_payloadStream->Read(payload.data(), ULONG(length), &read)) || read != length)) {
            m_payloadUnreadable = true;
            return;
        }
        m_payload = payload;
    }
}

HRESULT TarvequilloEquationObject::Save(IStorage *storage, BOOL sameAsLoad)
{
    if (storage && (sameAsLoad != TRUE || storage != m_storage)) {
        // Streams this object did not read travel as they are.
        std::vector<uint8_t> carriedNative, carriedPayload;
        const bool carryNative = !m_nativeRead && m_nativeStream && readWhole(m_nativeStream, carriedNative);
        const bool carryPayload = m_payloadUnreadable && m_payloadStream && readWhole(m_payloadStream, carriedPayload);
        // AddRef comes before releaseStorage because storage may be the one already held, whose
        // last reference would otherwise go. The carried bytes had to be read earlier still, while
        // the old streams were open.
        storage->AddRef();
        releaseStorage();
        m_storage = storage;
        createEquationNativeStream();
        createPayloadStream();
        if (carryNative && m_nativeStream && FAILED(writeWhole(m_nativeStream, carriedNative)))
            return STG_E_WRITEFAULT;
        if (carryPayload && m_payloadStream && FAILED(writeWhole(m_payloadStream, carriedPayload)))
            return STG_E_WRITEFAULT;
        // A carried stream keeps its flag, so the steps below neither delete it nor write the
        // in-memory bytes over it.
        if (!carryNative)
            m_nativeRead = true;
        if (!carryPayload)
            m_payloadUnreadable = false;
    }
    if (!m_storage)
        return S_OK;
    if (!m_payload.isEmpty() && !m_payloadStream) {
        if (!createPayloadStream())
            return STG_E_ACCESSDENIED;
    } else if (m_payload.isEmpty() && m_payloadStream && !m_payloadUnreadable) {
        // The pointer is released first so that it does not refer to a removed stream.
        releaseInto(m_payloadStream);
        m_storage->DestroyElement(u"E");
    }
    if (!m_native.isEmpty() && !m_nativeStream) {
        if (!createEquationNativeStream())
            return STG_E_ACCESSDENIED;
    } else if (m_native.isEmpty() && m_nativeStream && m_nativeRead) {
        // Only an empty native stream goes; one that was not read stays.
        releaseInto(m_nativeStream);
        m_storage->DestroyElement(u"Equation Native");
    }
    const HRESULT hr = writeObjectStreams();
    if (FAILED(hr))
        return hr;
    // Reached only when writeObjectStreams succeeded, so a failed write leaves the object dirty.
    // SaveCompleted reads the two marks set next.
    m_dirty = false;
    m_sameAsLoad = sameAsLoad ? 1 : 0;
    m_saveDone = 1;
    return S_OK;
}

HRESULT TarvequilloEquationObject::writeObjectStreams()
{
    if (m_storage && m_nativeStream && m_nativeRead) {
        HRESULT hr = writeWhole(m_nativeStream,
                                std::vector<uint8_t>(m_native.constBegin(), m_native.constEnd()));
        if (SUCCEEDED(hr))
            hr = m_nativeStream->Commit(STGC_DEFAULT);
        if (SUCCEEDED(hr))
            hr = m_storage->Commit(STGC_DEFAULT);
        if (FAILED(hr))
            return hr;
    }
    if (m_storage && m_payloadStream && !m_payloadUnreadable) {
        const uint64_t length = uint64_t(m_payload.size());
        std::vector<uint8_t> bytes(8 + m_payload.size());
        // Writes the layout that readObjectStreams expects: a payload of 261 bytes starts with 05
        // 01 and six zero bytes, 269 bytes in total.
        for (int i = 0; i < 8; ++i)
            bytes[size_t(i)] = uint8_t(length >> (8 * i));
        std::copy(m_payload.constBegin(), m_payload.constEnd(), bytes.begin() + 8);
        HRESULT hr = writeWhole(m_payloadStream, bytes);
        if (SUCCEEDED(hr))
            hr = m_storage->SetClass(CLSID_TarvequilloEquationOop);
        if (SUCCEEDED(hr))
            hr = WriteClassStg(m_storage, CLSID_TarvequilloEquationOop);
        if (SUCCEEDED(hr))
            hr = WriteFmtUserTypeStg(m_storage, 0xE000, u"Equation");
        if (SUCCEEDED(hr))
            hr = m_payloadStream->Commit(STGC_DEFAULT);
        if (SUCCEEDED(hr))
            hr = m_storage->Commit(STGC_DEFAULT);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT TarvequilloEquationObject::SaveCompleted(IStorage *storage)
{
    if (!storage && !m_sameAsLoad) {
        m_saveDone = 0;
        return S_OK;
    }
    // The notice needs a successful Save before it; clearing the mark afterwards keeps a repeated
    // call from sending it again.
    if (m_saveDone && m_oleAdvise)
        m_oleAdvise->SendOnSave();
    m_saveDone = 0;
    m_sameAsLoad = 0;
    return S_OK;
}

HRESULT TarvequilloEquationObject::HandsOffStorage()
{
    // Save has to run while the storage and streams are still held, because releaseStorage drops
    // them all.
    if (m_storage)
        Save(m_storage, TRUE);
    releaseStorage();
    return S_OK;
}
