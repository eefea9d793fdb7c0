/*
 * Decodes an exported view state in a single forward pass, taking the fixed header first, then the
 * tree of box records, then the table of outline strings that glyph records index. One cursor is
 * shared by all the read methods, so each must consume exactly the bytes of its field or
 * everything after it is misread. Truncated input, unknown opcodes and leftover bytes end in
 * std::runtime_error, which makes a test fail at the first disagreement with the writer.
 */
#pragma once

// Reads an engine view state back into records, so the tests check the format
// from the reader's side: every byte must be accounted for.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tex/core/view/ViewState.h"

namespace enginetest {

// One decoded box, with a single shape for all opcodes: the opcode tells which of the optional
// fields were filled and what the positions in floats and colours mean.
struct Record {
  uint8_t opcode = 0;
  // Common to all records: with the opcode byte these four floats make a 17-byte prefix before any
  // class-specific data.
  float width = 0, height = 0, depth = 0, shift = 0;
  std::vector<float> floats;      // the class's float fields in stream order
  std::vector<uint64_t> colours;  // the class's varuint colours in stream order
  bool hasGlyph = false;          // CharView
  uint32_t glyph = 0;
  bool hasOutline = false;  // TextView
  std::string outline;
  // A vector of the still incomplete Record is allowed as a member since C++17.
  std::vector<Record> children;  // rows, columns; decorators hold at most one
};

// Owns copies of everything it holds, so it stays valid after the reader and the byte buffer are
// gone.
struct ViewStateDocument {
  float textSize = 0;
  uint64_t foreground = 0;
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  bool hasRoot = false;
  Record root;
  std::vector<std::string> paths;
};

// Use one reader for one pass: read() expects the cursor at the start of the stream, while
// varuint() can also be called alone on a buffer holding just one number.
class ViewStateReader {
public:
  explicit ViewStateReader(const std::vector<uint8_t>& bytes) : in_(bytes) {}

  // Throws std::runtime_error on a malformed stream or trailing bytes.
  ViewStateDocument read() {
    ViewStateDocument doc;
    doc.textSize = f32();
    doc.foreground = varuint();
    doc.left = i32();
    doc.right = i32();
    doc.top = i32();
    doc.bottom = i32();
    // A render without a root has the end byte where the root's opcode would stand, so one peek
    // decides between the two and the else branch steps over that byte.
    doc.hasRoot = peek() != tex::kViewStateEnd;
    if (doc.hasRoot) {
      doc.root = record();
    } else {
      ++pos_;
    }
    const uint64_t count = varuint();
    for (uint64_t i = 0; i < count; ++i) doc.paths.push_back(text());
    // Bytes left over mean that writer and reader disagree on some field's length, even if every
    // value so far looked plausible.
    if (pos_ != in_.size()) throw std::runtime_error("trailing bytes");
    return doc;
  }

  // Values 0 to 254 are the byte itself; 0xFF announces a form byte 0, 1 or 2, then 2, 4 or 8
  // little-endian bytes. So FF 00 FF 00 gives 255 and FF 01 00 00 01 00 gives 65536. An overlong
  // form such as FF 00 05 00 is accepted as 5, so only byte comparisons can prove that the writer
  // picks the shortest one.
  uint64_t varuint() {
    const uint8_t first = byte();
    if (first < 0xFF) return first;
    const uint8_t form = byte();
    const int bytes = form == 0 ? 2 : form == 1 ? 4 : form == 2 ? 8 : throw std::runtime_error("bad varuint form");
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(byte()) << (8 * i);
    return v;
  }

private:
  // The bounds check for single bytes sits here; byte() and the integer reads built on it inherit
  // it.
  uint8_t peek() const {
    if (pos_ >= in_.size()) throw std::runtime_error("unexpected end");
    return in_[pos_];
  }
  uint8_t byte() {
    const uint8_t b = peek();
    ++pos_;
    return b;
  }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byte()) << (8 * i);
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  // Copies the bit pattern with memcpy, since reading it through a cast pointer would break the
  // aliasing rules.
  float f32() {
    const uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  std::string text() {
    const uint64_t n = varuint();
    // Comparing the length with the bytes left, instead of adding it to the cursor, cannot wrap
    // around for a huge length; pos_ never exceeds the size, so the subtraction cannot either.
    if (n > in_.size() - pos_) throw std::runtime_error("text runs past the end");
    std::string s(in_.begin() + static_cast<std::ptrdiff_t>(pos_), in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return s;
  }
  bool marker() {
    const uint8_t m = byte();
    if (m > tex::kViewStateFieldPresent) throw std::runtime_error("bad field marker");
    return m == tex::kViewStateFieldPresent;
  }
  void floats(Record& r, int n) {
    for (int i = 0; i < n; ++i) r.floats.push_back(f32());
  }
  // Reads children until the end byte and consumes it. The test is made only between records, so a
  // 0x11 inside a float is not taken for the end, and nested lists have already consumed their own
  // end bytes.
  void childList(Record& r) {
    while (peek() != tex::kViewStateEnd) r.children.push_back(record());
    ++pos_;
  }
  // Unlike a child list, a present child is not followed by an end byte; the end byte stands in
  // for a missing child only.
  void onlyChild(Record& r) {
    if (peek() == tex::kViewStateEnd) {
      ++pos_;
    } else {
      r.children.push_back(record());
    }
  }

  // Recursive descent: reads the common prefix, then the fields of the opcode in exactly the order
  // of the stream, children last.
  Record record() {
    Record r;
    r.opcode = byte();
    r.width = f32();
    r.height = f32();
    r.depth = f32();
    r.shift = f32();
    switch (r.opcode) {
      case tex::kViewStateStrut: break;
      case tex::kViewStateGlue: floats(r, 2); break;
      case tex::kViewStateChar:
        floats(r, 2);
        r.hasGlyph = marker();
        if (r.hasGlyph) r.glyph = static_cast<uint32_t>(varuint());
        break;
      case tex::kViewStateText:
        floats(r, 1);
        r.hasOutline = marker();
        if (r.hasOutline) r.outline = text();
        break;
      case tex::kViewStateLine: {
        const uint64_t n = varuint();
        // The count covers coordinates, not points, and the thickness follows it: four points give
        // n = 8 and nine floats.
        floats(r, static_cast<int>(n) + 1);
        break;
      }
      case tex::kViewStateRule:
        r.colours.push_back(varuint());
        floats(r, 1);
        break;
      case tex::kViewStateRow: childList(r); break;
      case tex::kViewStateColumn:
        floats(r, 1);
        childList(r);
        break;
      case tex::kViewStateColor:
        r.colours.push_back(varuint());
        r.colours.push_back(varuint());
        onlyChild(r);
        break;
      case tex::kViewStateScale: floats(r, 2); onlyChild(r); break;
      case tex::kViewStateRotate: floats(r, 4); onlyChild(r); break;
      case tex::kViewStateFramed:
        floats(r, 2);
        r.colours.push_back(varuint());
        r.colours.push_back(varuint());
        onlyChild(r);
        break;
      case tex::kViewStateOval: floats(r, 4); onlyChild(r); break;
      case tex::kViewStateShadow: floats(r, 3); onlyChild(r); break;
      case tex::kViewStateWrapper:
        r.colours.push_back(varuint());
        r.colours.push_back(varuint());
        floats(r, 1);
        onlyChild(r);
        break;
      default: throw std::runtime_error("unknown opcode " + std::to_string(r.opcode));
    }
    return r;
  }

  // Only a reference, so the buffer must outlive the reader. A temporary buffer works when read()
  // is called in the same expression, because the result is a copy.
  const std::vector<uint8_t>& in_;
  size_t pos_ = 0;
};

}  // namespace enginetest
