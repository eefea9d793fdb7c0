#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Graphics2D;

namespace gfx {
class Surface;
}  // namespace gfx

namespace core {
class Formula;
}  // namespace core

namespace tex {
class TeXContext;
class TeXRender;
}  // namespace tex

// What to typeset and how. Style codes: 0 regular, 1 bold, 2 italic, 3 bold
// italic (others regular). Mode: the text render mode of text boxes, 1 or 2,
// anything else 0.
struct RenderRequest {
  std::wstring latex;
  int textWidth = 0;  // pixels; how it is used: TeXContext::renderLatex
  float textSize = 20;
  float lineSpace = 0;
  uint32_t foreground = 0xFF000000u;
  int numberFontStyle = 0;
  int letterFontStyle = 0;
  int greekFontStyle = 0;
  int mode = 0;
};

// The render, or what stopped it: `error` with the engine's message.
struct RenderOutcome {
  std::shared_ptr<tex::TeXRender> render;
  bool error = false;
  std::string message;
};

// The one door to the typesetting engine. The engine keeps process-wide tables
// and is not re-entrant, so every call holds one recursive mutex.
class LaTeXEngine {
public:
  static std::shared_ptr<LaTeXEngine> instance();

  // Builds the engine context and loads the Times New Roman faces (an empty
  // path skips its face). After one success, later calls return true at once.
  bool init(std::string resourceFolder, std::string regularFontPath, std::string boldFontPath,
            std::string italicFontPath, std::string boldItalicFontPath);
  bool isInitialized();

  RenderOutcome render(const RenderRequest& request);
  // Parses without laying out and hands the element tree to `visit` while the
  // engine is still locked (elements share tables with the engine). False,
  // with the parser's message, for source that does not parse.
  bool parse(const std::wstring& latex, const std::function<void(const core::Formula&)>& visit,
             std::string& message);
  bool draw(std::shared_ptr<tex::TeXRender> render, Graphics2D& graphics, int x, int y);
  bool exportViewState(std::shared_ptr<tex::TeXRender> render, std::vector<uint8_t>& out);
  // A copy of the render whose insets are grown to hold all its ink (glyphs
  // may reach past the formula's box), for pictures and previews drawn at the
  // render's size; null for an empty render or an engine not started.
  std::shared_ptr<tex::TeXRender> inkFitted(std::shared_ptr<tex::TeXRender> render);
  // The render fitted to its ink and drawn on white, at least one pixel each
  // way: the picture that tools and tests save or compare. Null when there is
  // nothing to fit or the drawing fails.
  std::unique_ptr<gfx::Surface> drawnOnWhite(std::shared_ptr<tex::TeXRender> render);

  // Points digits, Latin letters, common operators and Greek letters at the
  // chosen Times New Roman faces.
  void applyTextFontStyles(int numberFontStyle, int letterFontStyle, int greekFontStyle);

  // The engine context, null until init succeeds.
  tex::TeXContext* context();

  ~LaTeXEngine();

private:
  LaTeXEngine() = default;

  std::unique_ptr<tex::TeXContext> context_;
  bool initialised_ = false;
  // The styles last applied and the font tables' version right after: every
  // render asks for its styles, and setting them again cost a fifth of its time.
  std::array<int, 3> appliedStyles_{};
  uint64_t appliedVersion_ = 0;
  bool stylesApplied_ = false;
  std::recursive_mutex mutex_;
};
