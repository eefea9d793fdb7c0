// Frames from another process: split and checked as the reading thread does,
// then each call's arguments decoded and run against a storage and a stream
// of ours, as the receiving thread would; releases and media decoded too.
#include "platform/com/Com.h"
#include "platform/com/ComChannel.h"
#include "platform/com/ComConnection.h"
#include "platform/com/ComMedium.h"
#include "platform/com/ComMethods.h"
#include "platform/com/Messages.h"
#include "platform/storage/StructuredStorage.h"

#include <cstdint>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace tq::com::channel;

namespace {
void decodeObjectCall(Connection& c, const std::vector<uint8_t>& payload) {
  // What the embedding interfaces' arguments are made of.
  FrameReader r(payload.data(), payload.size());
  FORMATETC format{};
  STGMEDIUM medium{};
  if (readFormat(r, format) && SUCCEEDED(readMedium(c, r, medium))) ReleaseStgMedium(&medium);
  FrameReader again(payload.data(), payload.size());
  void* object = nullptr;
  if (SUCCEEDED(readInterface(c, again, IID_IOleClientSite, &object)) && object)
    static_cast<IUnknown*>(object)->Release();
  STATSTG stat{};
  FrameReader third(payload.data(), payload.size());
  if (readStat(third, stat)) CoTaskMemFree(stat.pwcsName);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const bool initialized = SUCCEEDED(CoInitialize(nullptr));
  (void)initialized;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
  ::close(fds[1]);  // what this side sends back goes nowhere
  auto c = std::make_shared<Connection>(fds[0]);
  IStorage* root = nullptr;
  IStream* stream = nullptr;
  if (FAILED(stgCreateOnMemory(&root))) std::abort();
  root->CreateStream(u"S", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
  takeFrames(data, size, [&](const FrameHeader& h, std::vector<uint8_t> payload) {
    if (payload.size() + kHeaderSize != size_t(h.length) + 4) std::abort();
    FrameReader args(payload.data(), payload.size());
    FrameWriter reply;
    reply.u32(0);
    switch (h.type) {
      case FrameType::Release: {
        const uint64_t count = args.u64();
        return args.finished() && c->releaseExport(h.object, count);
      }
      case FrameType::Reply:
        return c->deliverReply(h.callId, std::move(payload));
      default:
        break;
    }
    // Reads larger than a test needs are left out for speed, and so are
    // stream sizes and positions past 16 MB: the stream may grow to its
    // 256 MB limit, which costs seconds per call under the sanitizers.
    if (h.iface == Iface::Stream && h.method == method::Read && payload.size() >= 4 && payload[3] != 0) return true;
    if (h.iface == Iface::Stream && (h.method == method::Seek || h.method == method::SetSize)) {
      FrameReader peek(payload.data(), payload.size());
      if (peek.i64() > (int64_t(16) << 20)) return true;
    }
    if (h.iface == Iface::Storage || h.iface == Iface::Unknown)
      dispatchCall(*c, root, h.iface, h.method, args, reply);
    else if (h.iface == Iface::Stream && stream)
      dispatchCall(*c, stream, h.iface, h.method, args, reply);
    else
      decodeObjectCall(*c, payload);
    return true;
  });
  c->lose();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  if (stream) stream->Release();
  root->Release();
  return 0;
}
