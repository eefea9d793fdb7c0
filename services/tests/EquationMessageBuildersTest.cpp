/*
 * Checks the functions that turn render settings into protobuf messages and serialized equation
 * records, and the word tables of the remote render client. Each test builds a message from plain
 * values and reads it back, through the accessors or by parsing the serialized bytes again. The
 * expected values pin down defaults, colour conversion, style mapping and the fallbacks for codes
 * outside the known range. Nothing here starts a server or waits for events.
 */
#include "services/EquationMessageBuilders.h"
#include "services/LaTeXRemoteRenderClient.h"

#include <gtest/gtest.h>

namespace msg = TarvequilloWexel::Message;
using OvexIM::Node::Equation;

namespace {

// EXPECT is used because ASSERT needs a function returning void. After a failed parse the record
// is still returned, so the caller's own checks go on and may fail too.
Equation parseRecord(const QByteArray &bytes)
{
    Equation record;
    EXPECT_TRUE(record.ParseFromArray(bytes.constData(), int(bytes.size())));
    return record;
}

} // namespace

TEST(RenderMessage, DefaultRequestFillsEveryField)
{
    const auto m = buildRenderEquationMessage(WexelRenderRequest{}, QStringLiteral("s1"), 7);
    // IsInitialized is true only when every required field has been set, so a forgotten one shows
    // up even where its default equals the expected value.
    EXPECT_TRUE(m.IsInitialized());
    EXPECT_EQ(m.version(), 1);
    EXPECT_EQ(m.sessionid(), "s1");
    EXPECT_EQ(m.taskid(), "task01");
    EXPECT_EQ(m.enginetype(), msg::TWLRenderEquationWithLatexMessage::XeLaTeX);
    EXPECT_EQ(m.mode(), msg::TWLRenderEquationWithLatexMessage::Display);
    EXPECT_EQ(m.format(), msg::TWLRenderEquationWithLatexMessage::PDF);
    EXPECT_DOUBLE_EQ(m.fontsize(), 12.0);
    EXPECT_EQ(m.leftmargin() + m.topmargin() + m.rightmargin() + m.bottommargin(), 0.0);
    EXPECT_EQ(m.color().red() + m.color().green() + m.color().blue(), 0.0);
    EXPECT_EQ(m.messageid(), 7u);

    WexelRenderRequest lua;
    lua.engineType = 3;
    // The é must arrive as its two UTF-8 bytes, C3 A9; a Latin-1 conversion would give the single
    // byte E9.
    lua.body = QStringLiteral("\\text{é}");
    lua.leftMargin = 1.5f;
    const auto l = buildRenderEquationMessage(lua, {}, 1);
    EXPECT_EQ(l.enginetype(), msg::TWLRenderEquationWithLatexMessage::LuaLaTeX);
    EXPECT_EQ(l.body(), "\\text{\xc3\xa9}");
    EXPECT_DOUBLE_EQ(l.leftmargin(), 1.5);
}

TEST(RenderMessage, ColourIsPremultipliedInEveryPlace)
{
    struct Case {
        QColor colour;
        double expected;
    };
    // Channels are multiplied by alpha: white at alpha 128 gives 255/255 × 128/255 = 0.50196. An
    // invalid QColor has to come out as black.
    const Case cases[] = {
        {QColor(255, 255, 255), 1.0},
        {QColor(255, 255, 255, 128), 0.50196},
        {QColor(), 0.0},
    };
    for (const Case &c : cases) {
        WexelRenderRequest r;
        r.color = c.colour;
        const auto m = buildRenderEquationMessage(r, {}, 1);
        // The same colour goes through both builders, so that the request and the engine record
        // cannot drift apart.
        const auto info = buildTWLEquationInfo({}, {}, 2, 2, 1, {}, 12, c.colour, 0, 0, 0, 0, {}, 0);
        for (const msg::TWLColor &colour : {m.color(), info.color()}) {
            EXPECT_NEAR(colour.red(), c.expected, 1e-5);
            EXPECT_NEAR(colour.green(), c.expected, 1e-5);
            EXPECT_NEAR(colour.blue(), c.expected, 1e-5);
        }
    }
    // The packed form is alpha, red, green, blue from the top byte down and is not premultiplied:
    // (1, 2, 3, 4) gives 0x04010203. An invalid colour becomes opaque black.
    EXPECT_EQ(packedForeground(QColor(1, 2, 3, 4)), 0x04010203u);
    EXPECT_EQ(packedForeground(QColor()), 0xFF000000u);
}

TEST(EquationRecords, EngineRecordCarriesTheSettings)
{
    // The explicit length of 10 keeps the zero byte and the x after it: eight characters of
    // header, then those two. Without it the array would end at the zero byte.
    const auto info = buildTWLEquationInfo(QStringLiteral("\\documentclass{article}"), QStringLiteral("x^2"), 2, 3,
                                           5, QStringLiteral("Align"), 14, Qt::red, 1, 2, 3, 4,
                                           QByteArray("%PDF-1.5\0x", 10), 6.5);
    EXPECT_TRUE(info.IsInitialized());
    EXPECT_EQ(info.format(), msg::TWLEquationInfo::PDF);
    EXPECT_EQ(info.content().size(), 10u);
    const Equation record = parseRecord(serializeTWLEquationInfo(info, 14, 0xFFFF0000u));
    EXPECT_EQ(record.version(), 5);
    EXPECT_TRUE(record.latex().empty());
    EXPECT_EQ(record.foreground(), 0xFFFF0000u);
    EXPECT_EQ(record.numberfontstyle(), Equation::Normal);
    EXPECT_EQ(record.letterfontstyle(), Equation::Italic);
    EXPECT_EQ(record.baselineoffset(), 0.0);
    msg::TWLEquationInfo back;
    ASSERT_TRUE(back.ParseFromString(record.data()));
    // The record's data field holds the whole engine message, so comparing the serialized forms
    // covers all its fields at once.
    EXPECT_EQ(back.SerializeAsString(), info.SerializeAsString());
}

TEST(EquationRecords, LatexRecordMapsStylesByAddingOne)
{
    struct Case {
        int renderChoice, numberStyle, letterStyle;
        Equation::TextRenderSchema schema;
        Equation::FontStyle number, letter;
    };
    // Style 0 becomes Normal, 1 Bold, 2 Italic and 3 ItalicBold. Values outside that range, here 7
    // and -1, fall back to Normal, and render choice 3 falls back to Font.
    const Case cases[] = {
        {0, 0, 2, Equation::Font, Equation::Normal, Equation::Italic},
        {1, 1, 3, Equation::Path, Equation::Bold, Equation::ItalicBold},
        {2, 2, 7, Equation::FontAndPath, Equation::Italic, Equation::Normal},
        {3, -1, -1, Equation::Font, Equation::Normal, Equation::Normal},
    };
    for (const Case &c : cases) {
        const Equation r = parseRecord(
            buildOvexEquationMessage(QStringLiteral("a+b"), c.renderChoice, c.numberStyle, c.letterStyle, 10.5f, 7));
        EXPECT_EQ(r.version(), 3);
        EXPECT_EQ(r.latex(), "a+b");
        EXPECT_DOUBLE_EQ(r.fontsize(), 10.5);
        EXPECT_EQ(r.foreground(), 7u);
        EXPECT_EQ(r.textrenderschema(), c.schema);
        EXPECT_EQ(r.numberfontstyle(), c.number);
        EXPECT_EQ(r.letterfontstyle(), c.letter);
        // The has_ calls test presence, so a field set to an empty value would fail here as well.
        EXPECT_FALSE(r.has_data() || r.has_mathfontname() || r.has_mtefdata());
    }
}

TEST(EquationRecords, VisualRecordKeepsTheNativeData)
{
    // The zero byte needs the explicit length, and FF is never valid in UTF-8, so a detour through
    // a text string would damage these bytes.
    const QByteArray native("\x08\x01\x00\xff", 4);
    for (int setting : {0, 1, 2}) {
        const Equation r = parseRecord(
            serializeOvexEquationMessage(native, 11, 0xFF00FF00u, QStringLiteral("Latin Modern Math"), std::uint8_t(setting)));
        EXPECT_EQ(r.version(), 4);
        EXPECT_EQ(QByteArray::fromStdString(r.data()), native);
        EXPECT_EQ(r.mathfontname(), "Latin Modern Math");
        // Only setting 1 selects Path here. Setting 2 gives Font, whereas render choice 2 gives
        // FontAndPath in the LaTeX record.
        EXPECT_EQ(r.textrenderschema(), setting == 1 ? Equation::Path : Equation::Font);
        EXPECT_EQ(r.letterfontstyle(), Equation::Italic);
    }
}

TEST(RemoteRequest, EngineAndModeWords)
{
    EXPECT_EQ(LaTeXRemoteRenderClient::engineName(1), "pdflatex");
    EXPECT_EQ(LaTeXRemoteRenderClient::engineName(2), "xelatex");
    EXPECT_EQ(LaTeXRemoteRenderClient::engineName(3), "lualatex:");
    EXPECT_EQ(LaTeXRemoteRenderClient::engineName(9), "xelatex");
    // The index is the mode code. Codes 0 and 6 lie outside the known 1 to 5 and fall back to
    // display.
    const char *modes[] = {"display", "display", "inline", "text", "eqnarray", "align", "display"};
    for (int code = 0; code <= 6; ++code)
        EXPECT_EQ(LaTeXRemoteRenderClient::modeName(code), modes[code]) << code;
    EXPECT_EQ(RemoteRenderRequest{}.locale, "zh_cn");
}
