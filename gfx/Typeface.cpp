/*
 * Reads a font face with FreeType and derives its style, metrics, advances and outlines, scaled to
 * one em. Creation goes through a process-wide registry under its own mutex: a miss opens the
 * face, fills in the typeface and registers it. Glyph queries lock the typeface's mutex and go
 * through entry, which loads a glyph once and caches it; the lock also matters because loading
 * overwrites the single glyph slot of the FreeType face. The HarfBuzz font is built during
 * creation, the Cairo face on first request.
 */
#include "gfx/Typeface.h"

#include <atomic>
#include <map>
#include <tuple>

#include <cairo-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include "gfx/FreeType.h"
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

namespace gfx {

namespace {

std::atomic<uint32_t> nextTypefaceId{1};

// State passed through FreeType's outline callbacks. Font units are scaled to em and y changes
// sign, since FreeType's y grows upwards: at 1000 units per em, (500, 700) becomes (0.5, -0.7).
struct OutlineSink {
  Path* path;
  float scale;
  bool open = false;
  float x(const FT_Vector* v) const { return static_cast<float>(v->x) * scale; }
  float y(const FT_Vector* v) const { return -static_cast<float>(v->y) * scale; }
};

// FreeType begins each contour with a move and sends no closing call, so a new contour closes the
// one before it, and entry closes the last. Returning 0 lets the decomposition go on.
int moveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  if (s->open)
    s->path->close();
  s->path->moveTo(s->x(to), s->y(to));
  s->open = true;
  return 0;
}

int lineTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->path->lineTo(s->x(to), s->y(to));
  return 0;
}

int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->path->quadTo(s->x(c), s->y(c), s->x(to), s->y(to));
  return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->path->cubicTo(s->x(c1), s->y(c1), s->x(c2), s->y(c2), s->x(to), s->y(to));
  return 0;
}

// The two zeros are FreeType's shift and delta, so coordinates reach the callbacks unchanged.
const FT_Outline_Funcs outlineFuncs = {moveTo, lineTo, conicTo, cubicTo, 0, 0};

// Cairo tells user data apart by the address of the key; its content is not used.
const cairo_user_data_key_t ftFaceKey{};

void destroyCairoFtFace(void* face) { freetype::closeFace(static_cast<FT_Face>(face)); }

// Keeps every typeface alive for the life of the process, keyed by file and
// face index, so the same face is read once and keeps one id.
std::mutex& registryMutex() {
  // Never deleted, so no static destructor takes it away while other code still runs at exit.
  static auto* m = new std::mutex;
  return *m;
}
using RegistryKey = std::tuple<std::string, int, bool, bool>;
std::map<RegistryKey, std::shared_ptr<Typeface>>& registry() {
  static auto* r = new std::map<RegistryKey, std::shared_ptr<Typeface>>;
  return *r;
}

// Synthetic styles as FreeType and Cairo make them: strokes widened by 1/24
// em, a shear of 0.2 (about 11 degrees).
constexpr long kEmboldenDivisor = 24;
// In 16.16 fixed point this is 13107 / 65536, just under 0.2.
constexpr FT_Fixed kObliqueShear = 0x3333;

}  // namespace

std::shared_ptr<Typeface> Typeface::makeFromFile(const std::string& path, int index) {
  return make(path, index, false, false);
}

std::shared_ptr<Typeface> Typeface::makeSynthetic(const std::string& path, int index, bool bold, bool oblique) {
  return make(path, index, bold, oblique);
}

std::shared_ptr<Typeface> Typeface::make(const std::string& path, int index, bool bold, bool oblique) {
  // Held during the whole load, so two threads asking for the same new face cannot both open it
  // and end up with different ids.
  std::lock_guard lock(registryMutex());
  auto& reg = registry();
  const RegistryKey key{path, index, bold, oblique};
  if (auto it = reg.find(key); it != reg.end())
    return it->second;

  FT_Face face = freetype::openFace(path.c_str(), index);
  // A failure is not registered, so a later call tries the file again.
  if (face == nullptr)
    return nullptr;
  std::shared_ptr<Typeface> tf(new Typeface);
  tf->face_ = face;
  tf->path_ = path;
  tf->index_ = index;
  tf->id_ = nextTypefaceId++;
  tf->family_ = face->family_name ? face->family_name : "";
  // Later scaling divides by this value, so it must not be 0.
  tf->upem_ = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  tf->glyphCount_ = static_cast<int>(face->num_glyphs);
  tf->symbolCmap_ = face->charmap != nullptr && face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
  tf->fakeBold_ = bold;
  tf->fakeOblique_ = oblique;

  FontStyle style;
  style.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
  style.slant = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? Slant::Italic : Slant::Upright;
  const float em = 1.0f / static_cast<float>(tf->upem_);
  TypefaceMetrics& m = tf->metrics_;
  m.ascent = -static_cast<float>(face->ascender) * em;
  m.descent = -static_cast<float>(face->descender) * em;
  // The descender is normally negative, so a height of 1200, ascender 900 and descender -200 leave
  // 100 units, or 0.1 em at 1000 units per em. A negative remainder becomes 0.
  m.leading = std::max(0.0f, static_cast<float>(face->height - face->ascender + face->descender) * em);
  m.underlinePosition = -static_cast<float>(face->underline_position) * em;
  m.underlineThickness = static_cast<float>(face->underline_thickness) * em;
  // The OS/2 table refines what the style flags gave; version 0xFFFF means the face has none.
  // Weights and widths out of range leave the earlier value in place.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    if (os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
      style.weight = os2->usWeightClass;
    if (os2->usWidthClass >= 1 && os2->usWidthClass <= 9)
      style.width = os2->usWidthClass;
    if (os2->fsSelection & (1 << 9))
      style.slant = Slant::Oblique;
    // The x-height and cap height fields exist from version 2 of the table on; otherwise they stay
    // 0 and are measured below.
    if (os2->version >= 2) {
      m.xHeight = static_cast<float>(os2->sxHeight) * em;
      m.capHeight = static_cast<float>(os2->sCapHeight) * em;
    }
  }
  // Applied after the file's own values, so that the requested synthetic style wins.
  if (bold)
    style.weight = 700;
  if (oblique)
    style.slant = Slant::Oblique;
  tf->style_ = style;

  if (hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str())) {
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    // Data that HarfBuzz cannot read as a font gives a face with no glyphs, and hb_ then stays
    // null. The font keeps its own reference to the face, as the face does to the blob, so both
    // local references can be released.
    if (hb_face_get_glyph_count(hbFace) > 0) {
      tf->hb_ = hb_font_create(hbFace);
      hb_font_set_scale(tf->hb_, tf->upem_, tf->upem_);
    }
    hb_face_destroy(hbFace);
  }

  // Measures the letter itself when the table gave no height. The top of an outline above the
  // baseline is negative, so -0.52 gives 0.52. This needs face_, upem_ and the synthetic flags to
  // be set already.
  if (m.xHeight == 0) {
    if (uint16_t g = tf->glyphForChar('x'))
      m.xHeight = -tf->glyphBounds(g).top;
  }
  if (m.capHeight == 0) {
    if (uint16_t g = tf->glyphForChar('H'))
      m.capHeight = -tf->glyphBounds(g).top;
  }
  reg.emplace(key, tf);
  return tf;
}

// Closes only the FreeType face used for glyph queries. The one under the Cairo face is closed by
// destroyCairoFtFace once Cairo drops its last reference, which may be later.
Typeface::~Typeface() {
  if (hb_)
    hb_font_destroy(hb_);
  if (cairo_)
    cairo_font_face_destroy(cairo_);
  freetype::closeFace(face_);
}

uint16_t Typeface::glyphForChar(char32_t c) const {
  std::lock_guard lock(mutex_);
  // In a symbol font a code up to 0xFF that is not found here gets a second try, 0x41 as 0xF041.
  FT_UInt g = FT_Get_Char_Index(face_, c);
  // Symbol cmaps keep their characters in the private area at F000.
  if (g == 0 && symbolCmap_ && c <= 0xFF)
    g = FT_Get_Char_Index(face_, 0xF000 | c);
  // Glyph ids are 16 bits wide throughout, so a larger one counts as missing instead of being cut
  // to a wrong id.
  return g > 0xFFFF ? 0 : static_cast<uint16_t>(g);
}

// Loads the glyph unscaled, so all values start in font units. An id out of range or a failed load
// is cached as an empty entry and not tried again. Entries are never erased, and an unordered_map
// does not move its elements when it grows, so returned references stay valid.
const Typeface::GlyphEntry& Typeface::entry(uint16_t glyph) const {
  // The caller holds mutex_.
  if (auto it = glyphs_.find(glyph); it != glyphs_.end())
    return it->second;
  GlyphEntry e;
  if (glyph < glyphCount_) {
    const FT_Int32 flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face_, glyph, flags) == 0) {
      FT_GlyphSlot slot = face_->glyph;
      FT_Pos advance = slot->advance.x;
      if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (fakeBold_) {
          // Integer division: 1000 units per em give 41, 2048 give 85. The advance grows by the
          // same amount to make room for the wider strokes.
          const FT_Pos strength = upem_ / kEmboldenDivisor;
          FT_Outline_EmboldenXY(&slot->outline, strength, strength);
          advance += strength;
        }
        if (fakeOblique_) {
          // Adds about 0.2 * y to x: a point 700 units up moves right by about 140, while the
          // baseline and the advance stay as they are.
          FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
          FT_Outline_Transform(&slot->outline, &shear);
        }
      }
      e.advance = static_cast<float>(advance) / static_cast<float>(upem_);
      e.outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
      if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0) {
        Path p;
        OutlineSink sink{&p, 1.0f / static_cast<float>(upem_)};
        FT_Outline_Decompose(&slot->outline, &outlineFuncs, &sink);
        if (sink.open)
          p.close();
        if (!p.isEmpty())
          e.path = std::move(p);
      }
    }
  }
  return glyphs_.emplace(glyph, std::move(e)).first->second;
}

const Path* Typeface::glyphPath(uint16_t glyph) const {
  std::lock_guard lock(mutex_);
  const GlyphEntry& e = entry(glyph);
  return e.path ? &*e.path : nullptr;
}

bool Typeface::glyphIsOutline(uint16_t glyph) const {
  std::lock_guard lock(mutex_);
  return entry(glyph).outline;
}

float Typeface::glyphAdvance(uint16_t glyph) const {
  std::lock_guard lock(mutex_);
  return entry(glyph).advance;
}

// Takes no lock of its own, because glyphPath locks mutex_ and a std::mutex must not be locked
// twice by one thread.
RectF Typeface::glyphBounds(uint16_t glyph) const {
  const Path* p = glyphPath(glyph);
  return p ? p->tightBounds() : RectF{};
}

_cairo_font_face* Typeface::cairoFace() const {
  std::lock_guard lock(mutex_);
  if (cairo_ == nullptr) {
    // Cairo uses its face from any thread that draws; it gets its own.
    FT_Face face = freetype::openFace(path_.c_str(), index_);
    if (face == nullptr)
      return nullptr;
    cairo_ = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_BITMAP);
    unsigned synth = 0;
    if (fakeBold_)
      synth |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (fakeOblique_)
      synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    cairo_ft_font_face_set_synthesize(cairo_, synth);
    // Ties the FreeType face to the Cairo face, so it is closed only when Cairo no longer needs
    // it. If that fails, no callback will run, so the face is closed by hand after the Cairo face
    // is released, and the next call starts afresh.
    if (cairo_font_face_set_user_data(cairo_, &ftFaceKey, face, destroyCairoFtFace) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(cairo_);
      cairo_ = nullptr;
      freetype::closeFace(face);
    }
  }
  return cairo_;
}

}  // namespace gfx
