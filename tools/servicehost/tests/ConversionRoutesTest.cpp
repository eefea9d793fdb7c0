/*
 * Checks the conversion and parsing routes in two ways. The fixture tests start a real host
 * process and go through the editor's own clients, whose callbacks fill an Outcome while the test
 * spins the event loop. The plain test calls the reply functions directly and looks at status
 * codes and error names, with no process or network involved.
 */
#include "ConstructSamples.h"
#include "NativeFixtures.h"
#include "NativeShape.h"
#include "ServiceHostProcess.h"
#include "services/VisualEquationOutputFormat.h"
#include "proto/NativeDataReader.h"
#include "services/LaTeXParserClient.h"
#include "services/MTEFParserClient.h"
#include "services/VisualEquationCloudClient.h"
#include "tools/servicehost/ConversionRoutes.h"
#include "tools/servicehost/LatexParseRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace fixtures;

// What one client call came back with. Either callback raises `calls`, so a wait ends on success
// and on failure alike; `body` is set by the first, `title` and `text` by the second. The
// callbacks hold a reference, so an Outcome has to outlive its request.
struct Outcome
{
    int calls = 0;
    QByteArray body;
    QString title, text;
};

// GoogleTest makes a new fixture object for each test, so each test also gets a host process of
// its own.
class ConversionRoutesOverHttp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no client is pointed at a
        // host that did not start. The host's output is printed as the reason.
        ASSERT_GT(host.port, 0) << host.allOutput().constData();
        host.pointServicesHere();
    }
    static std::function<void(const QByteArray &)> onBytes(Outcome &o)
    {
        return [&o](const QByteArray &b) { ++o.calls, o.body = b; };
    }
    static ServiceErrorCallback onError(Outcome &o)
    {
        return [&o](const QString &title, const QString &text) { ++o.calls, o.title = title, o.text = text; };
    }
    // qWaitFor keeps processing events, without which the callbacks could not run. ASSERT_TRUE
    // returns only from this helper: after a timeout the test goes on and fails at its own checks.
    static void wait(const Outcome &o) { ASSERT_TRUE(QTest::qWaitFor([&] { return o.calls > 0; }, 30000)); }

    ServiceHostProcess host;
};

TEST_F(ConversionRoutesOverHttp, TheClientsGetTheirAnswers)
{
    Fraction f;
    *f.add_child() = slot("a");
    *f.add_child() = slot("b");
    const View doc = document({{text("x="), NativeData::packed(f), text("")}});
    const QByteArray native = QByteArray::fromStdString(doc.SerializeAsString());

    Outcome latex, omml, parsed, mtef, bad;
    // All five requests are started before the first wait, so the answers may arrive in any order.
    // Each has its own Outcome to keep them apart.
    VisualEquationCloudClient::instance().convertTQData(native, VisualEquationOutputLatex, onBytes(latex),
                                                        onError(latex), nullptr);
    VisualEquationCloudClient::instance().convertTQData(native, VisualEquationOutputOfficeMathML, onBytes(omml),
                                                        onError(omml), nullptr);
    LaTeXParserClient::instance().parse(QByteArray::fromStdString(latexParseRequest("\\frac{a}{b}+\\sqrt{x}", attribute())),
                                        onBytes(parsed), onError(parsed));
    MTEFParserClient::instance().parse("\x03\x01", true, onBytes(mtef), onError(mtef));
    LaTeXParserClient::instance().parse(QByteArray::fromStdString(latexParseRequest("\\frac{a}{", attribute())),
                                        onBytes(bad), onError(bad));
    for (const Outcome *o : {&latex, &omml, &parsed, &mtef, &bad})
        wait(*o);

    // The error texts are streamed into the message so that a call that ended in the error
    // callback shows why the body is empty.
    EXPECT_EQ(latex.body, "x=\\frac{a}{b}") << latex.title.toStdString() << latex.text.toStdString();
    EXPECT_TRUE(omml.body.startsWith("<m:oMath xmlns:m=")) << omml.title.toStdString();
    EXPECT_TRUE(omml.body.contains("<m:f><m:num>"));
    View root;
    // The size is passed along because serialized data can contain zero bytes, which would end a
    // plain C string early.
    ASSERT_TRUE(NativeData::parseNativeData(std::string_view(parsed.body.constData(), size_t(parsed.body.size())), root))
        << parsed.title.toStdString() << parsed.text.toStdString();
    EXPECT_EQ(shapeOfRoot(root), " Fraction[a][b] +/ SquareRoot[x] ");
    EXPECT_EQ(mtef.title, QStringLiteral("Not Supported"));
    EXPECT_EQ(mtef.text, QStringLiteral("MTEF conversion is not available"));
    EXPECT_EQ(bad.title, QStringLiteral("LaTeX Syntax Error"));
}

// Pasted LaTeX far deeper than a formula is refused with the parser's
// message, and the stand-in goes on answering.
TEST_F(ConversionRoutesOverHttp, DeepLatexIsRefusedAndTheStandInLives)
{
    // Two ways to nest: 17000 scripts chained onto one letter, and 5000 matrix environments opened
    // before the first is closed.
    std::string chain = "x", environments;
    for (int i = 0; i < 17000; ++i)
        chain += "^2";
    for (int i = 0; i < 5000; ++i)
        environments += "\\begin{matrix}";
    for (int i = 0; i < 5000; ++i)
        environments += "\\end{matrix}";
    for (const std::string &latex : {chain, environments}) {
        Outcome deep;
        LaTeXParserClient::instance().parse(QByteArray::fromStdString(latexParseRequest(latex, attribute())),
                                            onBytes(deep), onError(deep));
        wait(deep);
        EXPECT_EQ(deep.title, QStringLiteral("LaTeX Syntax Error")) << latex.substr(0, 20);
        EXPECT_TRUE(deep.text.contains(QStringLiteral("The formula is nested too deeply"))) << deep.text.toStdString();
    }
    // An ordinary formula sent to the same process afterwards shows that it survived both inputs.
    Outcome after;
    LaTeXParserClient::instance().parse(QByteArray::fromStdString(latexParseRequest("x^2", attribute())),
                                        onBytes(after), onError(after));
    wait(after);
    EXPECT_FALSE(after.body.isEmpty()) << after.title.toStdString() << after.text.toStdString();
}

TEST(ConversionRoutes, RefusalsOfTheConversionAndMtefRoutes)
{
    const QByteArray good = QByteArray::fromStdString(document({{text("a")}}).SerializeAsString());
    SubPhrase phrase = slot("b");
    const QByteArray phraseBytes = QByteArray::fromStdString(NativeData::packed(phrase).SerializeAsString());
    // Built from the inside out: each of the 200 turns reads the previous bytes back as the child
    // of a new phrase and packs that again.
    QByteArray deep = QByteArray::fromStdString(NativeData::packed(slot("c")).SerializeAsString());
    for (int i = 0; i < 200; ++i) {
        SubPhrase outer;
        View *v = outer.add_child();
        v->ParseFromArray(deep.constData(), int(deep.size()));
        deep = QByteArray::fromStdString(NativeData::packed(outer).SerializeAsString());
    }
    // A fraction on its own is well-formed native data but not an accepted root, whereas the bare
    // phrase above is accepted.
    Fraction f;
    const QByteArray notADocument = QByteArray::fromStdString(NativeData::packed(f).SerializeAsString());
    // A null `error` marks the rows that must succeed; the others compare it with the "error"
    // field of the JSON reply.
    const struct
    {
        const char *name;
        QString format;
        QByteArray body;
        int status;
        const char *error;
    } cases[] = {
        {"latex", QStringLiteral("latex"), good, 200, nullptr},
        {"a phrase", QStringLiteral("omathml"), phraseBytes, 200, nullptr},
        {"unknown format", QStringLiteral("mathml"), good, 400, "Unsupported Format"},
        {"empty", QStringLiteral("latex"), {}, 400, "Empty Content"},
        {"not native data", QStringLiteral("latex"), "\xFF\xFF\xFF", 400, "Invalid Content"},
        {"nested too deep", QStringLiteral("latex"), deep, 400, "Invalid Content"},
        {"not a document", QStringLiteral("latex"), notADocument, 400, "Invalid Content"},
    };
    for (const auto &c : cases) {
        const HttpReply reply = ConversionRoutes::nativeConversionReply(c.format, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name;
        if (c.error) {
            EXPECT_EQ(QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("error")).toString(),
                      QString::fromUtf8(c.error))
                << c.name;
        }
    }
    // The two formats the route knows answer 501, not implemented. An unknown format or an empty
    // body answers 400 instead, so the request is checked before support is.
    EXPECT_EQ(ConversionRoutes::mtefParseReply(QStringLiteral("tqdata"), "m").status, 501);
    EXPECT_EQ(ConversionRoutes::mtefParseReply(QStringLiteral("latex"), "m").status, 501);
    EXPECT_EQ(ConversionRoutes::mtefParseReply(QStringLiteral("svg"), "m").status, 400);
    EXPECT_EQ(ConversionRoutes::mtefParseReply(QStringLiteral("latex"), {}).status, 400);
}

}  // namespace
