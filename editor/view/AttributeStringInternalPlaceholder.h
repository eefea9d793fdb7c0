#pragma once
// An inline object of a Text's paragraph (an embellished fragment, or the
// room for an italic correction): the paragraph reserves its box and places
// it through setFrame; the attributed string draws and writes it.

class Graphics;
class TQStream;

class AttributeStringInternalPlaceholder {
public:
  struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Frame&) const = default;
  };
  struct Position {
    double x = 0;
    double y = 0;
    bool operator==(const Position&) const = default;
  };

  virtual ~AttributeStringInternalPlaceholder() = default;
  // Whether the paragraph lays the object out inline (every placeholder does).
  virtual bool isInline() const = 0;
  // Drops what the object cached from a previous layout (nothing so far).
  virtual void invalidate() = 0;
  virtual Frame frame() const = 0;
  // Height above the text baseline, and depth below it.
  virtual double ascent() const = 0;
  virtual double descent() const = 0;
  // Where the paragraph put it: the stored frame's x and y.
  virtual Position position() const = 0;
  virtual void setFrame(const Frame& frame) = 0;
  virtual bool viewState(TQStream& stream, double x, double y) const = 0;
  virtual void draw(Graphics& graphics, float x, float y) const = 0;
  virtual double italicCorrection() const = 0;
};
