// Native data into the page: stored documents and model data at the caret,
// undo through the facade, hostile bytes, and pasted text parsed by the
// LaTeX parse service (a loopback server started here).
#include "editor/edit/Cursor.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/frontend/VisualEquationEditorCore.h"
#include "editor/frontend/VisualEquationEditorDelegate.h"
#include "editor/frontend/VisualEquationEditorEngine.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "proto/NativeDataPacking.h"

#include "cmake/TqQtWait.h"

#include <QApplication>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QApplication &app()
{
    static QTemporaryDir *settingsDir = new QTemporaryDir;
    static int argc = 1;
    static char name[] = "editor_frontend_document_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *application = [] {
        // The service settings of these tests stay in a folder of their own.
        ::setenv("XDG_CONFIG_HOME", settingsDir->path().toLocal8Bit().constData(), 1);
        auto *created = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tarvequillo"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarvequillo"));
        return created;
    }();
    return *application;
}

std::shared_ptr<TypesetScene> sceneOf(const VisualEquationEditorPanel &panel)
{
    return panel.visualEngine()->editorCore()->typesetScene();
}

std::u16string documentText(const TypesetScene &scene)
{
    std::u16string out;
    for (int i = 0; i < scene.rootPile->rowCount; ++i) {
        if (i)
            out += u'|';
        for (auto t = scene.rootPile->row(i)->firstText(); t;) {
            out += t->plainText();
            auto c = t->nextConstruct();
            if (!c)
                break;
            out += u'#';
            t = c->nextText();
        }
    }
    return out;
}

EquationModel::View styledText(const std::string &s, uint32_t red)
{
    EquationModel::Text t;
    auto *f = t.add_fragmentlist();
    f->set_content(s);
    auto *color = f->mutable_attribute()->mutable_forcegroundcolor();
    color->set_alpha(255);
    color->set_red(red);
    return NativeData::textView(t);
}

QByteArray wire(const EquationModel::View &view)
{
    return QByteArray::fromStdString(view.SerializeAsString());
}

TEST(VisualEditorDocument, ASavedDocumentLoadsBackToTheSameBytes)
{
    app();
    VisualEquationEditorPanel source;
    ASSERT_NE(source.editorWidget(), nullptr);
    VisualEquationEditorEngine *engine = source.visualEngine();
    engine->insertText(QStringLiteral("x+1"));
    engine->insertModelData(wire(styledText("red", 255)));
    sceneOf(source)->cursor()->insertLineBreak();
    engine->insertText(QStringLiteral("second line"));
    sceneOf(source)->cursor()->insertLineBreak();
    const QByteArray several = engine->exportDocument();

    VisualEquationEditorPanel oneLine;
    oneLine.visualEngine()->insertText(QStringLiteral("only"));
    oneLine.visualEngine()->insertModelData(wire(styledText("tail", 128)));
    const QByteArray single = oneLine.visualEngine()->exportDocument();

    for (const QByteArray &saved : {single, several}) {
        VisualEquationEditorPanel target;
        EXPECT_FALSE(target.canUndo());
        const QByteArray fresh = target.exportDocument();
        target.visualEngine()->loadDocument(saved);
        EXPECT_FALSE(documentText(*sceneOf(target)).empty());
        EXPECT_EQ(target.exportDocument(), saved);
        EXPECT_TRUE(target.canUndo());
        // One step takes the whole document back, to a new page's bytes.
        target.undo();
        EXPECT_TRUE(target.isEmpty());
        EXPECT_EQ(target.exportDocument(), fresh);
        EXPECT_FALSE(target.canUndo());
    }
}

TEST(VisualEditorDocument, ALoadedDocumentKeepsItsTypeSizes)
{
    app();
    VisualEquationEditorPanel source;
    auto scene = sceneOf(source);
    EquationModel::GlobalSetting setting = scene->typographySettings().setting();
    setting.set_typesize(0, "18 points");
    scene->setGlobalSetting(setting);
    source.visualEngine()->insertText(QStringLiteral("big"));
    const QByteArray saved = source.exportDocument();

    VisualEquationEditorPanel target;
    target.visualEngine()->loadDocument(saved);
    EXPECT_EQ(sceneOf(target)->typographySettings().setting().typesize(0), "18 points");
    EXPECT_EQ(target.exportDocument(), saved);
}

TEST(VisualEditorDocument, HostileBytesChangeNothing)
{
    app();
    VisualEquationEditorPanel panel;
    VisualEquationEditorEngine *engine = panel.visualEngine();
    engine->insertText(QStringLiteral("keep"));
    const QByteArray before = panel.exportDocument();

    // A phrase nested far deeper than any equation.
    EquationModel::View deep = NativeData::textView();
    for (int i = 0; i < 300; ++i) {
        EquationModel::SubPhrase p;
        *p.add_child() = deep;
        deep = NativeData::packed(p);
    }
    // Few bytes on the wire that unpack to far more than the reader allows:
    // every level of nesting copies the 8 MB text once more.
    EquationModel::Text bulk;
    bulk.add_fragmentlist()->set_content(std::string(size_t(8) << 20, 'x'));
    EquationModel::View nested = NativeData::textView(bulk);
    for (int i = 0; i < 40; ++i) {
        EquationModel::SubPhrase p;
        *p.add_child() = nested;
        nested = NativeData::packed(p);
    }
    const QByteArray oversized = wire(nested);
    const QByteArray valid = wire(styledText("ok", 0));

    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"malformed", QByteArray("\x0a\xff\xff\xff\x7f garbage")},
        {"truncated", valid.left(valid.size() - 3)},
        {"too deep", wire(deep)},
        {"oversized", oversized},
        {"not a view at all", QByteArray(4096, '\xee')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        engine->loadDocument(c.bytes);
        engine->insertModelData(c.bytes);
        EXPECT_FALSE(sceneOf(panel)->cursor()->pasteNativeData(c.bytes.toStdString()));
        EXPECT_EQ(panel.exportDocument(), before);
    }
    // Only the typing is on the undo stack.
    panel.undo();
    EXPECT_FALSE(panel.canUndo());
}

// The parse service's stand-in: records each request and answers only when told.
class ParseService : public QObject
{
public:
    ParseService()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                accept(socket);
        });
        QSettings settings;
        settings.setValue(QStringLiteral("services/latexParseUrl"),
                          QStringLiteral("http://127.0.0.1:%1/latexParse").arg(server.serverPort()));
        settings.setValue(QStringLiteral("services/tokenType"), QStringLiteral("Bearer"));
        settings.setValue(QStringLiteral("services/token"), QStringLiteral("t0ken"));
    }

    // Answers the oldest waiting request.
    void answer(int status, const QByteArray &body)
    {
        ASSERT_FALSE(waiting.isEmpty());
        QTcpSocket *socket = waiting.takeFirst();
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    QList<QByteArray> bodies;
    QList<QTcpSocket *> waiting;

private:
    void accept(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = buffer->left(headEnd).toLower();
            const qsizetype at = head.indexOf("content-length:");
            const qsizetype length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (buffer->size() < headEnd + 4 + length)
                return;
            bodies.append(buffer->mid(headEnd + 4, length));
            waiting.append(socket);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer server;
};

QByteArray sizedField(const QByteArray &field)
{
    std::vector<uint8_t> out;
    appendSizedField(out, field.toStdString());
    return QByteArray(reinterpret_cast<const char *>(out.data()), qsizetype(out.size()));
}

TEST(VisualEditorDocument, SizedFieldPrefixes)
{
    const struct {
        size_t length;
        QByteArray prefix;
    } cases[] = {
        {0, QByteArray("\x00", 1)},
        {254, QByteArray("\xfe")},
        {255, QByteArray("\xff\x00\xff\x00", 4)},
        {65535, QByteArray("\xff\x00\xff\xff", 4)},
        {65536, QByteArray("\xff\x01\x00\x00\x01\x00", 6)},
    };
    for (const auto &c : cases) {
        const QByteArray field = sizedField(QByteArray(qsizetype(c.length), 'a'));
        EXPECT_EQ(field.left(c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(field.size(), qsizetype(c.prefix.size() + c.length)) << c.length;
    }
}

struct Completions {
    int calls = 0;
    bool ok = false;
    int code = -1;
    bool onMainThread = true;
    EquationModel::View view;
};

VisualEquationEditorCore::ParseCompletion recordInto(const std::shared_ptr<Completions> &c)
{
    return [c](bool ok, Error error, EquationModel::View view) {
        ++c->calls;
        c->ok = ok;
        c->code = error.code;
        c->view = std::move(view);
        c->onMainThread = c->onMainThread && QThread::currentThread() == app().thread();
    };
}

TEST(VisualEditorDocument, PastedTextGoesThroughTheParseService)
{
    app();
    ParseService service;
    const QByteArray parsed = wire(styledText("frac", 255));
    const struct {
        const char *name;
        QString latex;
        int status;
        QByteArray reply;
        std::u16string expected;
    } cases[] = {
        {"native data of a styled run", QStringLiteral("\\frac"), 200, parsed, u"afrac"},
        {"service error", QStringLiteral("x^2"), 500, "failure", u"ax^2"},
        {"empty reply", QStringLiteral("y"), 200, "", u"ay"},
        {"bytes that do not parse", QStringLiteral("\\alpha \u00e9"), 200, "\x0a\xff\xff garbage", u"a\\alpha \u00e9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VisualEquationEditorPanel panel;
        ASSERT_NE(panel.editorWidget(), nullptr);
        auto scene = sceneOf(panel);
        panel.visualEngine()->insertText(QStringLiteral("a"));
        const TextAttribute caret = scene->cursor()->activePosition().attributeAtCursor();
        const QByteArray request = sizedField(c.latex.toUtf8()) +
                                   sizedField(QByteArray::fromStdString(TextAttribute::toModel(*scene, caret).SerializeAsString()));

        // The hook's completion: once, on the main thread, never inside the call.
        auto done = std::make_shared<Completions>();
        panel.visualEngine()->editorCore()->parseLaTeXForScene(*scene, c.latex.toStdU16String(), caret, recordInto(done));
        TQ_TRY_COMPARE(int(service.bodies.size()), 1);
        EXPECT_EQ(service.bodies.takeFirst(), request);
        EXPECT_EQ(done->calls, 0);
        service.answer(c.status, c.reply);
        TQ_TRY_COMPARE(done->calls, 1);
        EXPECT_TRUE(done->onMainThread);
        EXPECT_EQ(done->ok, c.reply == parsed);
        // Every failure reports that nothing usable came back.
        EXPECT_EQ(done->code, c.reply == parsed ? Error::Success : Error::NothingUsable);

        // Pasting it: nothing goes in before the answer, then the answer or the text.
        scene->cursor()->pasteText(c.latex.toStdU16String());
        TQ_TRY_COMPARE(int(service.bodies.size()), 1);
        EXPECT_EQ(service.bodies.takeFirst(), request);
        EXPECT_EQ(documentText(*scene), u"a");
        service.answer(c.status, c.reply);
        TQ_TRY_COMPARE(documentText(*scene), c.expected);
        QCoreApplication::processEvents();
        EXPECT_EQ(done->calls, 1);
        EXPECT_EQ(documentText(*scene), c.expected);
    }
}

// Holds the request's answer until the test gives it.
class HeldDelegate : public VisualEquationEditorDelegate
{
public:
    void parseLaTeX(const std::vector<uint8_t> &, const std::function<void(const std::vector<uint8_t> &)> &d) const override
    {
        held = d;
    }
    mutable std::function<void(const std::vector<uint8_t> &)> held;
};

TEST(VisualEditorDocument, AnAnswerForACoreThatIsGoneIsDropped)
{
    app();
    VisualEquationEditorPanel panel;
    ASSERT_NE(panel.editorWidget(), nullptr);
    auto scene = sceneOf(panel);
    const std::string reply = styledText("b", 0).SerializeAsString();
    const std::vector<uint8_t> answer(reply.begin(), reply.end());
    for (bool coreGone : {false, true}) {
        SCOPED_TRACE(coreGone ? "core gone" : "core alive");
        auto delegate = std::make_shared<HeldDelegate>();
        auto core = std::make_unique<VisualEquationEditorCore>();
        core->setDelegate(delegate);
        auto done = std::make_shared<Completions>();
        core->parseLaTeXForScene(*scene, u"\\beta", TypesetScene::defaultAttribute(), recordInto(done));
        ASSERT_TRUE(delegate->held);
        if (coreGone)
            core.reset();
        delegate->held(answer);
        EXPECT_EQ(done->calls, coreGone ? 0 : 1);
    }
    // Without a delegate the hook fails at once.
    VisualEquationEditorCore orphan;
    auto done = std::make_shared<Completions>();
    orphan.parseLaTeXForScene(*scene, u"x", TypesetScene::defaultAttribute(), recordInto(done));
    EXPECT_EQ(done->calls, 1);
    EXPECT_FALSE(done->ok);
    EXPECT_EQ(done->code, Error::NothingUsable);
}

} // namespace
