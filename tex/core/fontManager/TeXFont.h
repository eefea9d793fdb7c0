#pragma once

#include "tex/core/fontManager/Char.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tex {
class TeXContext;
}

namespace fontManager {

// What layout asks of the font of a render: TeX font parameters, font-wide
// lengths and characters. `style` is the TeX style 0..7 of the environment;
// lengths are in units of the render's text size.
class TeXFont {
public:
    virtual ~TeXFont();

    virtual float getScaleFactor() const = 0;
    virtual float getAxisHeight(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getBigOpSpacing1(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getBigOpSpacing2(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getBigOpSpacing3(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getBigOpSpacing4(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getBigOpSpacing5(int8_t style, const tex::TeXContext* context) const = 0;
    virtual void getChar(Char& out, const std::string& symbolName, int8_t style, bool& err) const = 0;
    // As getChar by name; a symbol the fonts cannot draw also gets the message
    // "No glyph for the symbol '<name>' in the current fonts".
    void getNamedChar(Char& out, const std::string& symbolName, int8_t style, bool& err, std::string& msg) const;
    virtual void getChar(Char& out, const CharFont& cf, int8_t style) const = 0;
    virtual void getChar(Char& out, uint16_t c, const std::string& textStyle, int8_t style, bool& err,
                         std::string& msg) const = 0;
    virtual void getDefaultChar(Char& out, uint16_t c, int8_t style, bool& err, std::string& msg) const = 0;
    // The glyph that text in this font's face (bold, italic, sans or
    // typewriter as it is set) gives a typed ASCII sign in place of the
    // symbol's own glyph from font namedFontId (-1: none); false when the face
    // holds no such sign and the caller keeps its own.
    virtual bool getTextChar(Char&, uint16_t, int8_t, int32_t) const { return false; }
    virtual float getDefaultRuleThickness(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getDenom1(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getDenom2(int8_t style, const tex::TeXContext* context) const = 0;
    // Least size of a generalized fraction's delimiters in display (1) and other (2) styles.
    virtual float getDelim1(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getDelim2(int8_t style, const tex::TeXContext* context) const = 0;
    virtual void getExtension(Extension& out, const Char& c, int8_t style) const = 0;
    virtual float getKern(const CharFont& left, const CharFont& right, int8_t style) const = 0;
    virtual std::shared_ptr<CharFont> getLigature(const CharFont& left, const CharFont& right) const = 0;
    virtual int getMuFontId() const = 0;
    virtual void getNextLarger(Char& out, const Char& c, int8_t style) const = 0;
    virtual float getNum1(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getNum2(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getNum3(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getQuad(int8_t style, int fontId, const tex::TeXContext* context) const = 0;
    virtual float getSize() const = 0;
    virtual float getSkew(const CharFont& cf, int8_t style) const = 0;
    virtual float getSpace(int8_t style) const = 0;
    // The interword space of text in this font's face (bold, italic, sans or
    // typewriter as it is set), where math's is always the roman face's.
    virtual float getTextSpace(int8_t style) const { return getSpace(style); }
    // How far that space stretches; negative when the face does not say.
    virtual float getTextStretch(int8_t) const { return -1; }
    virtual float getSub1(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getSub2(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getSubDrop(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getSup1(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getSup2(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getSup3(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getSupDrop(int8_t style, const tex::TeXContext* context) const = 0;
    virtual float getXHeight(int8_t style, int fontId, const tex::TeXContext* context) const = 0;
    virtual float getEm(int8_t style, const tex::TeXContext* context) const = 0;
    virtual bool hasNextLarger(const CharFont& cf) const = 0;
    virtual bool hasSpace(int fontId) const = 0;
    virtual void setBold(bool bold) = 0;
    virtual bool getBold() const = 0;
    virtual void setRoman(bool roman) = 0;
    virtual bool getRoman() const = 0;
    virtual void setTt(bool tt) = 0;
    virtual bool getTt() const = 0;
    virtual void setIt(bool it) = 0;
    virtual bool getIt() const = 0;
    virtual void setSs(bool ss) = 0;
    virtual bool getSs() const = 0;
    virtual bool isExtensionChar(const CharFont& cf) const = 0;
    virtual std::shared_ptr<TeXFont> copy() const = 0;
};

}  // namespace fontManager
