// The office server controller with real windows and the render stand-in;
// a recording server plays the OLE server.
#include "TqTestPaths.h"
#include "office/OfficeSavedEquation.h"
#include "office/TarvequilloServerController.h"

#include "ui/tests/TestApplication.h"
#include "ui/TarvequilloBusyOverlay.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "cmake/TqQtWait.h"
#include "office/tests/RenderStandIn.h"
#include "office/window/OfficeEquationEditorWindow.h"
#include "office/window/tests/AlertRecorder.h"
#include "proto/TypedMessageFrame.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/EquationPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"

#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using OvexIM::Node::Equation;

// Takes the controller's answers and keeps them in two lists for the tests to read. Work goes the
// other way through the handler members the base class holds: the tests call those directly, so no
// request has to arrive from outside.
class RecordingServer : public TarvequilloServer
{
public:
    // One sendResult call. It is filled by aggregate initialisation in argument order, so the
    // fields must keep that order: baseline, a and b share a type, and swapping them would still
    // compile.
    struct Result
    {
        QString equationId;
        Equation equation;
        QByteArray content;
        uint32_t baseline = 0, a = 0, b = 0;
        // Compared by address in the tests; the record does not own it.
        TarvequilloClient *client = nullptr;
        QByteArray meta;
    };
    bool start() override { return true; }
    void stop() override {}
    void sendResult(const QString &equationId, const Equation &equation, const QByteArray &content,
                    uint32_t baseline, uint32_t a, uint32_t b, TarvequilloClient *client,
                    const QByteArray &meta) override
    {
        results.append({equationId, equation, content, baseline, a, b, client, meta});
    }
    // Stores the key text instead of the pointer, so a test can compare it after the client is
    // gone. Client "ole-c0" with equation "edit" gives "ole-c0-edit". Building the key needs a
    // client that is still alive at the call.
    void finishEdit(const QString &equationId, TarvequilloClient *client) override
    {
        finished.append(editKey(client, equationId));
    }
    QList<Result> results;
    QStringList finished;
};

// Sets the version and the LaTeX and leaves the other fields unset, so a test can tell a default
// filled in by the code from a value it gave itself.
Equation record(int version, const char *latex)
{
    Equation equation;
    equation.set_version(version);
    equation.set_latex(latex);
    return equation;
}

// The partial form serialises a message even when required fields are missing, so incomplete
// messages can be built as test data too.
QByteArray bytesOf(const google::protobuf::Message &message)
{
    return QByteArray::fromStdString(message.SerializePartialAsString());
}

// What an object saves after an edit: the message with the record as meta.
OvexIM::Node::UpdateEquationMessage savedMessage(const QByteArray &meta)
{
    // The equation id matches the one edit() asks for. The record travels as opaque bytes in meta,
    // so a test can put a broken record inside a well-formed message.
    OvexIM::Node::UpdateEquationMessage message;
    message.set_version(2);
    message.set_sessionid("ole-1");
    message.set_equationid("edit");
    message.set_content("picture");
    message.set_meta(meta.toStdString());
    message.set_messageid(1);
    return message;
}

// Three layers: the record's bytes become the meta of a message, and the message is wrapped in a
// typed frame. A test that wants the bare message leaves out the last step.
QByteArray framed(const Equation &equation)
{
    return encodeTypedFrame(savedMessage(bytesOf(equation)));
}

// An EMF starts with a header record of type 1, stored little-endian, and carries its signature at
// bytes 40 to 43. The size test comes first so that both reads stay inside the data.
bool isEmf(const QByteArray &bytes)
{
    return bytes.size() > 44 && qFromLittleEndian<quint32>(bytes.constData()) == 1 && bytes.mid(40, 4) == " EMF";
}

// Searches the whole widget tree below the window, not just its direct children, and goes by the
// C++ type, so an overlay counts wherever it was attached.
bool hasOverlay(QWidget *window)
{
    for (QWidget *child : window->findChildren<QWidget *>())
        if (dynamic_cast<TarvequilloBusyOverlay::OverlayWidget *>(child))
            return true;
    return false;
}

// Joins a controller to the recording server. A test starts an edit through the server's handler,
// works on the window the controller opens under the key "<client id>-edit", and then reads what
// came back from server.results and server.finished.
class ServerController : public testing::Test
{
protected:
    void SetUp() override
    {
        testApplication();
        // Must come before a test calls a handler, since the controller answers through this
        // server.
        controller.setServer(&server);
    }
    void TearDown() override
    {
        // Closes the editor windows a test left open, so none reaches the next test, where it
        // could shift the window positions and counts.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<OfficeEquationEditorWindow *>(top)) {
                // Marking the export as done first lets the close go through without the export
                // question, which no recorder is there to answer at this point.
                window->markExportDone();
                window->close();
            }
        // Runs the events already posted while the server and controller still exist; both are
        // destroyed with the fixture, after TearDown.
        QApplication::processEvents();
    }
    // Returns a plain pointer because some tests delete the client in the middle of an edit, to
    // play a server that has released it.
    TarvequilloClient *client(const char *id)
    {
        auto *made = new TarvequilloClient(&server);
        made->clientId = QString::fromLatin1(id);
        return made;
    }
    // Asks for an edit as the OLE server does, and waits for its window.
    OfficeEquationEditorWindow *edit(TarvequilloClient *requester, const QByteArray &data, int *doneCalls = nullptr)
    {
        // The first callback counts through the caller's pointer, so that counter must live until
        // the callback has run. The second one turns a call into a test failure.
        server.editDataHandler(QStringLiteral("edit"), data, requester, [doneCalls] {
            if (doneCalls)
                ++*doneCalls;
        }, [] { ADD_FAILURE() << "failed is never called"; });
        const QString key = requester->clientId + QStringLiteral("-edit");
        // Waits up to five seconds for a window under the key. If one is already open the wait
        // ends at once, so a repeated request can return before the new record is in the editor.
        // On a timeout the failure is recorded and the result is null.
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller.editorWindow(key) != nullptr; }, 5000)) << key.toStdString();
        return controller.editorWindow(key);
    }
    static QString latexOf(OfficeEquationEditorWindow *window)
    {
        // A window without a LaTeX page gives an empty string, the same as an empty LaTeX page, so
        // callers that care check the mode first.
        return window->latexInstantPage() ? window->latexInstantPage()->previewPanel()->latexText() : QString();
    }

    // Declared before the controller and therefore destroyed after it: the controller holds this
    // server's address until its own end.
    RecordingServer server;
    TarvequilloServerController controller;
};

} // namespace

// Checks the frame layout field by field: a big-endian total length that counts the whole frame, a
// name length, the name, a payload length, then the payload. Data that fails the frame test is
// handed back as it came, so a bare message can still be tried.
TEST(SavedEquation, TheFrameTestTakesOnlyWholeFramesAndAnythingUnreadableIsANewEquation)
{
    const QByteArray payload = bytesOf(savedMessage(bytesOf(record(3, "x^2"))));
    const QByteArray frame = encodeTypedFrame(savedMessage(bytesOf(record(3, "x^2"))));
    ASSERT_EQ(savedMessageBytes(frame), payload);
    EXPECT_EQ(savedMessageBytes(frame + "trailing"), payload);  // the total length bounds the frame
    // Works on a copy, so each case damages one field and the rest of the frame stays valid.
    auto patched = [&](qsizetype offset, quint32 value) {
        QByteArray bytes = frame;
        qToBigEndian(value, bytes.data() + offset);
        return bytes;
    };
    // Read from the frame itself, so the offsets below hold for a message name of any length. The
    // payload length follows the two 4-byte lengths and the name, at 8 + nameLength.
    const quint32 nameLength = qFromBigEndian<quint32>(frame.constData() + 4);
    const qsizetype payloadAt = 8 + nameLength;
    // The cases sit next to the limits. The fixed fields and the name take 4 + 4 + nameLength + 4
    // bytes, so a total of nameLength + 11 is one short of the header. 0x4000001 is 64 MiB plus
    // one byte. Eleven bytes cannot hold the three lengths even with an empty name.
    const QByteArray notFrames[] = {
        patched(4, 0),                            // name length 0
        patched(4, 513),                          // name length 513
        patched(0, quint32(frame.size() + 1)),    // longer than the data
        patched(0, nameLength + 11),              // shorter than its header
        patched(payloadAt, 0x4000001),            // a payload over 64 MiB
        patched(payloadAt, quint32(payload.size() + 1)),  // a payload past the frame
        frame.left(11),
    };
    for (const QByteArray &bytes : notFrames) {
        // Refused bytes come back unchanged, not emptied; the next step then fails to find a
        // record in them and gives an empty equation.
        EXPECT_EQ(savedMessageBytes(bytes), bytes);
        const Equation opened = equationFromSavedData(bytes);
        EXPECT_EQ(opened.latex(), "") << bytes.toHex().constData();
    }

    EXPECT_EQ(equationFromSavedData(frame).latex(), "x^2");
    EXPECT_EQ(equationFromSavedData(payload).latex(), "x^2");  // a bare message
    // Four ways to have no record: no data, data that is no message, a good frame whose meta is
    // not a record, and a good frame with empty meta. All of them must give the same defaults.
    for (const QByteArray &unreadable : {QByteArray(), QByteArray("garbage"), encodeTypedFrame(savedMessage("garbage")),
                                         encodeTypedFrame(savedMessage({}))}) {
        const Equation opened = equationFromSavedData(unreadable);
        EXPECT_EQ(opened.version(), 3);
        EXPECT_EQ(opened.latex(), "");
        EXPECT_EQ(opened.foreground(), 0xFF000000u);
        EXPECT_EQ(opened.letterfontstyle(), Equation::Italic);
        // Tests that the field is present, whatever its value.
        EXPECT_TRUE(opened.has_baselineoffset());
        EXPECT_EQ(opened.mathfontname(), "XITSMath-Regular");
        // The size stays unset in a new equation, so the render style supplies its own default of
        // 12.
        EXPECT_FALSE(opened.has_fontsize());
    }
}

// A size is held between 1 and 100, so 0.5 becomes 1 and 250 becomes 100, while 17.5 passes
// through. A missing size or NaN becomes 12; NaN needs its own case because comparing it with
// either bound is false.
TEST(LatexRenderStyle, TheRecordSetsSizeStylesAndColourWithinBounds)
{
    struct Case
    {
        // Empty means the field is left unset, which is a different case from setting some number.
        std::optional<double> size;
        float expected;
    };
    for (const Case &c : {Case{0.5, 1.0f}, Case{250, 100.0f}, Case{std::nullopt, 12.0f}, Case{NAN, 12.0f},
                          Case{17.5, 17.5f}}) {
        Equation equation = record(3, "x");
        if (c.size)
            equation.set_fontsize(*c.size);
        EXPECT_EQ(latexRenderStyleOf(equation).fontSize, c.expected);
    }
    // With nothing set the letter style is 0. The italic of a new equation is written into its
    // record by equationFromSavedData, not added by this conversion.
    const LatexRenderStyle plain = latexRenderStyleOf(record(3, "x"));
    EXPECT_EQ(plain.foreground, 0xFF000000u);
    EXPECT_EQ(plain.renderMode, 0);
    EXPECT_EQ(plain.letterFontStyle, 0);
    EXPECT_EQ(plain.textWidth, 720);

    // Each style takes a different value, so a mix-up between number and letter style would show.
    // The Greek style is left unset and must stay 0 beside them.
    Equation styled = record(3, "x");
    styled.set_textrenderschema(Equation::FontAndPath);
    styled.set_numberfontstyle(Equation::ItalicBold);
    styled.set_letterfontstyle(Equation::Bold);
    styled.set_foreground(0xFFFF0000u);
    const LatexRenderStyle style = latexRenderStyleOf(styled);
    EXPECT_EQ(style.renderMode, 2);
    EXPECT_EQ(style.numberFontStyle, 3);
    EXPECT_EQ(style.letterFontStyle, 1);
    EXPECT_EQ(style.greekFontStyle, 0);
    EXPECT_EQ(style.foreground, 0xFFFF0000u);
}

// Version 5 opens the engine page, 4 and 6 open the visual page, and 3, 7 and an object without
// data open the LaTeX page. A framed and a bare message are both tried with version 3.
TEST_F(ServerController, TheSavedRecordsVersionChoosesTheEditor)
{
    struct Case
    {
        QByteArray data;
        EquationEditorMode mode;
        // Compared in LaTeX mode alone, which is why the version 5 case leaves it empty although
        // its record holds "x".
        QString latex;
    };
    const Case cases[] = {
        {{}, EquationEditorMode::LaTeX, {}},
        {framed(record(3, "\\frac{a}{b}")), EquationEditorMode::LaTeX, QStringLiteral("\\frac{a}{b}")},
        {bytesOf(savedMessage(bytesOf(record(3, "y")))), EquationEditorMode::LaTeX, QStringLiteral("y")},
        {framed(record(7, "z")), EquationEditorMode::LaTeX, QStringLiteral("z")},
        {framed(record(5, "x")), EquationEditorMode::LaTeXEngine, {}},
        {framed(record(4, "")), EquationEditorMode::Visual, {}},
        {framed(record(6, "")), EquationEditorMode::Visual, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        int done = 0;
        // A new client id for each case gives a new key; with the old key the request would go to
        // a window that is already known.
        OfficeEquationEditorWindow *window = edit(client(qPrintable(QStringLiteral("ole-%1").arg(++n))), c.data, &done);
        ASSERT_NE(window, nullptr);
        // The requester must have been told, exactly once, by the time its window can be found.
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->mode(), c.mode) << n;
        if (c.mode == EquationEditorMode::LaTeX) {
            EXPECT_EQ(latexOf(window), c.latex) << n;
        }
        window->markExportDone();
        window->close();
        // Waits until the controller has dropped the window, so the next case starts with none
        // open.
        TQ_TRY_COMPARE(controller.editorWindowCount(), 0);
    }
}

TEST_F(ServerController, EachObjectGetsItsWindowAndARepeatedRequestReusesIt)
{
    TarvequilloClient *first = client("ole-a0");
    TarvequilloClient *second = client("ole-b0");
    QPointer<OfficeEquationEditorWindow> one = edit(first, framed(record(3, "a")));
    QPointer<OfficeEquationEditorWindow> two = edit(second, framed(record(3, "b")));
    ASSERT_TRUE(one && two);
    // Windows cascade by 32 pixels each way: the first opens at (80, 60), the second at (80 + 32,
    // 60 + 32) = (112, 92).
    EXPECT_EQ(one->pos(), QPoint(80, 60));
    EXPECT_EQ(two->pos(), QPoint(112, 92));

    // The same key again: the open window takes the record, no new window.
    one->showMinimized();
    // The same client and equation id give the same key, so edit() returns the open window at
    // once. The new text may arrive a little later, hence the waiting comparison on the next line.
    EXPECT_EQ(edit(first, framed(record(3, "c"))), one.data());
    TQ_TRY_COMPARE(latexOf(one), QStringLiteral("c"));
    EXPECT_EQ(controller.editorWindowCount(), 2);
    EXPECT_FALSE(one->isMinimized());

    // Activation brings a window back; an unknown key does nothing.
    two->showMinimized();
    server.activateEditorHandler(QStringLiteral("edit"), second);
    TQ_TRY_VERIFY(!two->isMinimized());
    // The key is made of client and equation id, so a known client with another id matches no
    // window. The events are run afterwards so that a window opened late would still be counted.
    server.activateEditorHandler(QStringLiteral("other"), second);
    QApplication::processEvents();
    EXPECT_EQ(controller.editorWindowCount(), 2);

    // A maximised window comes back maximised.
    two->showMaximized();
    // Minimising keeps the maximised state beside the minimised one. Activation therefore has to
    // clear just the minimised state; showing the window as normal would lose the other.
    two->showMinimized();
    server.activateEditorHandler(QStringLiteral("edit"), second);
    TQ_TRY_VERIFY(!two->isMinimized());
    EXPECT_TRUE(two->isMaximized());
}

TEST_F(ServerController, ClosingWithoutExportEndsTheEditOnceAndAGoneClientIsLeftAlone)
{
    TarvequilloClient *kept = client("ole-c0");
    QPointer<OfficeEquationEditorWindow> window = edit(kept, framed(record(3, "x")));
    {
        // Answers the export question with no while it is in scope.
        AlertRecorder no(QDialog::Rejected);
        // The question needs something to export, so the close has to wait for the first rendered
        // result.
        TQ_TRY_VERIFY_WITH_TIMEOUT(window->hasExportableResult(), 60000);
        window->close();
        EXPECT_EQ(no.shown, QStringList{QStringLiteral("Export Equation | Are you sure you want to export this equation?")});
    }
    // The pointer turns null when the closed window is deleted, which shows that it is gone and
    // not merely hidden.
    TQ_TRY_VERIFY(window.isNull());
    EXPECT_EQ(server.finished, QStringList{QStringLiteral("ole-c0-edit")});
    EXPECT_TRUE(server.results.isEmpty());
    EXPECT_EQ(controller.editorWindowCount(), 0);

    // The server ended this edit and released its client: the window's
    // going must not hand the freed client back.
    TarvequilloClient *gone = client("ole-d0");
    window = edit(gone, {});
    // From here the window's edit refers to a client that no longer exists. Building a key from it
    // in finishEdit would read freed memory.
    delete gone;
    window->close();  // empty: closes at once
    TQ_TRY_VERIFY(window.isNull());
    // The one entry is still that of ole-c0; the second window added none.
    EXPECT_EQ(server.finished.size(), 1);
    EXPECT_EQ(controller.editorWindowCount(), 0);
}

TEST_F(ServerController, ALatexEquationExportsAnEmfWithItsRecordAndBaseline)
{
    RenderStandIn standIn(QStringLiteral(TQ_SERVICEHOST_EXE));
    ASSERT_NE(standIn.port, 0);
    Equation red = record(3, "\\frac{a}{b}");
    // Colour and letter style differ from the defaults, so finding them in the exported record
    // proves they were carried over and not filled in again.
    red.set_foreground(0xFFFF0000u);
    red.set_letterfontstyle(Equation::Bold);
    TarvequilloClient *requester = client("ole-e0");
    QPointer<OfficeEquationEditorWindow> window = edit(requester, framed(red));
    TQ_TRY_VERIFY_WITH_TIMEOUT(window->hasExportableResult(), 60000);
    {
        AlertRecorder yes(QDialog::Accepted);
        window->close();
        window->close();  // a second close while exporting does nothing
        TQ_TRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
        // One question for two closes: the second neither asks again nor starts another export.
        EXPECT_EQ(yes.shown.size(), 1);
    }
    ASSERT_EQ(server.results.size(), 1);
    const RecordingServer::Result &result = server.results[0];
    EXPECT_EQ(result.equationId, QStringLiteral("edit"));
    EXPECT_EQ(result.client, requester);
    EXPECT_TRUE(isEmf(result.content));
    EXPECT_GT(result.baseline, 0u);
    Equation meta;
    // The meta bytes are what the object will keep, so they must parse as a record by themselves.
    ASSERT_TRUE(meta.ParseFromArray(result.meta.constData(), int(result.meta.size())));
    EXPECT_EQ(meta.version(), 3);
    EXPECT_EQ(meta.latex(), "\\frac{a}{b}");
    EXPECT_EQ(meta.foreground(), 0xFFFF0000u);
    EXPECT_EQ(meta.letterfontstyle(), Equation::Bold);
    EXPECT_EQ(result.equation.latex(), "\\frac{a}{b}");
    // The window's going after a result is still told: the server decides.
    EXPECT_EQ(server.finished, QStringList{QStringLiteral("ole-e0-edit")});
}

TEST_F(ServerController, AFailedRenderKeepsTheWindowAndTheNextCloseAsksAgain)
{
    RenderStandIn standIn(QStringLiteral(TQ_SERVICEHOST_EXE), {QStringLiteral("--fault"), QStringLiteral("error-text")});
    ASSERT_NE(standIn.port, 0);
    QPointer<OfficeEquationEditorWindow> window = edit(client("ole-f0"), framed(record(3, "x+1")));
    TQ_TRY_VERIFY_WITH_TIMEOUT(window->hasExportableResult(), 60000);
    {
        AlertRecorder yes(QDialog::Accepted);
        window->close();
        // The first alert is the export question, the second the failure. Waiting for both makes
        // sure the failed export has been handled before the state is checked.
        TQ_TRY_COMPARE_WITH_TIMEOUT(yes.shown.size(), 2, 30000);
        EXPECT_TRUE(yes.shown[1].startsWith(QStringLiteral("Export Failed | "))) << yes.shown[1].toStdString();
        EXPECT_GT(yes.shown[1].size(), QStringLiteral("Export Failed | ").size());
    }
    ASSERT_FALSE(window.isNull());
    // The in-progress state must be cleared after a failure. A close during an export does
    // nothing, so a window left in that state could not be closed again.
    EXPECT_FALSE(window->isExportInProgress());
    EXPECT_FALSE(hasOverlay(window));
    EXPECT_TRUE(server.results.isEmpty());
    // The edit is still open here; it ends with the second close, which is answered with no.
    EXPECT_TRUE(server.finished.isEmpty());
    {
        AlertRecorder no(QDialog::Rejected);
        window->close();
        EXPECT_EQ(no.shown.size(), 1);
    }
    TQ_TRY_VERIFY(window.isNull());
    EXPECT_EQ(server.finished.size(), 1);
}

TEST_F(ServerController, AnExportForAnEditThatEndedKeepsTheEquation)
{
    RenderStandIn standIn(QStringLiteral(TQ_SERVICEHOST_EXE));
    TarvequilloClient *requester = client("ole-g0");
    QPointer<OfficeEquationEditorWindow> window = edit(requester, framed(record(3, "q")));
    TQ_TRY_VERIFY_WITH_TIMEOUT(window->hasExportableResult(), 60000);
    // Deleted after the result is ready and before the close, so the export starts with nobody
    // left to receive it.
    delete requester;
    AlertRecorder yes(QDialog::Accepted);
    window->close();
    TQ_TRY_COMPARE_WITH_TIMEOUT(yes.shown.size(), 2, 30000);
    EXPECT_EQ(yes.shown[1], QStringLiteral("Export Failed | The document no longer waits for this equation."));
    // The window stays open because it holds the only copy of the user's work at this point;
    // TearDown closes it.
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(server.results.isEmpty());
}

TEST_F(ServerController, AnEngineRecordOpensItsStoredPdfAndExportsItWithThePanelsBaseline)
{
    RenderStandIn standIn(QStringLiteral(TQ_SERVICEHOST_EXE));
    // A record as the engine page writes it after a compile.
    QByteArray stored;
    {
        // A separate panel produces the record, so the window under test starts from saved bytes
        // alone and shares no state with it.
        LaTeXEnginePanel panel;
        panel.loadOfficeEquation(record(5, "x"));  // the body
        QFile pdf(QStringLiteral(TQ_SOURCE_DIR "/office/tests/http/data/x.pdf"));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        // Calls the slot by name, so the name and argument types must match its declaration. A
        // mismatch makes the call return false and stops the test here.
        ASSERT_TRUE(QMetaObject::invokeMethod(&panel, "onWexelRenderSucceeded", Q_ARG(QByteArray, pdf.readAll()),
                                              Q_ARG(double, 3.7)));
        stored = panel.serializedEquationInfo();
    }
    Equation engineRecord;
    ASSERT_TRUE(engineRecord.ParseFromArray(stored.constData(), int(stored.size())));
    ASSERT_EQ(engineRecord.version(), 5);

    QPointer<OfficeEquationEditorWindow> window = edit(client("ole-h0"), framed(engineRecord));
    ASSERT_EQ(window->mode(), EquationEditorMode::LaTeXEngine);
    ASSERT_TRUE(window->latexEnginePage()->hasRenderedOutput());  // no compile
    EXPECT_TRUE(window->latexEnginePage()->renderedOutput().startsWith("%PDF"));
    {
        AlertRecorder yes(QDialog::Accepted);
        window->close();
        TQ_TRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
    }
    ASSERT_EQ(server.results.size(), 1);
    EXPECT_TRUE(isEmf(server.results[0].content));
    // The panel's 3.7 arrives as 3: the fraction is dropped, not rounded up to 4.
    EXPECT_EQ(server.results[0].baseline, 3u);
    Equation meta;
    ASSERT_TRUE(meta.ParseFromArray(server.results[0].meta.constData(), int(server.results[0].meta.size())));
    EXPECT_EQ(meta.version(), 5);
    // The engine's own data must come back byte for byte.
    EXPECT_EQ(meta.data(), engineRecord.data());
}

TEST_F(ServerController, AVisualRecordIsTypedIntoExportedAndOpensAgainAsItWasSaved)
{
    RenderStandIn standIn(QStringLiteral(TQ_SERVICEHOST_EXE));
    Equation saved;
    // Both visual versions are tried, each with its own client id so that each gets its own
    // window.
    for (int version : {4, 6}) {
        // A visual record without content opens an empty visual page: it
        // closes at once, nothing to export.
        QPointer<OfficeEquationEditorWindow> empty = edit(client(qPrintable(QStringLiteral("ole-v%1").arg(version))),
                                                          framed(record(version, "")));
        ASSERT_EQ(empty->mode(), EquationEditorMode::Visual);
        ASSERT_NE(empty->visualPage(), nullptr);
        EXPECT_TRUE(empty->visualPage()->isEmpty());
        empty->close();
        TQ_TRY_VERIFY(empty.isNull());
    }
    EXPECT_TRUE(server.results.isEmpty());

    TarvequilloClient *requester = client("ole-v0");
    QPointer<OfficeEquationEditorWindow> window = edit(requester, framed(record(4, "")));
    // Typing gives the page content, which is what makes the next close ask and export instead of
    // closing at once.
    window->visualPage()->insertText(QStringLiteral("x+1"));
    ASSERT_FALSE(window->visualPage()->isEmpty());
    {
        AlertRecorder yes(QDialog::Accepted);
        window->close();
        TQ_TRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
        EXPECT_EQ(yes.shown.size(), 1) << yes.shown.join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_EQ(server.results.size(), 1);
    const RecordingServer::Result &result = server.results[0];
    EXPECT_TRUE(isEmf(result.content));
    EXPECT_EQ(result.baseline, 0u);  // a visual picture carries none
    ASSERT_TRUE(saved.ParseFromArray(result.meta.constData(), int(result.meta.size())));
    EXPECT_EQ(saved.version(), 4);
    // A visual equation is kept in data, so an empty field would mean the object saved nothing
    // that could be opened again.
    EXPECT_FALSE(saved.data().empty());

    // Opened again from what the object keeps, the page holds the equation:
    // its record comes back unchanged.
    window = edit(client("ole-v1"), framed(saved));
    ASSERT_EQ(window->mode(), EquationEditorMode::Visual);
    ASSERT_FALSE(window->visualPage()->isEmpty());
    // Compares whole records as bytes, so anything lost or reordered between loading and saving
    // would show.
    EXPECT_EQ(window->visualPage()->equationRecordData(), result.meta);
}

TEST_F(ServerController, TheRenderHandlersAnswerABlankTextAsASpaceAndTheSecondOneFails)
{
    RenderStandIn standIn(QStringLiteral(TQ_SERVICEHOST_EXE));
    bool failed = false;
    // The failure callback must have run before the handler returns, since the flag is checked
    // straight away without running events.
    server.secondRenderHandler(record(3, "x"), QStringLiteral("x"),
                               [](const TarvequilloServer::RenderResult &) { ADD_FAILURE(); }, [&] { failed = true; });
    EXPECT_TRUE(failed);

    // The text argument decides what is drawn, not the record's own LaTeX, which is set to a word
    // that must not appear in the answer.
    Equation equation = record(3, "ignored");
    equation.set_fontsize(250);
    std::optional<TarvequilloServer::RenderResult> rendered;
    failed = false;
    server.renderHandler(equation, QStringLiteral("  \t"),
                         [&](const TarvequilloServer::RenderResult &result) { rendered = result; },
                         [&] { failed = true; });
    // Ends on either callback, so a failed render is reported at once instead of after a minute;
    // the next line tells the two apart.
    TQ_TRY_VERIFY_WITH_TIMEOUT(rendered || failed, 60000);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->equation.version(), 3);
    EXPECT_EQ(rendered->equation.latex(), " ");
    // The answer carries the size after clamping, 250 to 100, and the colour and letter style
    // filled in though the request left them unset.
    EXPECT_EQ(rendered->equation.fontsize(), 100.0);
    EXPECT_EQ(rendered->equation.foreground(), 0xFF000000u);
    EXPECT_EQ(rendered->equation.letterfontstyle(), Equation::Italic);
    EXPECT_TRUE(isEmf(rendered->content));
}
