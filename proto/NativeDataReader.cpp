/*
 * Parses equation data and checks its nesting depth, node count and total packed size against
 * limits. parseNativeData parses the root View, then checkNativeData passes its fields to
 * TreeCheck, which walks the nested wire bytes with WireReader and an explicit stack instead of
 * recursion. Nested nodes the walk cannot read are passed over without an error. The slices point
 * into the root's own strings, so the root must stay unchanged while the walk runs.
 */
#include "proto/NativeDataReader.h"

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace NativeData {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// The walk reads the wire format in place: every node is a slice of the
// caller's bytes, so checking costs one pass and no copies, however deep or
// large the data (unpacking each level would copy everything below it).
class WireReader {
public:
  explicit WireReader(std::string_view bytes) : rest_(bytes) {}

  bool atEnd() const { return rest_.empty(); }

  // Each byte carries seven bits, lowest group first: AC 02 gives 0x2C + (2 << 7) = 300. Input
  // that ends early, or a tenth byte that still has its continuation bit set, gives nothing.
  std::optional<std::uint64_t> varint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64 && !rest_.empty(); shift += 7) {
      const auto byte = static_cast<unsigned char>(rest_.front());
      rest_.remove_prefix(1);
      value |= std::uint64_t(byte & 0x7F) << shift;
      if (!(byte & 0x80))
        return value;
    }
    return std::nullopt;
  }

  // scalar is filled for wire type 0 and bytes for wire type 2; fixed-width values are stepped
  // over and leave both at their defaults.
  struct Field {
    int number = 0;
    int wireType = 0;
    std::uint64_t scalar = 0;
    std::string_view bytes;  // length-delimited payload
  };

  // The next field, or none at the end or on damaged bytes (groups included:
  // the schemas have none).
  std::optional<Field> next() {
    const auto tag = varint();
    // Field numbers run from 1 to 2^29 - 1, so the cast to int below loses nothing. A tag of 0x12
    // splits into field 2, wire type 2.
    if (!tag || (*tag >> 3) == 0 || (*tag >> 3) > 0x1FFFFFFF)
      return std::nullopt;
    Field f;
    f.number = int(*tag >> 3);
    f.wireType = int(*tag & 7);
    switch (f.wireType) {
    case 0: {
      const auto v = varint();
      if (!v)
        return std::nullopt;
      f.scalar = *v;
      return f;
    }
    case 1:
      return skip(8) ? std::optional<Field>(f) : std::nullopt;
    case 5:
      return skip(4) ? std::optional<Field>(f) : std::nullopt;
    case 2: {
      const auto length = varint();
      // Compared at 64 bits before the casts below, so a huge length cannot wrap round and the
      // slice stays inside rest_.
      if (!length || *length > rest_.size())
        return std::nullopt;
      f.bytes = rest_.substr(0, std::size_t(*length));
      rest_.remove_prefix(std::size_t(*length));
      return f;
    }
    default:
      return std::nullopt;
    }
  }

private:
  bool skip(std::size_t n) {
    if (rest_.size() < n)
      return false;
    rest_.remove_prefix(n);
    return true;
  }

  std::string_view rest_;
};

// A field that is absent from the wire keeps its default, so a View without a kind reads as kind
// 0.
struct PackedNode {
  std::uint64_t kind = 0;
  std::string_view typeUrl, value;
};

bool readAny(std::string_view bytes, PackedNode* node) {
  WireReader r(bytes);
  while (!r.atEnd()) {
    const auto f = r.next();
    if (!f)
      return false;
    // A later occurrence overwrites an earlier one, as protobuf does for singular fields.
    if (f->wireType == 2 && f->number == 1)
      node->typeUrl = f->bytes;
    else if (f->wireType == 2 && f->number == 2)
      node->value = f->bytes;
  }
  return true;
}

// A View in wire form: its kind and its packed content.
bool readView(std::string_view bytes, PackedNode* node) {
  WireReader r(bytes);
  while (!r.atEnd()) {
    const auto f = r.next();
    if (!f)
      return false;
    // If content occurs twice, both passes fill the same node, in line with protobuf's merging of
    // a repeated singular message.
    if (f->number == 1 && f->wireType == 0)
      node->kind = f->scalar;
    else if (f->number == 2 && f->wireType == 2 && !readAny(f->bytes, node))
      return false;
  }
  return true;
}

// The same URL test as in unpack. The two have to stay in step, or nodes that unpack accepts would
// go uncounted here.
bool namesMessage(std::string_view typeUrl, const Descriptor* d) {
  const std::string& name = d->full_name();
  return typeUrl.size() > name.size() && typeUrl.substr(typeUrl.size() - name.size()) == name &&
         typeUrl[typeUrl.size() - name.size() - 1] == '/';
}

// The message types the walk descends through. A new container of nodes must be added here, or
// what it holds escapes the limits.
bool leadsToViews(const Descriptor* d) {
  return d == EquationModel::View::descriptor() || d == EquationModel::SubPhrase::descriptor() ||
         d == EquationModel::Line::descriptor();
}

ReadResult fail(ReadError error, std::string message) { return {error, std::move(message)}; }

class TreeCheck {
public:
  explicit TreeCheck(const ReadLimits& limits) : limits_(limits) {}

  ReadResult run(const PackedNode& root) {
    if (auto r = visitView(root, 1); !r)
      return r;
    while (!pending_.empty()) {
      // Taken by value, because the visits below push to pending_ and may move its storage.
      const Item item = pending_.back();
      pending_.pop_back();
      if (item.type == EquationModel::View::descriptor()) {
        PackedNode node;
        if (!readView(item.bytes, &node))
          continue;  // a View that does not parse: its phrase drops it
        if (auto r = visitView(node, item.depth); !r)
          return r;
      } else {
        visitMessage(item);
      }
    }
    return {};
  }

private:
  // type tells how bytes are to be read: as a View envelope, or as a message whose fields are
  // searched for further nodes.
  struct Item {
    std::string_view bytes;
    const Descriptor* type;
    int depth;  // Views from the root down to this message
  };

  ReadResult visitView(const PackedNode& view, int depth) {
    // Depth and count are charged before the kind is looked at, so texts and unknown kinds count
    // too. With maxDepth 3 a View at depth 3 passes and one at depth 4 fails.
    if (depth > limits_.maxDepth)
      return fail(ReadError::TooDeep, "The equation data is nested too deeply.");
    if (++nodes_ > limits_.maxNodes)
      return fail(ReadError::TooManyNodes, "The equation data holds too many elements.");
    if (view.kind >= std::uint64_t(kKindCount))
      return {};
    const int kind = int(view.kind);
    if (!isConstructKind(kind) && kind != EquationModel::ViewType_SubPhrase && kind != EquationModel::ViewType_LineList)
      return {};  // texts hold no nodes; the other kinds make none
    const Descriptor* type = messageOfKind(kind);
    if (!namesMessage(view.typeUrl, type))
      return {};
    // Readers copy each node's packed bytes when they unpack it.
    unpackedBytes_ += view.value.size();
    // Nested bytes count again at each level: a 150-byte node holding a 100-byte one adds 250 in
    // all.
    if (unpackedBytes_ > limits_.maxUnpackedBytes)
      return fail(ReadError::TooLarge, "The equation data is too large.");
    pending_.push_back({view.value, type, depth});
    return {};
  }

  void visitMessage(const Item& item) {
    // Collected apart and queued only when the whole message has been read, so damage halfway
    // through leaves none of its children pending.
    std::vector<Item> children;
    WireReader r(item.bytes);
    while (!r.atEnd()) {
      const auto f = r.next();
      if (!f)
        return;  // damaged: the node does not unpack, nothing below it is read
      if (f->wireType != 2)
        continue;
      const FieldDescriptor* field = item.type->FindFieldByNumber(f->number);
      if (!field || field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE || !leadsToViews(field->message_type()))
        continue;
      const bool isView = field->message_type() == EquationModel::View::descriptor();
      // Only a View adds a level. A construct at depth 2 has its slot phrase at depth 2 as well,
      // and the Views in that phrase at 3.
      children.push_back({f->bytes, field->message_type(), item.depth + (isView ? 1 : 0)});
    }
    pending_.insert(pending_.end(), children.begin(), children.end());
  }

  // Held by reference, so the limits must outlive the check.
  const ReadLimits& limits_;
  std::vector<Item> pending_;
  // These totals cover the whole tree and are not reset, so one TreeCheck serves one run.
  std::size_t nodes_ = 0;
  std::size_t unpackedBytes_ = 0;
};

}  // namespace

ReadResult checkNativeData(const EquationModel::View& root, const ReadLimits& limits) {
  PackedNode node;
  // Going through uint32 puts a negative kind far above the valid range: -1 becomes 4294967295,
  // which visitView passes over.
  node.kind = std::uint64_t(std::uint32_t(root.view_type()));
  node.typeUrl = root.content().type_url();
  node.value = root.content().value();
  return TreeCheck(limits).run(node);
}

ReadResult parseNativeData(std::string_view bytes, EquationModel::View& root, const ReadLimits& limits) {
  // ParseFromArray takes its length as an int, so the size is tested before the cast.
  if (bytes.size() > std::size_t(INT32_MAX) || !root.ParseFromArray(bytes.data(), int(bytes.size()))) {
    root.Clear();
    return fail(ReadError::Malformed, "The equation data is damaged or not equation data.");
  }
  ReadResult result = checkNativeData(root, limits);
  // As with a failed parse, root is emptied, so no data that broke a limit reaches the caller.
  if (!result)
    root.Clear();
  return result;
}

}  // namespace NativeData
