/*
 * Gives the host's default answers to the editor and encodes its parse requests. Input is accepted
 * unless a subclass decides otherwise. A request is built as two length-prefixed fields in one
 * buffer, then passed to the shared parser client, whose reply goes back as plain bytes. A service
 * failure arrives as an empty reply, so the receiver has a single path for both.
 */
#include "editor/frontend/VisualEquationEditorDelegate.h"

#include "services/LaTeXParserClient.h"

#include <string>

VisualEquationEditorDelegate::~VisualEquationEditorDelegate() = default;

bool VisualEquationEditorDelegate::canEdit() const
{
    return true;
}

void VisualEquationEditorDelegate::parseLaTeX(const std::vector<uint8_t> &request,
                                              const std::function<void(const std::vector<uint8_t> &)> &done) const
{
    if (!done)
        return;
    const QByteArray body(reinterpret_cast<const char *>(request.data()), qsizetype(request.size()));
    LaTeXParserClient::instance().parse(
        body,
        [done](const QByteArray &reply) { done(std::vector<uint8_t>(reply.begin(), reply.end())); },
        [done](const QString &, const QString &) { done({}); });
}

namespace {

void appendLittleEndian(std::vector<uint8_t> &out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

} // namespace

void appendSizedField(std::vector<uint8_t> &out, const std::string &field)
{
    const uint64_t length = field.size();
    // 255 already takes the long form, because 0xFF as first byte marks it. A field of 300 bytes
    // starts with FF 00 2C 01.
    if (length <= 254) {
        out.push_back(uint8_t(length));
    } else if (length <= 0xFFFF) {
        out.insert(out.end(), {0xFF, 0x00});
        appendLittleEndian(out, length, 2);
    } else if (length <= 0xFFFFFFFFu) {
        out.insert(out.end(), {0xFF, 0x01});
        appendLittleEndian(out, length, 4);
    } else {
        out.insert(out.end(), {0xFF, 0x02});
        appendLittleEndian(out, length, 8);
    }
    out.insert(out.end(), field.begin(), field.end());
}

std::vector<uint8_t> makeLaTeXParseRequest(const std::string &latexUtf8, const std::string &attribute)
{
    std::vector<uint8_t> request;
    // The extra 20 bytes cover two length prefixes of at most 10 bytes each: two marker bytes and
    // eight of length.
    request.reserve(latexUtf8.size() + attribute.size() + 20);
    appendSizedField(request, latexUtf8);
    appendSizedField(request, attribute);
    return request;
}
