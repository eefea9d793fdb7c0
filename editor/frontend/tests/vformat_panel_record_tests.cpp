// The page's office equation record: what it writes, the style it applies
// and how it loads a record, MTEF included, through a loopback conversion
// service started here.
#include "TqTestPaths.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "ui/fonts/MathFontCatalog.h"
#include "proto/Schemas.h"
#include "services/MTEFParserClient.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The order inside matters. The folder is set in the environment before anything opens the
// settings, and the organization and application names follow at once, because a QSettings made
// without arguments finds its file through them. The folder object is never destroyed, so it lasts
// as long as the tests run.
QApplication &app()
{
    static QTemporaryDir *settingsDir = new QTemporaryDir;
    static int argc = 1;
    static char name[] = "editor_frontend_record_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *application = [] {
        // The service addresses and the token live in a settings folder of the test's own.
        ::setenv("XDG_CONFIG_HOME", settingsDir->path().toLocal8Bit().constData(), 1);
        auto *created = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
        return created;
    }();
    return *application;
}

// Answers every request with one status and body; with `held` set it keeps
// the request open until release().
class ConversionService : public QObject
{
public:
    // Port 0 lets the system pick a free port, so the address can only be written to the settings
    // after listen(). It has to be there before a panel asks for a conversion.
    ConversionService()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = server.nextPendingConnection())
                accept(socket);
        });
        QSettings settings;
        settings.setValue(QStringLiteral("services/mtefParseUrl"),
                          QStringLiteral("http://127.0.0.1:%1/mtefParse").arg(server.serverPort()));
        settings.setValue(QStringLiteral("services/tokenType"), QStringLiteral("Bearer"));
        settings.setValue(QStringLiteral("services/token"), QStringLiteral("t0ken"));
    }

    // The flag is dropped first, so a request that completes from here on is answered directly. A
    // client may have gone away while it was held; its socket is then deleted and its pointer
    // reads null.
    void release()
    {
        held = false;
        for (QTcpSocket *socket : waiting)
            if (socket)
                answer(socket);
        waiting.clear();
    }

    int status = 200;
    QByteArray body;
    bool held = false;
    // Counts requests that have arrived in full, not connections, so a test waiting on it knows
    // the body was received.
    int requests = 0;

private:
    void accept(QTcpSocket *socket)
    {
        // The buffer is shared with the handler and lives as long as it does, because one request
        // can arrive over several readyRead signals.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype head = buffer->indexOf("\r\n\r\n");
            // The blank line that ends the headers is not here yet, so wait for more data.
            if (head < 0)
                return;
            const qsizetype at = buffer->toLower().indexOf("content-length:");
            // The header name with its colon is 15 characters long, and the value runs from there
            // to the carriage return. "Content-Length: 12" gives " 12", which is trimmed to 12.
            // Without the header the body counts as empty. The lower-case copy has the same
            // length, so its index fits the original buffer.
            const qsizetype length = at < 0 ? 0 : buffer->mid(at + 15, buffer->indexOf('\r', at) - at - 15).trimmed().toLongLong();
            // The 4 covers the blank line after the headers. A body that is still arriving must
            // not be answered early.
            if (buffer->size() < head + 4 + length)
                return;
            buffer->clear();
            ++requests;
            if (held)
                waiting.append(socket);
            else
                answer(socket);
        });
        // Deletion goes through the event loop, since the signal comes from the socket itself.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void answer(QTcpSocket *socket)
    {
        // The length must match the body, an empty one included, or the client could not tell a
        // complete reply from a cut one. disconnectFromHost() closes only after the pending bytes
        // are written.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server;
    // Guarded pointers, because a held socket can be deleted by its own disconnect before
    // release() gets to it.
    QList<QPointer<QTcpSocket>> waiting;
};

std::shared_ptr<TypesetScene> sceneOf(const VisualEquationEditorPanel &panel)
{
    return panel.visualEngine()->editorCore()->typesetScene();
}

std::u16string firstLine(const VisualEquationEditorPanel &panel)
{
    return sceneOf(panel)->rootPile->row(0)->firstText()->plainText();
}

// Uses a panel of its own to make valid document bytes, so the tests need no stored sample and
// leave the panel under test alone.
QByteArray documentOf(const QString &text)
{
    VisualEquationEditorPanel other;
    other.insertText(text);
    return other.exportDocument();
}

// A parse failure is reported, but the function still returns the record, so the caller's own
// checks run as well.
OvexIM::Node::Equation parsedRecord(const QByteArray &bytes)
{
    OvexIM::Node::Equation record;
    EXPECT_TRUE(record.ParseFromArray(bytes.constData(), int(bytes.size())));
    return record;
}

// Empty data leaves the field unset instead of storing an empty value, which gives a record that
// carries style only.
OvexIM::Node::Equation recordWith(const QByteArray &data)
{
    OvexIM::Node::Equation record;
    record.set_version(4);
    record.set_latex("");
    if (!data.isEmpty())
        record.set_data(data.toStdString());
    return record;
}

// Waits until the conversion's request is over, so a late call would have come.
void settleConversion()
{
    // A network manager among the client's children is taken as the sign of a running request. The
    // wait runs the event loop, and the extra pass afterwards delivers events that are still
    // queued.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return MTEFParserClient::instance().findChildren<QNetworkAccessManager *>().isEmpty(); }, 20000));
    QCoreApplication::processEvents();
}

class PanelRecord : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app();
        // Panels need a math font for their layout. Without one the tests would fail for reasons
        // that have nothing to do with records.
        ASSERT_FALSE(defaultMathFontPath().empty());
    }
};

TEST_F(PanelRecord, EmptyDocumentHasNoRecordAndATypedOneAVersion4Record)
{
    VisualEquationEditorPanel panel;
    // An empty document yields no bytes at all, not a record with empty data.
    EXPECT_TRUE(panel.equationRecordData().isEmpty());
    panel.insertText(QStringLiteral("x+1"));
    const OvexIM::Node::Equation record = parsedRecord(panel.equationRecordData());
    EXPECT_EQ(record.version(), 4);
    EXPECT_EQ(record.latex(), "");
    EXPECT_EQ(record.numberfontstyle(), OvexIM::Node::Equation::Normal);
    EXPECT_EQ(record.letterfontstyle(), OvexIM::Node::Equation::Italic);
    EXPECT_EQ(record.baselineoffset(), 0.0);
    EXPECT_EQ(record.textrenderschema(), OvexIM::Node::Equation::Font);
    EXPECT_EQ(record.fontsize(), 12.0);
    // The colour is packed with alpha in the top byte, so this is opaque black.
    EXPECT_EQ(record.foreground(), 0xff000000u);
    EXPECT_EQ(QString::fromStdString(record.mathfontname()), MathFontCatalog::instance().defaultName);
    // The record carries the same bytes as a plain export, so either one can be loaded as a
    // document.
    EXPECT_EQ(QByteArray::fromStdString(record.data()), panel.exportDocument());
    EXPECT_FALSE(record.has_mtefdata());
}

TEST_F(PanelRecord, StyleOfARecordFromAnotherProgramIsChecked)
{
    struct Case {
        const char *name;
        double fontSize;
        double expected;
    };
    // Sizes above the limit are cut to 1000, while values that make no sense as a size fall back
    // to 12. NaN needs its own row because it compares false with everything, so a plain range
    // test could let it through.
    const Case sizes[] = {
        {"ordinary", 20, 20},
        {"too large", 5000, 1000},
        {"zero", 0, 12},
        {"negative", -3, 12},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 12},
        {"infinite", std::numeric_limits<double>::infinity(), 12},
    };
    for (const Case &c : sizes) {
        SCOPED_TRACE(c.name);
        VisualEquationEditorPanel panel;
        OvexIM::Node::Equation record = recordWith({});
        record.set_fontsize(c.fontSize);
        panel.applyEquationRecordStyle(record);
        EXPECT_EQ(panel.equationFontSize(), c.expected);
    }

    VisualEquationEditorPanel panel;
    OvexIM::Node::Equation record = recordWith({});
    // Alpha is 0x80, red is 0xff, and green and blue are 0.
    record.set_foreground(0x80ff0000u);
    record.set_textrenderschema(OvexIM::Node::Equation::Path);
    record.set_mathfontname("No Such Math");
    panel.applyEquationRecordStyle(record);
    // Alpha 128 darkens the red: 128 / 255 x 1000, truncated.
    EXPECT_EQ(sceneOf(panel)->rootPile->color().channel, (std::vector<uint32_t>{501, 0, 0}));
    EXPECT_TRUE(panel.rendersTextAsPath());
    // An unknown font name falls back to the default font and does not stop the colour and the
    // path setting from being applied.
    EXPECT_EQ(panel.mathFontName(), MathFontCatalog::instance().defaultName);

    record.set_textrenderschema(OvexIM::Node::Equation::FontAndPath);
    record.set_mathfontname("latinmodern-math");
    panel.applyEquationRecordStyle(record);
    // Only the pure path schema turns paths on, so the mixed one also undoes the setting from the
    // record before.
    EXPECT_FALSE(panel.rendersTextAsPath());
    EXPECT_EQ(panel.mathFontName(), QStringLiteral("latinmodern-math"));
}

TEST_F(PanelRecord, StoredRecordStylesOnlyAnEmptyEditor)
{
    VisualEquationEditorPanel source;
    source.insertText(QStringLiteral("t"));
    source.setEquationFontSize(30);
    // This record names no font size, so the 30 set just before must survive it. The stored record
    // then carries both the size and the path schema.
    source.applyEquationRecordStyle([] {
        OvexIM::Node::Equation r = recordWith({});
        r.set_textrenderschema(OvexIM::Node::Equation::Path);
        return r;
    }());
    const QByteArray stored = source.equationRecordData();

    VisualEquationEditorPanel filled;
    filled.insertText(QStringLiteral("ab"));
    filled.loadEquationRecordData(stored);
    // The stored content goes in at the caret, after "ab", and the panel keeps its own 12 points
    // and font rendering.
    EXPECT_EQ(firstLine(filled), u"abt");
    EXPECT_EQ(filled.equationFontSize(), 12.0);
    EXPECT_FALSE(filled.rendersTextAsPath());

    VisualEquationEditorPanel empty;
    empty.loadEquationRecordData(stored);
    EXPECT_EQ(firstLine(empty), u"t");
    // With nothing typed there is no style to protect, so the record's size and schema are taken
    // over along with its content.
    EXPECT_EQ(empty.equationFontSize(), 30.0);
    EXPECT_TRUE(empty.rendersTextAsPath());

    // Bytes that are no record change nothing.
    empty.loadEquationRecordData(QByteArray("not a record"));
    EXPECT_EQ(firstLine(empty), u"t");
}

TEST_F(PanelRecord, MtefIsConvertedAndFailureFallsBackToTheRecordsOwnData)
{
    ConversionService service;
    struct Case {
        const char *name;
        int status;
        bool replyWithData;
        std::u16string expected;
    };
    // Only a successful status with a body counts as converted. A success with no body must fall
    // back just as the error does, or the equation would be lost.
    const Case cases[] = {
        {"converted", 200, true, u"mtef"},
        {"service error", 500, false, u"own"},
        {"empty answer", 200, false, u"own"},
    };
    const QByteArray converted = documentOf(QStringLiteral("mtef"));
    const QByteArray own = documentOf(QStringLiteral("own"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.status = c.status;
        // The service is set up before the panel loads, since the request starts from
        // loadOfficeEquation().
        service.body = c.replyWithData ? converted : QByteArray();
        VisualEquationEditorPanel panel;
        OvexIM::Node::Equation record = recordWith(own);
        record.set_mtefdata("MTEF bytes");
        record.set_foreground(0xff0000ffu);
        panel.loadOfficeEquation(record);
        // The record's data waits for the conversion.
        EXPECT_TRUE(panel.isEmpty());
        // The client and the service run on this same thread, so the wait has to turn the event
        // loop for either of them to make progress.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.isEmpty(); }, 20000));
        EXPECT_EQ(firstLine(panel), c.expected);
        // The record's style comes with either.
        EXPECT_EQ(sceneOf(panel)->rootPile->color().channel, (std::vector<uint32_t>{0, 0, 1000}));
        // The request has to be over before the next case changes the status and body that the
        // service sends.
        settleConversion();
    }

    // Without MTEF the record's data goes in at once.
    VisualEquationEditorPanel panel;
    panel.loadOfficeEquation(recordWith(own));
    // Checked without turning the event loop, so the text must already be there when the call
    // returns.
    EXPECT_EQ(firstLine(panel), u"own");
}

TEST_F(PanelRecord, PanelClosedDuringAConversionIsLeftAlone)
{
    ConversionService service;
    service.body = documentOf(QStringLiteral("late"));
    service.held = true;
    // The count from before is compared below, so the panel is deleted only once the service
    // really holds its request.
    const int before = service.requests;
    auto *panel = new VisualEquationEditorPanel;
    OvexIM::Node::Equation record = recordWith(documentOf(QStringLiteral("own")));
    record.set_mtefdata("MTEF bytes");
    panel->loadOfficeEquation(record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests > before; }, 20000));
    // The panel goes while its request is still open. The reply released afterwards then arrives
    // for an object that no longer exists, and the callback must notice that.
    delete panel;
    service.release();
    // Lets the late reply run its course within this test. Passing means getting here without a
    // crash, so there is no value to compare.
    settleConversion();
    SUCCEED();
}

} // namespace
