#pragma once
// The document's type sizes and spacings, turned from their texts
// ("12 points", "58 percentage") into points and ratios for layout.

#include "proto/Schemas.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

class SizeInfo;
class ViewStateWriter;
namespace gfx {
class Font;
}

// (value, unit) of "<number> <unit>"; (0, "") when no number can be read.
std::pair<double, std::string> parseMeasure(const std::string& s);
// Absolute units to points; an unknown unit is taken as points.
double absoluteUnitToPoints(double value, const std::string& unit);
// Fixed notation with trailing zeros (and a trailing point) removed.
std::string formatFixedTrimmed(double x, int precision);

class TypographySettings {
public:
  static constexpr int kTypeSizeCount = 8;
  static constexpr int kSpacingCount = 30;
  // No converted size or spacing is larger than this (points), so that no
  // scene, canvas or scroll range overflows.
  static constexpr double kMaximumPoints = 1000;

  // What the settings reach of their scene: its text font and its Text
  // views (told to lay out again after setBaseSize).
  struct SceneLink {
    std::function<const gfx::Font*()> textFont;
    std::function<void()> contentChanged;
  };

  // Loads the setting (the front end's default document setting when none).
  explicit TypographySettings(EquationModel::GlobalSetting setting = defaultSetting());

  static EquationModel::GlobalSetting defaultSetting();

  void setSceneLink(SceneLink link) { link_ = std::move(link); }

  const EquationModel::GlobalSetting& setting() const { return setting_; }
  // Replaces the kept setting (type sizes, spacings and styles); load() follows.
  void setSetting(EquationModel::GlobalSetting setting) { setting_ = std::move(setting); }

  void load();
  // The typography block of the view state: the type-size and spacing
  // strings exactly as stored.
  bool writeViewState(ViewStateWriter& writer) const;
  void loadTypeSizes();
  void loadSpacings();

  // A value outside 1..7 gives the full size.
  double typeSizePoints(int typeSize) const;
  double pointSize(const SizeInfo& size) const;
  double toPoints(double value, const std::string& unit) const;

  // The equation's base size: rewrites type size 0, reloads, relays the texts.
  void setBaseSize(double points);

  // "Times New Roman" at 18 from the scene's math font; null without a scene.
  const gfx::Font* textFont() const;

  // Points, except indices 16, 17 and 22, which are ratios (1.0 = 100 %).
  std::array<double, kTypeSizeCount> typeSizes{};
  std::array<double, kSpacingCount> spacings{};

private:
  EquationModel::GlobalSetting setting_;
  SceneLink link_;
};
