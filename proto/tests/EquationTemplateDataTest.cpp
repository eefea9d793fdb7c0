/*
 * Checks that LaTeX can be pulled out of a stored template and shortened for display. The data is
 * nested: an Equation record holds a version, a latex text and a data field, and for an engine
 * template that field holds a serialised TWLEquationInfo. The helpers build both layers, and the
 * tests read them back through the whole path or one layer at a time. Damaged, missing or
 * unrelated bytes are expected to give empty results or false.
 */
#include "proto/EquationTemplateData.h"

#include "proto/Tarvequillo.pb.h"
#include "proto/TarvequilloWexel.pb.h"

#include <gtest/gtest.h>

using OvexIM::Node::Equation;
using TarvequilloWexel::Message::TWLEquationInfo;

namespace {

QByteArray bytesOf(const google::protobuf::Message &message)
{
    // The partial form skips the check for required fields, so messages with just a few fields set
    // still serialise.
    return QByteArray::fromStdString(message.SerializePartialAsString());
}

QByteArray engineInfo(const std::string &body)
{
    TWLEquationInfo info;
    info.set_preamble("\\documentclass{article}");
    info.set_body(body);
    info.set_content("%PDF-1.5 page");
    info.set_baseline(2.5);
    return bytesOf(info);
}

QByteArray record(int version, const std::string &latex, const QByteArray &data = {})
{
    Equation equation;
    equation.set_version(version);
    equation.set_latex(latex);
    // A null array leaves the field unset, which is not the same as setting it to an empty value.
    if (!data.isNull())
        equation.set_data(data.toStdString());
    return bytesOf(equation);
}

} // namespace

TEST(TemplateData, LatexComesFromTheRecordOrItsEngineSettings)
{
    // The record's own latex comes first; if it is blank, the engine body is used. Text made up of
    // whitespace counts as blank, but other text is returned untrimmed, as " a+b " shows.
    const struct
    {
        const char *what;
        QByteArray data;
        QString latex;
    } cases[] = {
        {"LaTeX template", record(3, "x^2"), QStringLiteral("x^2")},
        {"engine template", record(5, "", engineInfo(" a+b ")), QStringLiteral(" a+b ")},
        {"blank latex falls through", record(5, "   ", engineInfo("c")), QStringLiteral("c")},
        {"blank engine body", record(5, "", engineInfo("  \n")), QString()},
        {"visual template", record(4, "", QByteArray("\x0a\x02native", 8)), QString()},
        {"no record", QByteArray("\xff\xff\xff", 3), QString()},
        {"nothing", QByteArray(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(templateLatex(c.data), c.latex) << c.what;
}

TEST(TemplateData, EngineFieldsAreReadByNumberAndType)
{
    const QByteArray info = engineInfo("y");
    EXPECT_EQ(engineInfoBytesField(info, 15), QByteArray("%PDF-1.5 page"));
    EXPECT_EQ(engineInfoBytesField(info, 16), QByteArray()); // a double
    EXPECT_EQ(engineInfoStringField(info, 13), QStringLiteral("\\documentclass{article}"));
    EXPECT_EQ(engineInfoStringField(info, 99), QString());
    EXPECT_EQ(engineInfoStringField(QByteArray("\xff", 1), 13), QString());

    EXPECT_EQ(equationDataField(record(5, "", info)), info);
    EXPECT_EQ(equationDataField(QByteArray("not a record")), QByteArray());
    EXPECT_EQ(equationDataField(record(3, "x")), QByteArray());

    TWLEquationInfo parsed;
    EXPECT_TRUE(parseEngineEquationInfo(record(5, "", info), &parsed));
    EXPECT_EQ(parsed.body(), "y");
    EXPECT_FALSE(parseEngineEquationInfo(record(3, "x"), &parsed));
    // The output pointer may be null; the call then reports failure.
    EXPECT_FALSE(parseEquationInfoBytes(info, nullptr));
    EXPECT_FALSE(parseEquationInfoBytes({}, &parsed));
}

TEST(TemplateData, SummaryShortensCommandsAndLongTexts)
{
    const QString fraction(QChar(0x2044)), times(QChar(0x00D7)), root(QChar(0x221A)), ellipsis(QChar(0x2026));
    const QString mathBold = QString::fromUcs4(U"\U0001D400"); // two UTF-16 units
    // 81 units are over the limit of 80 and become 77 plus the ellipsis. Command names are matched
    // whole, which keeps \dfrac and \tfrac as they are.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("\\frac{a}{b} \\times \\sqrt{c}"),
         fraction + QStringLiteral("{a}{b} ") + times + QStringLiteral(" ") + root + QStringLiteral("{c}")},
        {QStringLiteral("\\dfrac{a}{b}\\tfrac{c}{d}"), QStringLiteral("\\dfrac{a}{b}\\tfrac{c}{d}")},
        {QString(80, QLatin1Char('x')), QString(80, QLatin1Char('x'))},
        {QString(81, QLatin1Char('x')), QString(77, QLatin1Char('x')) + ellipsis},
        // A surrogate pair across the cut stays whole: it goes entirely.
        {QString(76, QLatin1Char('x')) + mathBold + QString(10, QLatin1Char('y')), QString(76, QLatin1Char('x')) + ellipsis},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(templateLatexSummary(c.in), c.out) << qPrintable(c.in);
}
