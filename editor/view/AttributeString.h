#pragma once
// The laid-out text of a Text view: its fragments shaped as one line, with
// the room for italic corrections, its ink extents and the maps between
// character clusters and paragraph units that the caret queries use.

#include "editor/view/AttributeStringInternalPlaceholder.h"
#include "editor/view/Fragment.h"
#include "editor/view/MathSpacing.h"

#include "gfx/para/Paragraph.h"
#include "gfx/para/ParagraphBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gfx {
class Canvas;
}
class Graphics;
class TypesetScene;
class TypographySettings;
class ViewStateWriter;

class AttributeString {
public:
  // The UTF-16 units of the paragraph text that a character cluster covers.
  struct ClusterRange {
    int32_t fragment = 0;
    int32_t clusterInFragment = 0;
    int32_t firstUnit = 0;
    int32_t lastUnit = 0;  // inclusive
    bool operator==(const ClusterRange&) const = default;
  };

  explicit AttributeString(int renderMode = 0);
  AttributeString(AttributeString&&) noexcept;
  AttributeString& operator=(AttributeString&&) noexcept;
  ~AttributeString();

  void append(std::u16string text, TextAttribute attribute, std::vector<Embellishment> embellishments = {});
  // A fragment with room (points) before and after its characters; the room
  // belongs to its first and last character for the caret.
  void appendSpaced(std::u16string text, TextAttribute attribute, double roomBefore, double roomAfter);
  // Every fragment needs a font. Sizes come from the scene's settings.
  // Without a scene, marked characters are laid out as plain text.
  void build(const TypographySettings& typography);
  // Marked characters become stacks of boxes drawn with the scene's math font.
  void build(const TypesetScene& scene);
  template <class Scene>
    requires requires(const Scene& s) { s.typographySettings(); }
  void build(const Scene& scene) {
    build(scene.typographySettings());
  }

  std::vector<Fragment> fragments() const;
  // x inside the box after the clusters firstCluster .. firstCluster + count - 1.
  int xAfter(int firstCluster, int count) const;

  // The paragraph at (x + leftShift, y - top), then the placeholders;
  // graphics is handed to the placeholders, canvas draws the text.
  void draw(Graphics& graphics, gfx::Canvas& canvas, float x, float y) const;
  // The text block of the view state: the paragraph's runs, then every
  // placeholder, appended to the writer only when the whole block succeeded.
  bool viewState(ViewStateWriter& writer) const;

  const std::vector<std::shared_ptr<AttributeStringInternalPlaceholder>>& placeholders() const { return placeholders_; }
  const std::unordered_map<int32_t, ClusterRange>& clusterRanges() const { return clusterRanges_; }
  int32_t clusterCount() const { return clusterCount_; }
  const std::unordered_map<uint32_t, uint32_t>& unitToCluster() const { return unitToCluster_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float width() const { return width_; }
  float trailingItalicCorrection() const { return trailingItalicCorrection_; }
  float leftShift() const { return leftShift_; }
  float top() const { return top_; }
  int32_t renderMode() const { return renderMode_; }
  // Null until built, and for a line laid out in pieces.
  const gfx::para::Paragraph* paragraph() const { return paragraph_.get(); }

  // A long line laid out as pieces, each shaped on its own and set side by
  // side on one baseline, so that an edit reshapes only the piece it falls
  // in. The pieces are built and stay unchanged while they are shared.
  void assemble(std::vector<std::shared_ptr<const AttributeString>> pieces);
  bool inPieces() const { return !pieces_.empty(); }
  // Before build: the text after this piece starts with an italic
  // fragment, so the last fragment needs no room for its italic correction.
  void setFollowedByItalic(bool followed) { followedByItalic_ = followed; }
  // What stood beside the Text in its row when it was laid out.
  void setRunEdges(RunEdges edges) { runEdges_ = edges; }
  RunEdges runEdges() const { return runEdges_; }
  bool followedByItalic() const { return followedByItalic_; }
  bool startsItalic() const;

  // The character boundary at x from the paragraph's left edge: `found`
  // with the character's index (and whether x hit the first unit of that
  // character), else `atStart` when the paragraph gave its first position.
  struct Hit {
    bool found = false;
    uint32_t cluster = 0;
    bool atClusterStart = true;
    bool atStart = false;
  };
  Hit hitTest(float x) const;
  bool isBuilt() const { return paragraph_ || !pieces_.empty(); }

private:
  void buildWith(const TypographySettings& typography, const TypesetScene* scene);
  // One placeholder per character of a marked fragment (AttributeStringMarks.cpp).
  void addEmbellishedFragment(gfx::para::ParagraphBuilder& builder, const TypesetScene& scene, size_t index);
  void buildClusterMaps();
  // The same queries over the pieces.
  int xAfterInPieces(int cluster) const;
  Hit hitTestInPieces(float x) const;
  void drawPieces(Graphics& graphics, gfx::Canvas& canvas, float x, float y) const;
  bool viewStateOfPieces(ViewStateWriter& writer) const;
  // The x where this piece's paragraph text starts, as a piece.
  float lineWidth() const { return width_ - leftShift_; }
  float baseline() const { return top_ + ascent_; }

  std::vector<std::shared_ptr<const AttributeString>> pieces_;
  std::vector<float> pieceOffsets_;
  std::vector<int32_t> pieceClusters_;
  bool followedByItalic_ = false;
  RunEdges runEdges_;

  std::vector<std::shared_ptr<AttributeStringInternalPlaceholder>> placeholders_;
  std::unordered_map<int32_t, ClusterRange> clusterRanges_;
  int32_t clusterCount_ = 0;
  std::vector<Fragment> fragments_;
  // Room before and after each fragment, in points.
  std::vector<std::pair<double, double>> rooms_;
  float ascent_ = 0;
  float descent_ = 0;
  float width_ = 0;
  float trailingItalicCorrection_ = 0;
  bool leftShiftSet_ = false;
  float leftShift_ = 0;
  float top_ = 0;
  std::unordered_map<uint32_t, uint32_t> unitToCluster_;
  // Fragments laid out as one placeholder unit per character.
  std::vector<bool> placedAsMarks_;
  int32_t renderMode_ = 0;
  std::unique_ptr<gfx::para::Paragraph> paragraph_;
};
