/*
 * Fills the protobuf messages that carry equations. buildRenderEquationMessage makes a render
 * request; buildTWLEquationInfo describes a rendered equation, and serializeTWLEquationInfo packs
 * that description as bytes into an Equation record. The two Ovex functions write Equation records
 * directly. The record's version goes with its content: 3 holds LaTeX source, 4 native data with a
 * math font name, 5 a serialised TWLEquationInfo. No state is shared between calls.
 */
#include "services/EquationMessageBuilders.h"

namespace msg = TarvequilloWexel::Message;
using OvexIM::Node::Equation;

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// An empty result means that serialising failed: every caller sets a version other than 0, so a
// good record has at least some bytes.
QByteArray serialized(const Equation &record)
{
    std::string bytes;
    if (!record.SerializeToString(&bytes))
        return {};
    // The size is passed along because serialised data may contain NUL bytes, at which a plain C
    // string would end.
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// The enumeration's values lie one above the program's codes: 0 becomes 1 and 3 becomes 4, while
// -1 or 4 gives Normal.
Equation::FontStyle fontStyle(int style)
{
    return style >= 0 && style <= 3 ? Equation::FontStyle(style + 1) : Equation::Normal;
}

} // namespace

// Writes the colour premultiplied: each channel is scaled by the alpha, which is not stored by
// itself. Pure red at half alpha becomes about (0.5, 0, 0), the same as an opaque dark red, so the
// original colour cannot be recovered from the message. An invalid colour counts as opaque black.
void fillTWLColor(const QColor &color, msg::TWLColor *out)
{
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::black);
    const float alpha = rgb.alphaF();
    out->set_red(double(alpha * float(rgb.redF())));
    out->set_green(double(float(rgb.greenF()) * alpha));
    out->set_blue(double(float(rgb.blueF()) * alpha));
}

// Packs as 0xAARRGGBB without premultiplying, unlike fillTWLColor: red 255 at alpha 128 gives
// 0x80FF0000, and an invalid colour gives 0xFF000000.
std::uint32_t packedForeground(const QColor &color)
{
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::black);
    // The casts come before the shifts because an alpha of 128 or more, shifted by 24, does not
    // fit a signed 32-bit int.
    return (std::uint32_t(rgb.alpha()) << 24) | (std::uint32_t(rgb.red()) << 16) | (std::uint32_t(rgb.green()) << 8)
           | std::uint32_t(rgb.blue());
}

msg::TWLRenderEquationWithLatexMessage buildRenderEquationMessage(const WexelRenderRequest &request,
                                                                  const QString &sessionId, std::uint64_t messageId)
{
    msg::TWLRenderEquationWithLatexMessage m;
    m.set_version(1);
    m.set_sessionid(utf8(sessionId));
    m.set_taskid(utf8(request.taskId));
    m.set_preamble(utf8(request.preamble));
    m.set_body(utf8(request.body));
    // Numbers outside an enumeration would make the message unparseable on
    // the other side; the setters assert on them, so they are cast through.
    m.set_mode(msg::TWLRenderEquationWithLatexMessage::LaTexMode(request.mode));
    m.set_enginetype(msg::TWLRenderEquationWithLatexMessage::LaTexEngineType(request.engineType));
    m.set_format(msg::TWLRenderEquationWithLatexMessage::Format(request.format));
    m.set_fontsize(request.fontSize);
    m.set_leftmargin(double(request.leftMargin));
    m.set_topmargin(double(request.topMargin));
    m.set_rightmargin(double(request.rightMargin));
    m.set_bottommargin(double(request.bottomMargin));
    fillTWLColor(request.color, m.mutable_color());
    m.set_messageid(messageId);
    return m;
}

msg::TWLEquationInfo buildTWLEquationInfo(const QString &preamble, const QString &body, int serverType,
                                          int engineType, int mode, const QString &templateName, double fontSize,
                                          const QColor &color, float leftMargin, float topMargin, float rightMargin,
                                          float bottomMargin, const QByteArray &content, double baseline)
{
    msg::TWLEquationInfo info;
    info.set_version(1);
    info.set_servertype(msg::TWLEquationInfo::ServerType(serverType));
    info.set_enginetype(msg::TWLEquationInfo::LaTexEngineType(engineType));
    info.set_mode(msg::TWLEquationInfo::LaTexMode(mode));
    info.set_templatename(utf8(templateName));
    info.set_fontsize(fontSize);
    fillTWLColor(color, info.mutable_color());
    info.set_leftmargin(double(leftMargin));
    info.set_topmargin(double(topMargin));
    info.set_rightmargin(double(rightMargin));
    info.set_bottommargin(double(bottomMargin));
    // The format is fixed, so content has to be the bytes of a PDF.
    info.set_format(msg::TWLEquationInfo::PDF);
    info.set_preamble(utf8(preamble));
    info.set_body(utf8(body));
    info.set_content(content.constData(), size_t(content.size()));
    info.set_baseline(baseline);
    return info;
}

// Wraps info in an Equation record. fontSize and foreground are written beside the size and colour
// already inside info, and nothing here compares them, so the caller must pass values that agree.
QByteArray serializeTWLEquationInfo(const msg::TWLEquationInfo &info, double fontSize, std::uint32_t foreground)
{
    std::string data;
    // The partial form does not fail over unset required fields in info; the outer record goes
    // through the checking form in serialized().
    if (!info.SerializePartialToString(&data))
        return {};
    Equation record;
    record.set_version(5);
    record.set_latex(std::string());
    record.set_data(data);
    record.set_fontsize(fontSize);
    record.set_foreground(foreground);
    record.set_numberfontstyle(Equation::Normal);
    record.set_letterfontstyle(Equation::Italic);
    record.set_baselineoffset(0.0);
    return serialized(record);
}

// Keeps the source itself, so the equation is stored as text with its styles and no rendered data.
QByteArray buildOvexEquationMessage(const QString &latex, int textRenderChoice, int numberStyle, int letterStyle,
                                    float fontSize, std::uint32_t foreground)
{
    Equation record;
    record.set_version(3);
    record.set_latex(utf8(latex));
    record.set_fontsize(double(fontSize));
    record.set_foreground(foreground);
    record.set_numberfontstyle(fontStyle(numberStyle));
    record.set_letterfontstyle(fontStyle(letterStyle));
    record.set_baselineoffset(0.0);
    // Shifted by one like the font styles: choice 2 becomes value 3, and a choice outside 0 to 2
    // falls back to Font.
    record.set_textrenderschema(textRenderChoice >= 0 && textRenderChoice <= 2
                                    ? Equation::TextRenderSchema(textRenderChoice + 1)
                                    : Equation::Font);
    return serialized(record);
}

QByteArray serializeOvexEquationMessage(const QByteArray &nativeData, double fontSize, std::uint32_t foreground,
                                        const QString &mathFontName, std::uint8_t textRenderSetting)
{
    Equation record;
    record.set_version(4);
    record.set_latex(std::string());
    record.set_data(nativeData.constData(), size_t(nativeData.size()));
    record.set_fontsize(fontSize);
    record.set_foreground(foreground);
    // This function takes no style arguments, so each version 4 record carries the same pair:
    // upright numbers and italic letters.
    record.set_numberfontstyle(Equation::Normal);
    record.set_letterfontstyle(Equation::Italic);
    record.set_baselineoffset(0.0);
    record.set_mathfontname(utf8(mathFontName));
    // Only 1 selects Path here. A setting of 2 becomes Font, whereas buildOvexEquationMessage
    // passes 2 on as a schema of its own, so the two arguments are not interchangeable.
    record.set_textrenderschema(textRenderSetting == 1 ? Equation::Path : Equation::Font);
    return serialized(record);
}
