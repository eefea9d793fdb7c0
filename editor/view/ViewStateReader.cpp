/*
 * Parses the bytes of a view state into a ViewStateDocument. Cursor makes bounds-checked reads,
 * and Reader walks the stream once: lead byte, font block, typography block, an optional layout
 * mode, then the root pile, whose records nest through node. Drawing state carries over from one
 * record to the next, and outlines gather in one list for the whole document that glyphs refer to
 * by index, so records must be read in stream order. A failed check throws Failure, which read
 * turns into an empty result and an optional message.
 */
#include "editor/view/ViewStateReader.h"

#include "editor/view/ViewStateConstructKinds.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// These kinds have their own branches in node; the other accepted kinds come from the
// viewStateConstructKind table.
constexpr uint8_t kText = 1;
constexpr uint8_t kSubPhrase = 2;
constexpr uint8_t kPile = 46;
constexpr uint8_t kCases = 7;
constexpr uint8_t kMatrix = 55;

struct Failure {
  std::string message;
};

// Reads forward over bytes it does not own, so the buffer must outlive it. Each read checks the
// bytes left before it advances, which keeps pos at or below size.
class Cursor {
public:
  Cursor(const uint8_t* d, size_t n) : data(d), size(n) {}

  bool atEnd() const { return pos >= size; }
  size_t remaining() const { return size - pos; }
  uint8_t peek() const {
    need(1);
    return data[pos];
  }
  uint8_t byte() {
    need(1);
    return data[pos++];
  }
  template <class T>
  T raw() {
    static_assert(std::is_trivially_copyable_v<T>);
    need(sizeof(T));
    T v;
    // Copied because the value may lie at an unaligned address; the bytes are taken in the host's
    // order.
    std::memcpy(&v, data + pos, sizeof(T));
    pos += sizeof(T);
    return v;
  }
  // Values below 255 take one byte. A first byte of 255 announces a width tag and then a wider
  // integer: on a little-endian host, 255, 0, 44, 1 reads as 300.
  uint64_t compact() {
    const uint8_t first = byte();
    if (first < 255)
      return first;
    switch (byte()) {
    case 0x00:
      return raw<uint16_t>();
    case 0x01:
      return raw<uint32_t>();
    case 0x02:
      return raw<uint64_t>();
    default:
      throw Failure{"bad compact integer"};
    }
  }
  // A compact length that the rest of the stream can hold.
  size_t length() {
    const uint64_t n = compact();
    // Compared at 64 bits, before the cast to size_t could cut the value short.
    if (n > remaining())
      throw Failure{"length beyond the end of the stream"};
    return static_cast<size_t>(n);
  }
  const uint8_t* take(size_t n) {
    need(n);
    const uint8_t* p = data + pos;
    pos += n;
    return p;
  }
  std::string string() {
    const size_t n = length();
    const uint8_t* p = take(n);
    return std::string(reinterpret_cast<const char*>(p), n);
  }

private:
  void need(size_t n) const {
    // Subtracting keeps a huge n from wrapping around, as pos + n could.
    if (n > size - pos)
      throw Failure{"stream ends inside a record"};
  }
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

class Reader {
public:
  explicit Reader(ViewStateDocument& d) : doc(d) {}

  void document(Cursor& in) {
    if (in.byte() != 0x01)
      throw Failure{"missing lead byte"};
    fontBlock(in);
    typographyBlock(in);
    // The root pile starts with 46 and 'S' is 83, so one peeked byte tells whether the mode is
    // there; without it layoutMode keeps its default.
    if (!in.atEnd() && in.peek() == 'S') {
      in.byte();
      doc.layoutMode = in.byte();
      if (doc.layoutMode > 1)
        throw Failure{"unknown layout mode"};
    }
    doc.root = node(in, 0);
    if (doc.root.kind != kPile)
      throw Failure{"the root record is not a pile"};
    if (!in.atEnd())
      throw Failure{"bytes after the root record"};
  }

private:
  void fontBlock(Cursor& in) {
    if (in.byte() != 'C')
      throw Failure{"missing font block"};
    if (in.byte() != 'D')
      throw Failure{"missing math constants"};
    const uint64_t upem = in.compact();
    if (upem > std::numeric_limits<uint32_t>::max())
      throw Failure{"units per em out of range"};
    doc.unitsPerEm = static_cast<uint32_t>(upem);
    const uint64_t n = in.compact();
    // Each constant takes three bytes, an index and an int16_t, so with 10 bytes left at most 3
    // are accepted.
    if (n > in.remaining() / 3)
      throw Failure{"too many math constants"};
    for (uint64_t i = 0; i < n; ++i) {
      // Read in its own statement, since the order in which two arguments are evaluated is not
      // fixed.
      const uint8_t index = in.byte();
      doc.mathConstants.emplace_back(index, in.raw<int16_t>());
    }
  }

  void strings(Cursor& in, std::vector<std::string>& out) {
    const uint64_t n = in.compact();
    // Even an empty string takes a length byte, so a count above the bytes left cannot be met.
    if (n > in.remaining())
      throw Failure{"too many strings"};
    for (uint64_t i = 0; i < n; ++i)
      out.push_back(in.string());
  }

  void typographyBlock(Cursor& in) {
    if (in.byte() != '?')
      throw Failure{"missing typography block"};
    strings(in, doc.typeSizes);
    strings(in, doc.spacings);
  }

  void outline(Cursor& in) {
    const size_t n = in.length();
    const uint8_t* p = in.take(n);
    auto path = gfx::Path::deserialize(p, n);
    if (!path)
      throw Failure{"malformed outline"};
    // Outlines are kept at a size of one: a glyph's reaches a few units from
    // its origin. Points far beyond that are no glyph, and filling them would
    // take the drawing minutes.
    const gfx::RectF box = path->bounds();
    constexpr float kOutlineReach = 64;
    // The comparisons are negated as a whole so that a NaN bound is rejected too; it would pass a
    // plain test for being greater.
    if (!path->isEmpty() && !(std::fabs(box.left) <= kOutlineReach && std::fabs(box.right) <= kOutlineReach &&
                              std::fabs(box.top) <= kOutlineReach && std::fabs(box.bottom) <= kOutlineReach))
      throw Failure{"outline out of range"};
    // The position in this list is the outline's id: the first one defined anywhere in the
    // document is 0.
    doc.outlines.push_back(std::move(*path));
  }

  // State records and outline definitions up to 'P'.
  void prologue(Cursor& in) {
    for (;;) {
      const uint8_t b = in.byte();
      switch (b) {
      case 'P':
        return;
      case 'M':
        state.nudgeX = in.raw<int16_t>();
        break;
      case 'F':
        state.nudgeY = in.raw<int16_t>();
        break;
      case '>':
        state.red = in.byte();
        state.green = in.byte();
        state.blue = in.byte();
        break;
      case 'L':
        // The flag says which size form was set last; the fields of the other form keep their old
        // values.
        state.usePointSize = true;
        state.pointSize = in.raw<double>();
        break;
      case '2':
        state.usePointSize = false;
        state.typeSize = in.byte();
        state.deltaSize = in.raw<double>();
        break;
      case 'O': {
        // The name precedes its number in the stream, so it has to be read first.
        std::string name = in.string();
        doc.glyphNames.emplace_back(std::move(name), in.raw<int16_t>());
        break;
      }
      case 'G':
        outline(in);
        break;
      case 'Q':
        break;
      default:
        throw Failure{"unknown record " + std::to_string(b) + " in a prologue"};
      }
    }
  }

  // The block carries its own length and gets its own cursor, so its opcodes cannot read into the
  // following record. Font size and colour start at zero in each block and hold for the glyphs
  // after them.
  void textBlock(Cursor& outer, ViewStateRecord& r) {
    const size_t n = outer.length();
    Cursor in(outer.take(n), n);
    float fontSize = 0;
    uint8_t red = 0, green = 0, blue = 0;
    while (!in.atEnd()) {
      const uint8_t op = in.byte();
      switch (op) {
      case 0x00:
        fontSize = in.raw<float>();
        break;
      case 0x01:
        red = in.byte();
        green = in.byte();
        blue = in.byte();
        break;
      case 0x02:
        outline(in);
        break;
      case 0x03: {
        ViewStateGlyph g;
        const uint64_t id = in.compact();
        // An outline must be defined before it is used: with two outlines read so far, only ids 0
        // and 1 are valid.
        if (id >= doc.outlines.size())
          throw Failure{"glyph of an undefined outline"};
        g.outlineId = static_cast<uint32_t>(id);
        g.x = in.raw<double>();
        g.y = in.raw<double>();
        g.fontSize = fontSize;
        g.red = red, g.green = green, g.blue = blue;
        r.glyphs.push_back(g);
        break;
      }
      // The five opcodes share one layout; the stored opcode keeps them apart.
      case 0x04: case 0x05: case 0x06: case 0x07: case 0x08: {
        ViewStateLine l;
        l.opcode = op;
        l.thickness = in.raw<double>();
        l.x = in.raw<double>();
        l.y = in.raw<double>();
        l.width = in.raw<double>();
        l.height = in.raw<double>();
        r.lines.push_back(l);
        break;
      }
      default:
        throw Failure{"unknown opcode " + std::to_string(op) + " in a text block"};
      }
    }
  }

  // The records of a row: Text, then construct and Text pairs.
  void rowChildren(Cursor& in, ViewStateRecord& row, int depth) {
    for (;;) {
      ViewStateRecord text = node(in, depth + 1);
      if (text.kind != kText)
        throw Failure{"a row does not alternate texts and constructs"};
      row.children.push_back(std::move(text));
      // Tested before the peek, which throws at the end of the stream.
      if (in.atEnd())
        return;
      const uint8_t next = in.peek();
      // A 0 byte closes the surrounding list or marks an empty slot, and a row or text kind
      // belongs to the caller. Any other byte starts a construct, after which the loop demands
      // another Text, so a row has an odd number of children.
      if (next == 0 || next == kSubPhrase || next == kText)
        return;
      ViewStateRecord construct = node(in, depth + 1);
      row.children.push_back(std::move(construct));
    }
  }

  // Reads one record with everything nested in it: kind, a row count for piles, prologue, then the
  // body for that kind. Each level passes depth + 1, so the limit also bounds the recursion.
  ViewStateRecord node(Cursor& in, int depth) {
    if (depth > ViewStateReader::kMaxDepth)
      throw Failure{"records nested too deeply"};
    ViewStateRecord r;
    r.kind = in.byte();
    if (r.kind == kPile) {
      const uint64_t rows = in.compact();
      // Only a rough bound that stops absurd counts early; the exact comparison follows once the
      // rows are read.
      if (rows > in.remaining())
        throw Failure{"row count beyond the stream"};
      r.rowCount = static_cast<uint32_t>(rows);
    }
    prologue(in);
    // Copied before the body is read, because nested records go on changing the shared state.
    r.state = state;
    switch (r.kind) {
    case kText:
      r.width = in.raw<double>();
      r.ascent = in.raw<double>();
      r.descent = in.raw<double>();
      r.italicCorrection = in.raw<float>();
      r.empty = in.byte() != 0;
      textBlock(in, r);
      break;
    case kSubPhrase:
      r.empty = in.byte() != 0;
      // Only an empty row stores its own metrics; for other rows these fields keep their defaults.
      if (r.empty) {
        r.width = in.raw<double>();
        r.ascent = in.raw<double>();
        r.descent = in.raw<double>();
      }
      rowChildren(in, r, depth);
      break;
    case kPile: {
      r.horizontalAlignment = in.byte();
      r.verticalAlignment = in.byte();
      const uint64_t n = in.compact();
      // Each offset is an eight-byte double, so 20 bytes left allow at most 2.
      if (n > in.remaining() / 8)
        throw Failure{"too many alignment offsets"};
      for (uint64_t i = 0; i < n; ++i)
        r.alignmentOffsets.push_back(in.raw<double>());
      while (in.peek() != 0) {
        ViewStateRecord row = node(in, depth + 1);
        if (row.kind != kSubPhrase)
          throw Failure{"a pile row is not a row record"};
        r.children.push_back(std::move(row));
      }
      in.byte();
      if (r.children.size() != r.rowCount)
        throw Failure{"the pile's row count does not match its rows"};
      break;
    }
    case kMatrix:
      matrix(in, r, depth);
      break;
    case kCases:
      r.leftFenceWidth = in.raw<float>();
      gridEnd(in, r, depth);
      break;
    default:
      if (const ViewStateConstructKind* k = viewStateConstructKind(r.kind)) {
        construct(in, r, *k, depth);
        break;
      }
      throw Failure{"unknown record kind " + std::to_string(r.kind)};
    }
    return r;
  }

  // The caller has already peeked the '*'. All offsets come first, then outline definitions up to
  // 'Q', then one outline id per offset, so both lists end up equally long.
  void glyphRun(Cursor& in, ViewStateRecord& r) {
    in.byte();  // '*'
    ViewStateGlyphRun run;
    run.vertical = in.byte() != 0;
    run.ascent = in.raw<double>();
    run.descent = in.raw<double>();
    run.shift = in.raw<double>();
    run.width = in.raw<double>();
    const uint64_t n = in.compact();
    if (n > in.remaining() / 4)
      throw Failure{"glyph count beyond the stream"};
    for (uint64_t i = 0; i < n; ++i)
      run.offsets.push_back(in.raw<float>());
    outlines(in, "a glyph run");
    for (uint64_t i = 0; i < n; ++i)
      run.outlineIds.push_back(outlineReference(in));
    r.glyphRuns.push_back(std::move(run));
  }

  // The grids: options, partition lines and fence widths, the fence runs,
  // then cells up to a 0 byte.
  void matrix(Cursor& in, ViewStateRecord& r, int depth) {
    const uint64_t rows = in.compact(), columns = in.compact();
    // This limit also keeps the product checked below small, at most 255 * 255 = 65025 cells.
    if (rows > 255 || columns > 255)
      throw Failure{"matrix counts beyond 255"};
    r.rowCount = static_cast<uint32_t>(rows);
    r.columnCount = static_cast<uint32_t>(columns);
    for (int i = 0; i < 4; ++i)
      r.payload.push_back(in.byte());
    for (auto* rules : {&r.rowRules, &r.columnRules}) {
      // Each list has its own count, which is not compared with the rows or columns.
      const uint64_t n = in.compact();
      if (n > in.remaining())
        throw Failure{"partition list beyond the stream"};
      for (uint64_t i = 0; i < n; ++i)
        rules->push_back(in.byte());
    }
    r.leftFenceWidth = in.raw<float>();
    r.rightFenceWidth = in.raw<float>();
    gridEnd(in, r, depth);
    // The cells end at a 0 byte and carry no count, so a 2 by 3 matrix is checked here for its 6
    // children.
    if (r.children.size() != rows * columns)
      throw Failure{"the matrix's cell count does not match its rows and columns"};
  }

  // Shared by matrices and cases; the caller reads the fence widths first. It consumes the closing
  // 0 byte, so the next read starts after the grid.
  void gridEnd(Cursor& in, ViewStateRecord& r, int depth) {
    while (in.peek() == '*')
      glyphRun(in, r);
    while (in.peek() != 0) {
      ViewStateRecord cell = node(in, depth + 1);
      if (cell.kind != kSubPhrase)
        throw Failure{"a grid cell is not a row record"};
      r.children.push_back(std::move(cell));
    }
    in.byte();
  }

  // Outline definitions up to 'Q'.
  void outlines(Cursor& in, const char* where) {
    // New outlines are added before any id that follows 'Q' is resolved, so a glyph can use one
    // defined right here.
    for (uint8_t b = in.byte(); b != 'Q'; b = in.byte()) {
      if (b != 'G')
        throw Failure{"unknown record " + std::to_string(b) + " in " + where};
      outline(in);
    }
  }

  uint32_t outlineReference(Cursor& in) {
    const uint64_t id = in.compact();
    if (id >= doc.outlines.size())
      throw Failure{"glyph of an undefined outline"};
    return static_cast<uint32_t>(id);
  }

  // After 'P': the kind's glyph name, own bytes, glyph reference and glyph
  // runs, then its slots.
  void construct(Cursor& in, ViewStateRecord& r, const ViewStateConstructKind& kind, int depth) {
    if (kind.glyphName)
      r.glyphName = in.string();
    const uint8_t* p = in.take(kind.payloadBytes);
    // The bytes are kept undecoded; their meaning depends on the kind.
    r.payload.assign(p, p + kind.payloadBytes);
    if (kind.glyphReference) {
      outlines(in, "a glyph reference");
      r.glyphOutlineId = outlineReference(in);
    }
    while (in.peek() == '*')
      glyphRun(in, r);
    for (int i = 0; i < kind.slotCount; ++i) {
      if (in.peek() == 0) {
        in.byte();
        // An absent slot still adds a default record, so later slots keep their index: if the
        // first of two is absent, the second stays at index 1.
        r.children.emplace_back();
        continue;
      }
      ViewStateRecord slot = node(in, depth + 1);
      if (slot.kind != kSubPhrase)
        throw Failure{"a construct's slot is not a row record"};
      r.children.push_back(std::move(slot));
    }
  }

  ViewStateDocument& doc;
  ViewStateState state;
};

}  // namespace

std::optional<ViewStateDocument> ViewStateReader::read(const std::vector<uint8_t>& bytes, std::string* error) {
  return read(bytes.data(), bytes.size(), error);
}

// The document is returned only when the whole stream parses; a failure discards what was read so
// far. The error text is written only on failure, and error may be null.
std::optional<ViewStateDocument> ViewStateReader::read(const uint8_t* data, size_t size, std::string* error) {
  ViewStateDocument doc;
  try {
    Cursor in(data, size);
    Reader(doc).document(in);
  } catch (const Failure& f) {
    if (error)
      *error = f.message;
    return std::nullopt;
  }
  return doc;
}
