#pragma once
// The writer of the view state: the byte-coded display list of a laid-out
// scene that the rendering service turns into images. One writer per export;
// state records (colour, size, nudges) are cached and written only on change,
// and every glyph outline is defined once per export under a compact id.

#include "editor/view/SizeInfo.h"
#include "editor/view/TextColor.h"
#include "gfx/Path.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace gfx {
class Font;
}
class MathFontTables;

class ViewStateWriter {
public:
  ViewStateWriter();
  ViewStateWriter(const ViewStateWriter&) = delete;
  ViewStateWriter& operator=(const ViewStateWriter&) = delete;

  void writeByte(uint8_t byte) { bytes.push_back(byte); }
  void writeCompactUInt(uint64_t v) { appendCompactUInt(bytes, v); }
  void writeString(const std::string& s);
  void writeDouble(double v) { appendRaw(bytes, v); }
  void writeFloat(float v) { appendRaw(bytes, v); }
  void writeInt16(int16_t v) { appendRaw(bytes, v); }
  void writeInt32(int32_t v) { appendRaw(bytes, v); }
  void writeBytes(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }

  void setColor(const TextColor& color);
  void flushColor();
  void setSize(const SizeInfo& size);
  void flushSize();
  // The nudge prologue of a node record: 'M' and 'F' for the values that
  // differ from the last ones written.
  void writeNudges(int16_t nudgeX, int16_t nudgeY);
  void flushStateF();

  bool glyphOutlineId(const gfx::Font& font, uint16_t glyph, uint32_t& id);
  // 'G' records of the pending outlines, then 'Q'.
  bool flushOutlines();
  bool writeGlyphName(const std::string& name, const MathFontTables& tables);

  const std::vector<uint8_t>& data() const { return bytes; }

  // Shared by the writer and its text blocks.
  static void appendCompactUInt(std::vector<uint8_t>& out, uint64_t v);
  template <class T>
  static void appendRaw(std::vector<uint8_t>& out, T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    // The stream is little-endian; so is every machine this builds for.
    out.insert(out.end(), raw, raw + sizeof(T));
  }
  // Writes the pending outlines with the given record byte (no terminator);
  // false when one has no stored path (the list is then kept).
  bool flushPendingOutlines(std::vector<uint8_t>& out, uint8_t recordByte);

private:
  std::unordered_map<uint32_t, gfx::Path> outlinePaths;
  std::map<std::pair<uint32_t, uint16_t>, uint32_t> outlineIds;
  std::vector<uint32_t> pendingOutlineIds;
  TextColor cachedColor;
  bool colorWritten = true;
  SizeInfo cachedSize;
  bool sizeWritten = true;
  int16_t cachedNudgeX = 0;
  bool nudgeXWritten = true;
  int16_t cachedNudgeY = 0;
  bool nudgeYWritten = true;
  std::unordered_set<std::string> namesWritten;
  std::vector<uint8_t> bytes;
};
