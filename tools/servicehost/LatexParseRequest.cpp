#include "tools/servicehost/LatexParseRequest.h"

#include <cstdint>

namespace {

bool readSized(std::string_view &bytes, std::string_view &field)
{
    if (bytes.empty())
        return false;
    const auto byte = [&bytes](size_t i) { return uint64_t(static_cast<unsigned char>(bytes[i])); };
    uint64_t length = byte(0);
    size_t prefix = 1;
    if (length == 0xFF) {
        if (bytes.size() < 2)
            return false;
        const uint64_t width = byte(1);
        if (width > 2)
            return false;
        const size_t size = size_t(2) << width;  // 2, 4 or 8 bytes
        if (bytes.size() < 2 + size)
            return false;
        length = 0;
        for (size_t i = 0; i < size; ++i)
            length |= byte(2 + i) << (8 * i);
        prefix = 2 + size;
    }
    if (length > bytes.size() - prefix)
        return false;
    field = bytes.substr(prefix, size_t(length));
    bytes.remove_prefix(prefix + size_t(length));
    return true;
}

void appendSized(std::string &out, std::string_view field)
{
    const uint64_t length = field.size();
    if (length < 255) {
        out += char(length);
    } else {
        const int size = length <= 0xFFFF ? 2 : length <= 0xFFFFFFFFull ? 4 : 8;
        out += char(0xFF);
        out += char(size == 2 ? 0 : size == 4 ? 1 : 2);
        for (int i = 0; i < size; ++i)
            out += char((length >> (8 * i)) & 0xFF);
    }
    out += field;
}

bool isUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (n & 0x3F);
        }
        static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

bool readLatexParseRequest(std::string_view bytes, LatexParseRequest &out, std::string &error)
{
    std::string_view latex, attribute;
    if (!readSized(bytes, latex) || !readSized(bytes, attribute)) {
        error = "The request is cut short";
        return false;
    }
    if (!bytes.empty()) {
        error = "The request has bytes after its two fields";
        return false;
    }
    if (latex.empty()) {
        error = "LaTeX content is empty";
        return false;
    }
    if (!isUtf8(latex)) {
        error = "The LaTeX is not UTF-8";
        return false;
    }
    if (!out.attribute.ParseFromArray(attribute.data(), int(attribute.size()))) {
        error = "The text attribute does not parse";
        return false;
    }
    out.latex = std::string(latex);
    return true;
}

std::string latexParseRequest(std::string_view latex, const EquationModel::TextAttribute &attribute)
{
    std::string out;
    appendSized(out, latex);
    appendSized(out, attribute.SerializeAsString());
    return out;
}
