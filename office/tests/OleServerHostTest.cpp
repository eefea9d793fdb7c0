/*
 * Drives the OLE server with real equation objects, while recording handlers take the place of the
 * editor window. A verb on a document's object reaches the server through the OLE bridge and the
 * event loop, and the server hands the handler a client that stands for that edit. The test then
 * ends the edit with sendResult, finishEdit or the failed function, and checks the object, its
 * site's log and the server's list of active edits. The case without math fonts needs a process of
 * its own, because the font folder is set up once per process.
 */
#include "office/MathFontCheck.h"
#include "office/OleBridge.h"
#include "office/OleServerModule.h"
#include "office/OleServerRegistration.h"
#include "office/TarvequilloEquationObject.h"
#include "office/TarvequilloOleServer.h"
#include "office/tests/OleTestSupport.h"
#include "platform/com/Com.h"
#include "platform/gdi/tests/EmfBuilder.h"
#include "proto/TypedMessageFrame.h"

#include "cmake/TqQtWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// The math fonts are looked for in the application's data folder; the
// tests give it one that links the build's font folder (or none).
void provideMathFonts(bool withFonts)
{
    // Static, so the folder lasts until the process ends and every fixture shares it.
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    if (!withFonts)
        return;
    // The location is derived from XDG_DATA_HOME, so the variable has to be set before this
    // question is asked.
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(appData);
    // The result is not checked: from the second fixture on the link is already there, and
    // QFile::link does not replace it.
    QFile::link(QStringLiteral(TQ_TEST_MATH_FONTS), appData + QStringLiteral("/Fonts"));
}

QByteArray emfPicture()
{
    EmfBuilder b(2540, 1270);
    b.rec(37, {int32_t(0x80000004)});
    b.rec(43, {10, 10, 40, 40});
    const auto bytes = b.finish();
    // The constructor copies the bytes, which is needed because the vector ends with this
    // function.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// One recorded call of a handler. The server deletes the client after the edit, and the QPointer
// then turns null instead of dangling. Activations use the same type with data and failed left
// empty.
struct EditCall {
    QString equationId;
    QByteArray data;
    QPointer<TarvequilloClient> client;
    std::function<void()> failed;
};

// The COM objects of a document: each with a site that logs what the
// container is told.
struct DocumentObject {
    TarvequilloEquationObject *object = nullptr;
    LoggingSite site;
    DocumentObject()
    {
        // The reference taken here is the one the destructor gives back; the object is not deleted
        // directly.
        object = new TarvequilloEquationObject;
        object->AddRef();
        object->SetClientSite(&site);
    }
    ~DocumentObject()
    {
        // The site is a member and outlives this body, so whatever the object tells it while
        // closing still finds it alive.
        object->Close(OLECLOSE_NOSAVE);
        object->Release();
    }
    HRESULT verb() { return object->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, nullptr); }
};

// Holds a server whose two handlers only record. An edit therefore stays open until the test
// itself ends it.
class OleServerHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oleTestApplication();
        // Without the fonts the server refuses each edit before the handler is called, so this
        // comes before any verb.
        provideMathFonts(true);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        server.setApplication(&host);
        ASSERT_TRUE(setOleBridge(&host, &server));
        server.editDataHandler = [this](const QString &id, const QByteArray &data, TarvequilloClient *client,
                                        std::function<void()>, std::function<void()> failed) {
            // The raw client pointer becomes a QPointer here. The first callback is left unnamed
            // because no test calls it.
            edits.push_back({id, data, client, std::move(failed)});
        };
        server.activateEditorHandler = [this](const QString &id, TarvequilloClient *client) {
            activations.push_back({id, {}, client, {}});
        };
    }
    void TearDown() override
    {
        // The objects are closed and released while COM is still initialised.
        documents.clear();
        CoUninitialize();
    }
    // The vector holds pointers, so a reference returned earlier stays valid when a later call
    // makes the vector grow.
    DocumentObject &document()
    {
        documents.push_back(std::make_unique<DocumentObject>());
        return *documents.back();
    }
    // Runs deleteLater of the released clients.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Members are destroyed in reverse order, so the hives and their environment variables go
    // last, after the server and the documents.
    HiveSandbox hives;
    QObject host;
    TarvequilloOleServer server;
    std::vector<EditCall> edits;
    std::vector<EditCall> activations;
    std::vector<std::unique_ptr<DocumentObject>> documents;
};

TEST_F(OleServerHost, EachObjectGetsOneEditAndARepeatedVerbRaisesIt)
{
    DocumentObject &first = document();
    DocumentObject &second = document();
    ASSERT_EQ(first.verb(), S_OK);
    // The verb returns S_OK before the handler has been called, so the request has to be waited
    // for.
    TQ_TRY_COMPARE(edits.size(), size_t(1));
    EXPECT_EQ(edits[0].equationId, QStringLiteral("edit"));
    // The client id is built from the object's address in lower-case hex: an object at 0x7f10a0
    // has the id "ole-7f10a0". That keeps the ids of two live objects apart.
    const QString hex = QString::number(quint64(reinterpret_cast<quintptr>(first.object)), 16);
    EXPECT_EQ(edits[0].client->clientId, QStringLiteral("ole-") + hex);

    // The document asks again while the editor is open: no second edit.
    ASSERT_EQ(first.verb(), S_OK);
    TQ_TRY_COMPARE(activations.size(), size_t(1));
    EXPECT_EQ(activations[0].client, edits[0].client);
    EXPECT_EQ(edits.size(), size_t(1));

    ASSERT_EQ(second.verb(), S_OK);
    TQ_TRY_COMPARE(edits.size(), size_t(2));
    EXPECT_NE(edits[1].client, edits[0].client);
    EXPECT_TRUE(edits[1].client->clientId.startsWith(QStringLiteral("ole-")));
    EXPECT_NE(edits[1].client->clientId, edits[0].client->clientId);
    EXPECT_TRUE(server.hasActiveEdits());
    EXPECT_FALSE(server.canExit());

    // Both edits carry the equation id "edit", so it is the client that tells the server which one
    // ends.
    for (const EditCall &edit : edits)
        server.finishEdit(edit.equationId, edit.client);
    EXPECT_FALSE(server.hasActiveEdits());
}

TEST_F(OleServerHost, AnEditEndedWithoutExportAnswersItsObjectOnceWithNothing)
{
    // The window closed (finishEdit) or the editor could not open (failed).
    for (const bool byFailedFunction : {false, true}) {
        SCOPED_TRACE(byFailedFunction ? "failed function" : "window closed");
        // The record of the pass before is dropped, so the wait below counts this pass's request
        // alone.
        edits.clear();
        DocumentObject &doc = document();
        ASSERT_EQ(doc.verb(), S_OK);
        TQ_TRY_COMPARE(edits.size(), size_t(1));
        ASSERT_TRUE(doc.object->isEditing());
        if (byFailedFunction)
            edits[0].failed();
        else
            server.finishEdit(edits[0].equationId, edits[0].client);
        // No event loop runs in between: the object has its answer by the time either call
        // returns.
        EXPECT_FALSE(doc.object->isEditing());
        EXPECT_TRUE(doc.object->picture().isEmpty());
        // An edit that ends with nothing must not make the container save or redraw.
        EXPECT_TRUE(doc.site.log.isEmpty());
        EXPECT_FALSE(server.hasActiveEdits());
        // The client is released with deleteLater, which needs its event delivered before the
        // QPointer can turn null.
        settle();
        EXPECT_TRUE(edits[0].client.isNull());
        // The window's own close after the failed function changes nothing.
        server.finishEdit(QStringLiteral("edit"), edits[0].client);
        EXPECT_FALSE(server.hasActiveEdits());
    }
}

TEST_F(OleServerHost, AnExportIsFramedForTheObjectAndTheCloseAfterItChangesNothing)
{
    DocumentObject &first = document();
    DocumentObject &second = document();
    ASSERT_EQ(first.verb(), S_OK);
    ASSERT_EQ(second.verb(), S_OK);
    TQ_TRY_COMPARE(edits.size(), size_t(2));

    OvexIM::Node::Equation equation;
    equation.set_version(3);
    equation.set_latex("\\frac{a}{b}");
    equation.set_baselineoffset(2.5);
    const QByteArray meta("panel record");
    const QByteArray picture = emfPicture();
    // This reads the next id without using it up, so the first frame must carry this very number.
    const uint64_t firstId = TarvequilloOleServer::nextMessageId();

    server.sendResult(QStringLiteral("edit"), equation, picture, 42, 7, 8, edits[0].client, meta);
    EXPECT_FALSE(first.object->isEditing());
    EXPECT_EQ(first.object->picture(), picture);
    EXPECT_TRUE(first.site.log.contains(QStringLiteral("SaveObject")));
    QByteArray frame = first.object->payload();
    auto decoded = decodeTypedFrame(frame);
    // The decoder returns a base type; the cast gives null when the frame holds another kind of
    // message.
    auto *message = dynamic_cast<OvexIM::Node::UpdateEquationMessage *>(decoded.get());
    ASSERT_NE(message, nullptr);
    // The message has a version of its own, 2, whatever the equation's version is; here that is 3.
    EXPECT_EQ(message->version(), 2);
    EXPECT_EQ(QString::fromStdString(message->sessionid()), edits[0].client->clientId);
    EXPECT_EQ(message->equationid(), "edit");
    EXPECT_EQ(QByteArray::fromStdString(message->content()), picture);
    EXPECT_EQ(QByteArray::fromStdString(message->meta()), meta);
    EXPECT_EQ(message->messageid(), firstId);
    EXPECT_EQ(message->baseline(), 42u);
    EXPECT_FALSE(message->has_mtefdata());

    // The window closes after the export: its client is released by then.
    settle();
    EXPECT_TRUE(edits[0].client.isNull());
    // Emptied so that an entry found after finishEdit can only come from that call.
    first.site.log.clear();
    server.finishEdit(QStringLiteral("edit"), edits[0].client);
    EXPECT_TRUE(first.site.log.isEmpty());
    EXPECT_EQ(first.object->picture(), picture);

    // Empty panel bytes: the equation itself is the record; the ids run on.
    server.sendResult(QStringLiteral("edit"), equation, picture, 0, 0, 0, edits[1].client, {});
    frame = second.object->payload();
    decoded = decodeTypedFrame(frame);
    message = dynamic_cast<OvexIM::Node::UpdateEquationMessage *>(decoded.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->meta(), equation.SerializeAsString());
    EXPECT_EQ(message->messageid(), firstId + 1);
    EXPECT_FALSE(server.hasActiveEdits());

    // A result for an edit that has ended is ignored.
    const QByteArray kept = second.object->payload();
    server.sendResult(QStringLiteral("edit"), equation, emfPicture(), 1, 0, 0, edits[1].client, meta);
    EXPECT_EQ(second.object->payload(), kept);
    // Two results were framed and the third was dropped before it took an id, so the counter has
    // moved by two.
    EXPECT_EQ(TarvequilloOleServer::nextMessageId(), firstId + 2);
}

TEST_F(OleServerHost, ARefusedRequestStillAnswersItsObject)
{
    struct Case {
        const char *name;
        std::function<void()> refuse;
    };
    const std::vector<Case> cases = {
        {"no edit handler", [this] { server.editDataHandler = nullptr; }},
        {"no application", [this] { server.setApplication(nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.refuse();
        DocumentObject &doc = document();
        // The verb itself succeeds even though the request will be refused; the refusal reaches
        // the object later, as an empty answer.
        ASSERT_EQ(doc.verb(), S_OK);
        // Without the answer the object would stay editing for good.
        TQ_TRY_VERIFY(!doc.object->isEditing());
        EXPECT_TRUE(edits.empty());
        EXPECT_FALSE(server.hasActiveEdits());
    }
}

// Child mode of the next test: a process whose data folder has no fonts.
TEST(OleServerHostChild, WithoutMathFonts)
{
    if (!qEnvironmentVariableIsSet("TQ_OLE_NOFONT_CHILD"))
        GTEST_SKIP() << "runs only as a child of the math-font test";
    oleTestApplication();
    // Sets the data folder but links no fonts into it, which works only in a process where no
    // fixture has linked them before.
    provideMathFonts(false);
    HiveSandbox hives;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    QObject host;
    TarvequilloOleServer server;
    server.setApplication(&host);
    ASSERT_TRUE(setOleBridge(&host, &server));
    int edits = 0;
    server.editDataHandler = [&](const QString &, const QByteArray &, TarvequilloClient *, std::function<void()>,
                                 std::function<void()>) { ++edits; };

    QString message;
    EXPECT_FALSE(checkMathFontFiles(&message));
    EXPECT_EQ(message, QStringLiteral("Math font files were not found.\nEnsure a Fonts folder exists next to:\n")
                           + QDir(QCoreApplication::applicationDirPath()).absolutePath());
    DocumentObject doc;
    ASSERT_EQ(doc.verb(), S_OK);
    TQ_TRY_VERIFY(!doc.object->isEditing());
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(server.hasActiveEdits());
    // The refusal leaves no client behind as a child of the server.
    EXPECT_TRUE(server.findChildren<TarvequilloClient *>().isEmpty());
    CoUninitialize();
}

TEST(OleServerHostFonts, WithoutMathFontsAnEditIsRefusedWithoutBookkeeping)
{
    oleTestApplication();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TQ_OLE_NOFONT_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // The child's error output is merged in, so a failure message below shows everything it wrote.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=OleServerHostChild.WithoutMathFonts")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    // The exit code alone is not enough: a child that skipped its test, or whose filter matched
    // none, would also end with 0. This line of output proves that the test ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

} // namespace
