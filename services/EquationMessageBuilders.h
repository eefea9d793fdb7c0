#pragma once
// Turning an editor's state into companion messages and office equation
// records. Every record builder returns empty bytes when serialisation fails.
// (Includes the generated schemas: see proto/Schemas.h about X11 headers.)
#include "proto/Schemas.h"
#include "services/WexelRenderRequest.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <cstdint>

// Components premultiplied by alpha in single precision; an invalid colour
// is opaque black. No alpha is sent.
void fillTWLColor(const QColor &color, TarvequilloWexel::Message::TWLColor *out);

// Packs 0xAARRGGBB; an invalid colour is opaque black.
std::uint32_t packedForeground(const QColor &color);

// The render message for a request: every required field set.
TarvequilloWexel::Message::TWLRenderEquationWithLatexMessage
buildRenderEquationMessage(const WexelRenderRequest &request, const QString &sessionId, std::uint64_t messageId);

TarvequilloWexel::Message::TWLEquationInfo
buildTWLEquationInfo(const QString &preamble, const QString &body, int serverType, int engineType, int mode,
                     const QString &templateName, double fontSize, const QColor &color, float leftMargin,
                     float topMargin, float rightMargin, float bottomMargin, const QByteArray &content,
                     double baseline);

// The LaTeX engine mode's record (version 5) carrying the settings.
QByteArray serializeTWLEquationInfo(const TarvequilloWexel::Message::TWLEquationInfo &info, double fontSize,
                                    std::uint32_t foreground);

// The LaTeX mode's record (version 3). Styles 0..3 are normal, bold, italic,
// bold italic; the text-render choice 0..2 is font, path, font and path.
QByteArray buildOvexEquationMessage(const QString &latex, int textRenderChoice, int numberStyle, int letterStyle,
                                    float fontSize, std::uint32_t foreground);

// The visual editor's record (version 4); a text-render setting of 1 is Path.
QByteArray serializeOvexEquationMessage(const QByteArray &nativeData, double fontSize, std::uint32_t foreground,
                                        const QString &mathFontName, std::uint8_t textRenderSetting);
