/*
 * Passes interface pointers inside frames as a tag, an object id and an interface number, ten
 * bytes in all, or as a single byte for null. The tag says on whose side the object lives, so a
 * proxy sent back over its own connection arrives as the owner's real object. For other objects
 * writeInterface raises the export's marshal count and readInterface the proxy's, which keeps both
 * sides in step.
 */
#include "platform/com/ComChannel.h"
#include "platform/com/ComConnection.h"

namespace tq::com::channel {

namespace {
enum : uint8_t { kNull = 0, kSenders = 1, kReceivers = 2 };
} // namespace

void writeInterface(Connection &connection, FrameWriter &w, IUnknown *object, REFIID iid)
{
    Iface iface;
    if (!object || !ifaceOf(iid, iface)) {
        w.u8(kNull);
        return;
    }
    // A proxy going back over its own connection names the peer's object.
    if (ProxyCore *proxy = proxyCoreOf(object); proxy && &proxy->connection() == &connection) {
        w.u8(kReceivers);
        w.u64(proxy->object());
        w.u8(uint8_t(iface));
        return;
    }
    const uint64_t id = connection.exportObject(object);
    if (!id) {
        w.u8(kNull);
        return;
    }
    w.u8(kSenders);
    w.u64(id);
    w.u8(uint8_t(iface));
}

HRESULT readInterface(Connection &connection, FrameReader &r, REFIID iid, void **out)
{
    *out = nullptr;
    const uint8_t tag = r.u8();
    if (r.ok() && tag == kNull)
        return S_OK;
    const uint64_t id = r.u64();
    const uint8_t iface = r.u8();
    if (!r.ok() || iface <= uint8_t(Iface::Unknown) || iface >= kIfaceCount)
        return kMalformed;
    if (tag == kReceivers) {
        IUnknown *own = connection.exportedObject(id, true);
        if (!own)
            return kUnknownObject;
        const HRESULT hr = own->QueryInterface(iid, out);
        own->Release();
        return hr;
    }
    if (tag != kSenders)
        return kMalformed;
    ProxyCore *proxy = connection.proxyFor(id, Iface(iface));
    if (!proxy)
        return kMalformed;
    proxy->markSupported(Iface(iface));
    *out = iid == IID_IUnknown ? proxy->identity() : proxy->as(iid);
    if (!*out) {
        // Gives back the reference proxyFor took; on success that reference passes to the caller
        // with *out.
        proxy->release();
        return E_NOINTERFACE;
    }
    return S_OK;
}

} // namespace tq::com::channel
