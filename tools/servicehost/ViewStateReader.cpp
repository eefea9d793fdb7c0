/*
 * Decodes a binary view state into a tree of drawable boxes and a table of glyph outlines.
 * readViewState takes the fields in stream order: text size, colour, four insets, the root box,
 * then the outline table. Reader walks the bytes with one position that only moves forward, and
 * box() calls itself for nested boxes. Character boxes refer to outlines by index in a table they
 * share, because that table comes after them in the stream. Broken input throws Failure, which
 * readViewState turns into false with a reason and an emptied result.
 */
#include "tools/servicehost/ViewStateReader.h"

#include <cmath>
#include <cstring>

#include "tex/core/view/RuleView.h"
#include "tex/core/view/StrutView.h"
#include "tex/core/view/HorizontalView.h"
#include "tex/core/view/VerticalView.h"
#include "tex/core/view/ViewState.h"
#include "tex/core/view/decor/ColorView.h"
#include "tex/core/view/decor/FramedView.h"
#include "tex/core/view/decor/RotateView.h"
#include "tex/core/view/decor/ScaleView.h"
#include "tex/core/view/decor/WrapperView.h"
#include "tools/servicehost/OutlineView.h"
#include "tools/servicehost/SvgPathText.h"

namespace {

// Formulas nest a few dozen boxes deep; this bounds the reader's stack.
constexpr int kMaxDepth = 256;
// Sizes, offsets, scales and angles of real formulas stay far below this.
constexpr float kMaxNumber = 1e6f;

// Carries a reason from deep in the recursion straight to readViewState, the one place that
// catches it.
struct Failure
{
    std::string reason;
};

// Works on the caller's bytes without copying them, so they must outlive it. pos_ never passes
// size_, since bytes are checked before they are taken; remaining() relies on that not to wrap.
class Reader
{
public:
    Reader(const uint8_t *data, size_t size, std::shared_ptr<std::vector<gfx::Path>> outlines)
        : data_(data), size_(size), outlines_(std::move(outlines))
    {
    }

    size_t remaining() const { return size_ - pos_; }

    uint8_t byte()
    {
        need(1);
        return data_[pos_++];
    }
    float float32()
    {
        const float f = anyFloat32();
        // NaN or huge sizes send the drawing into cairo's slow paths for seconds.
        if (!inRange(f))
            throw Failure{"number out of range"};
        return f;
    }
    // Takes four bytes, low byte first, as the bits of a float without judging the value;
    // float32() adds the range check.
    float anyFloat32()
    {
        const uint32_t bits = little(4);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    static bool inRange(float f) { return std::isfinite(f) && std::fabs(f) <= kMaxNumber; }
    int32_t int32() { return static_cast<int32_t>(little(4)); }
    // A first byte below 255 is the value itself. 255 announces a width byte, 0, 1 or 2 for two,
    // four or eight bytes, low byte first: FF 00 2C 01 is 300.
    uint64_t varuint()
    {
        const uint8_t first = byte();
        if (first != 0xFF)
            return first;
        switch (byte()) {
        case 0: return little(2);
        case 1: return little(4);
        case 2: return little(8);
        default: throw Failure{"bad compact integer"};
        }
    }
    std::string_view text()
    {
        const uint64_t length = varuint();
        if (length > remaining())
            throw Failure{"text runs past the end"};
        std::string_view t(reinterpret_cast<const char *>(data_ + pos_), size_t(length));
        pos_ += size_t(length);
        return t;
    }

    // One box record, or null for the end byte.
    std::shared_ptr<view::View> box(int depth)
    {
        // The root is at depth 0, so 256 is the deepest level read. The end byte of a row is read
        // one level down and counts too.
        if (depth > kMaxDepth)
            throw Failure{"boxes nested too deep"};
        const uint8_t opcode = byte();
        if (opcode == tex::kViewStateEnd)
            return nullptr;
        // Width, height, depth and shift, in that order; they come before the fields of the box's
        // own kind.
        float head[4];
        for (float &f : head)
            f = float32();
        std::shared_ptr<view::View> result;
        switch (opcode) {
        case tex::kViewStateStrut:
            result = std::make_shared<view::StrutView>(0, 0, 0, 0);
            break;
        case tex::kViewStateGlue: {
            const float shrink = float32();
            const float stretch = float32();
            result = std::make_shared<view::GlueView>(0, shrink, stretch);
            break;
        }
        case tex::kViewStateChar: {
            const float factor = float32();
            float32();  // italic correction: layout only
            // A character without an outline becomes a strut, which keeps its measurements but
            // draws nothing.
            if (byte() == tex::kViewStateFieldPresent)
                result = std::make_shared<OutlineView>(outlines_, size_t(varuint()), factor);
            else
                result = std::make_shared<view::StrutView>(0, 0, 0, 0);
            break;
        }
        case tex::kViewStateText: {
            const float size = float32();
            if (byte() == tex::kViewStateFieldPresent) {
                auto path = parseSvgPathText(text());
                if (!path)
                    throw Failure{"bad text outline"};
                // A text brings its outline inside the record, so the box takes it over and needs
                // no table; a size of 20 gives a factor of 2.
                result = std::make_shared<OutlineView>(std::move(*path), size * 0.1f);
            } else {
                result = std::make_shared<view::StrutView>(0, 0, 0, 0);
            }
            break;
        }
        case tex::kViewStateLine: {
            const uint64_t count = varuint();
            // Checked before the vector is allocated: each number takes four bytes, so 32 bytes
            // left allow a count of 8 at most. The numbers must come in fours.
            if (count > remaining() / 4 || count % 4 != 0)
                throw Failure{"bad line list"};
            std::vector<float> points(static_cast<size_t>(count));
            for (float &p : points)
                p = float32();
            const float stroke = float32();
            bool error = false;
            std::string message;
            result = std::make_shared<view::LineView>(std::move(points), stroke, error, message);
            break;
        }
        case tex::kViewStateRule: {
            const auto color = uint32_t(varuint());
            const float raise = float32();
            result = std::make_shared<view::RuleView>(head[1], head[0], raise, color, false);
            break;
        }
        case tex::kViewStateRow: {
            auto row = std::make_shared<view::HorizontalView>();
            children(*row, depth);
            result = row;
            break;
        }
        case tex::kViewStateColumn: {
            auto column = std::make_shared<view::VerticalView>();
            // An empty column keeps the largest float here; only children use it.
            column->leftmost = anyFloat32();
            children(*column, depth);
            if (!column->children.empty() && !inRange(column->leftmost))
                throw Failure{"number out of range"};
            result = column;
            break;
        }
        case tex::kViewStateColor: {
            const auto background = uint32_t(varuint());
            const auto foreground = uint32_t(varuint());
            // The fields go into locals before the nested box is read, because C++ leaves the
            // order of argument evaluation open. The constructor takes the colours in the opposite
            // order to the stream.
            result = std::make_shared<view::ColorView>(box(depth + 1), foreground, background);
            break;
        }
        case tex::kViewStateScale: {
            const float sx = float32();
            const float sy = float32();
            auto scale = std::make_shared<view::ScaleView>(box(depth + 1), sx, sy);
            // Set again from the stream so that the stored values stand whatever the constructor
            // made of them.
            scale->sx = sx;
            scale->sy = sy;
            result = scale;
            break;
        }
        case tex::kViewStateRotate: {
            const float angle = float32();
            const float xmin = float32();
            const float shiftX = float32();
            const float shiftY = float32();
            // Built with zeros; the angle and shifts from the stream then replace what the
            // constructor set.
            auto rotate = std::make_shared<view::RotateView>(box(depth + 1), 0.0f, 0.0f, 0.0f);
            rotate->angle = angle;
            rotate->xmin = xmin;
            rotate->shiftX = shiftX;
            rotate->shiftY = shiftY;
            result = rotate;
            break;
        }
        case tex::kViewStateFramed: {
            const float thickness = float32();
            const float space = float32();
            const auto background = uint32_t(varuint());
            const auto line = uint32_t(varuint());
            auto framed = std::make_shared<view::FramedView>(box(depth + 1), thickness, space);
            framed->backgroundColor = background;
            framed->lineColor = line;
            result = framed;
            break;
        }
        case tex::kViewStateOval: {
            const float thickness = float32();
            const float space = float32();
            const float radius = float32();
            const float multiplier = float32();
            auto oval = std::make_shared<view::OvalView>(box(depth + 1), thickness, space);
            oval->cornerRadius = radius;
            oval->multiplier = multiplier;
            result = oval;
            break;
        }
        case tex::kViewStateShadow: {
            const float thickness = float32();
            const float space = float32();
            const float shadow = float32();
            auto box_ = std::make_shared<view::ShadowView>(box(depth + 1), thickness, space);
            box_->shadowSize = shadow;
            result = box_;
            break;
        }
        case tex::kViewStateWrapper: {
            const auto background = uint32_t(varuint());
            const auto foreground = uint32_t(varuint());
            const float inset = float32();
            auto wrapper = std::make_shared<view::WrapperView>(box(depth + 1), 0.0f, 0.0f, 0.0f, int8_t(0));
            wrapper->background = background;
            wrapper->foreground = foreground;
            wrapper->leftInset = inset;
            result = wrapper;
            break;
        }
        default:
            // Records carry no length, so an unknown one cannot be stepped over and the whole read
            // ends.
            throw Failure{"unknown box opcode " + std::to_string(opcode)};
        }
        // Set last, over whatever the constructors worked out from their arguments, so the box
        // keeps the measurements in the stream.
        result->width = head[0];
        result->height = head[1];
        result->depth = head[2];
        result->shift = head[3];
        return result;
    }

private:
    void need(size_t n)
    {
        if (n > remaining())
            throw Failure{"view state cut short"};
    }
    uint64_t little(int bytes)
    {
        need(size_t(bytes));
        uint64_t v = 0;
        // Widened before the shift, since a byte promoted to int could not be shifted by 32 or
        // more.
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(data_[pos_ + size_t(i)]) << (8 * i);
        pos_ += size_t(bytes);
        return v;
    }
    void children(view::View &parent, int depth)
    {
        while (auto child = box(depth + 1))
            parent.children.push_back(std::move(child));
    }

    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
    std::shared_ptr<std::vector<gfx::Path>> outlines_;
};

} // namespace

bool readViewState(const uint8_t *data, size_t size, ReadViewState &out, std::string &error)
{
    out = ReadViewState{};
    // Made before the reader, because character boxes take this pointer and see the outlines
    // filled in below.
    out.outlines = std::make_shared<std::vector<gfx::Path>>();
    try {
        Reader in(data, size, out.outlines);
        out.textSize = in.float32();
        out.foreground = uint32_t(in.varuint());
        out.left = in.int32();
        out.right = in.int32();
        out.top = in.int32();
        out.bottom = in.int32();
        out.root = in.box(0);
        const uint64_t count = in.varuint();
        // Each outline takes at least its length byte, so a larger count cannot be true; this also
        // bounds the reserve.
        if (count > in.remaining())
            throw Failure{"path table larger than the data"};
        out.outlines->reserve(size_t(count));
        for (uint64_t i = 0; i < count; ++i) {
            auto path = parseSvgPathText(in.text());
            if (!path)
                throw Failure{"bad glyph outline"};
            out.outlines->push_back(std::move(*path));
        }
        if (in.remaining() != 0)
            throw Failure{"extra bytes after the view state"};
    } catch (const Failure &failure) {
        error = failure.reason;
        // Drops a half-read tree, so after a failure the caller finds default values and a null
        // outline table.
        out = ReadViewState{};
        return false;
    }
    return true;
}
