/*
 * Turns the path text of an outline into a gfx::Path in one pass from left to right. The cursor
 * steps over separators and yields letters and numbers, and the parser keeps the current command
 * so that coordinates without a letter repeat it. The first thing that does not fit ends the parse
 * without a path; empty text gives an empty path.
 */
#include "tools/servicehost/SvgPathText.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {

class Cursor
{
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    void skipSeparators()
    {
        while (pos_ < text_.size() && (std::isspace(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == ','))
            ++pos_;
    }
    bool atEnd()
    {
        skipSeparators();
        return pos_ >= text_.size();
    }
    // An e or E does not count as a command, so it is left to number(), which fails on it.
    bool atCommand()
    {
        skipSeparators();
        return pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_])) &&
               text_[pos_] != 'e' && text_[pos_] != 'E';
    }
    char command() { return text_[pos_++]; }
    // from_chars stops at the first character that cannot belong to the number, so 1-2 reads as 1
    // and then -2. It also accepts inf and nan, hence the finite check.
    bool number(float &out)
    {
        skipSeparators();
        const char *begin = text_.data() + pos_;
        const char *end = text_.data() + text_.size();
        auto [next, ec] = std::from_chars(begin, end, out);
        if (ec != std::errc() || !std::isfinite(out))
            return false;
        pos_ += static_cast<size_t>(next - begin);
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

} // namespace

std::optional<gfx::Path> parseSvgPathText(std::string_view text)
{
    gfx::Path path;
    Cursor in(text);
    char command = 0;
    while (!in.atEnd()) {
        // Z reads no numbers, so digits after it would keep the loop from ever advancing; they are
        // refused here.
        if (in.atCommand())
            command = in.command();
        else if (command == 0 || command == 'Z')
            return std::nullopt;  // numbers without a command
        float v[6];
        auto numbers = [&](int n) {
            for (int i = 0; i < n; ++i)
                if (!in.number(v[i]))
                    return false;
            return true;
        };
        switch (command) {
        case 'M':
            if (!numbers(2))
                return std::nullopt;
            path.moveTo(v[0], v[1]);
            command = 'L';  // further pairs are lines
            break;
        case 'L':
            if (!numbers(2))
                return std::nullopt;
            path.lineTo(v[0], v[1]);
            break;
        case 'Q':
            if (!numbers(4))
                return std::nullopt;
            path.quadTo(v[0], v[1], v[2], v[3]);
            break;
        case 'C':
            if (!numbers(6))
                return std::nullopt;
            path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        case 'Z':
            path.close();
            break;
        default:
            return std::nullopt;
        }
    }
    return path;
}
