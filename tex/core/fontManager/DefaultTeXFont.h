#pragma once

#include "tex/core/fontManager/TeXFont.h"

namespace fontManager {

// The TeX font of one render over the process-wide font registry.
class DefaultTeXFont : public TeXFont {
public:
    DefaultTeXFont(tex::TeXContext* context, float size);

    // Size factor of a TeX style from the general settings (display styles 1).
    static float styleFactor(int8_t style);
    // The font that draws `id`'s characters in `style`: its 7pt or 5pt design in
    // script styles when it has one (and, given `c`, that design has the character).
    static int sizedFontId(int id, int8_t style, const uint16_t* c);
    // "DeclareMathSizes": sets the three factors relative to `base` and the default size;
    // a zero or non-finite size leaves them unchanged.
    static void setSizeFactors(float base, float text, float script, float scriptScript);
    // "magnification": value / 1000, stored and returned; 0 switches it off. A
    // non-finite value keeps (and returns) the current one.
    static float setMagnification(float value);
    static float magnification();
    // -1 while no "DeclareMathSizes" has run.
    static float defaultSize();
    // The stored default size and magnification themselves, for saving and
    // restoring them around one render.
    static float& defaultSizeSetting();
    static float& magnificationSetting();

    float getScaleFactor() const override;
    float getAxisHeight(int8_t style, const tex::TeXContext* context) const override;
    float getBigOpSpacing1(int8_t style, const tex::TeXContext* context) const override;
    float getBigOpSpacing2(int8_t style, const tex::TeXContext* context) const override;
    float getBigOpSpacing3(int8_t style, const tex::TeXContext* context) const override;
    float getBigOpSpacing4(int8_t style, const tex::TeXContext* context) const override;
    float getBigOpSpacing5(int8_t style, const tex::TeXContext* context) const override;
    void getChar(Char& out, const std::string& symbolName, int8_t style, bool& err) const override;
    void getChar(Char& out, const CharFont& cf, int8_t style) const override;
    void getChar(Char& out, uint16_t c, const std::string& textStyle, int8_t style, bool& err,
                 std::string& msg) const override;
    void getDefaultChar(Char& out, uint16_t c, int8_t style, bool& err, std::string& msg) const override;
    float getDefaultRuleThickness(int8_t style, const tex::TeXContext* context) const override;
    float getDenom1(int8_t style, const tex::TeXContext* context) const override;
    float getDenom2(int8_t style, const tex::TeXContext* context) const override;
    void getExtension(Extension& out, const Char& c, int8_t style) const override;
    float getKern(const CharFont& left, const CharFont& right, int8_t style) const override;
    std::shared_ptr<CharFont> getLigature(const CharFont& left, const CharFont& right) const override;
    int getMuFontId() const override;
    void getNextLarger(Char& out, const Char& c, int8_t style) const override;
    float getNum1(int8_t style, const tex::TeXContext* context) const override;
    float getNum2(int8_t style, const tex::TeXContext* context) const override;
    float getNum3(int8_t style, const tex::TeXContext* context) const override;
    float getQuad(int8_t style, int fontId, const tex::TeXContext* context) const override;
    float getSize() const override;
    float getSkew(const CharFont& cf, int8_t style) const override;
    float getSpace(int8_t style) const override;
    float getTextSpace(int8_t style) const override;
    float getTextStretch(int8_t style) const override;
    bool getTextChar(Char& out, uint16_t c, int8_t style, int32_t namedFontId) const override;
    float getSub1(int8_t style, const tex::TeXContext* context) const override;
    float getSub2(int8_t style, const tex::TeXContext* context) const override;
    float getSubDrop(int8_t style, const tex::TeXContext* context) const override;
    float getSup1(int8_t style, const tex::TeXContext* context) const override;
    float getDelim1(int8_t style, const tex::TeXContext* context) const override;
    float getDelim2(int8_t style, const tex::TeXContext* context) const override;
    float getSup2(int8_t style, const tex::TeXContext* context) const override;
    float getSup3(int8_t style, const tex::TeXContext* context) const override;
    float getSupDrop(int8_t style, const tex::TeXContext* context) const override;
    float getXHeight(int8_t style, int fontId, const tex::TeXContext* context) const override;
    float getEm(int8_t style, const tex::TeXContext* context) const override;
    bool hasNextLarger(const CharFont& cf) const override;
    bool hasSpace(int fontId) const override;
    void setBold(bool b) override { bold = b; }
    bool getBold() const override { return bold; }
    void setRoman(bool r) override { roman = r; }
    bool getRoman() const override { return roman; }
    void setTt(bool t) override { tt = t; }
    bool getTt() const override { return tt; }
    void setIt(bool i) override { it = i; }
    bool getIt() const override { return it; }
    void setSs(bool s) override { ss = s; }
    bool getSs() const override { return ss; }
    bool isExtensionChar(const CharFont& cf) const override;
    std::shared_ptr<TeXFont> copy() const override;

    tex::TeXContext* context;
    float scaleFactor = 1.0f;
    float size;
    bool bold = false;
    bool roman = false;
    bool ss = false;
    bool tt = false;
    bool it = false;

private:
    // Font parameter `index` (of the names DefaultTeXFont.cpp lists) at the style's size.
    float parameter(int index, int8_t style, const tex::TeXContext* ctx) const;
    // The font of text's interword space in this face (bold, italic, sans or
    // typewriter as set) at the style's size.
    int textFaceId(int8_t style) const;
    // The code and metrics of character `c` of the font at `factor`, shared
    // with every Char of the same (no metrics when the font has none for it).
    const std::shared_ptr<Char::CharAndMetrics>& measuredChar(uint16_t c, int32_t fontId, float factor) const;
    // The same worked out from the font tables; `scale` is the base size times `factor`.
    static const std::shared_ptr<Char::CharAndMetrics>& measuredUncached(uint16_t c, int32_t fontId, float factor,
                                                                         float scale);
    static const std::string& defaultStyleFor(uint16_t c);
};

}  // namespace fontManager
