// Office edits as a user makes them: the container program starts
// tarvequillo -Embedding through a sandbox registry, the editor window
// appears on the test's X display, the test types, picks a style and
// closes it as a window manager would, and answers the export question.
// The controls it clicks are found where the window class lays them out.
#include "ContainerTestSupport.h"
#include "DesktopDriver.h"
#include "EditorWindowPlaces.h"
#include "ProcessTestSupport.h"
#include "proto/Schemas.h"
#include "proto/TypedMessageFrame.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>

namespace {

struct SavedEdit
{
    OvexIM::Node::UpdateEquationMessage message;
    OvexIM::Node::Equation record;
    std::string wmf;
};

// The display Xvfb settled on: the line of digits it writes once it is
// ready. Its warnings share the log and may come first (a number whose
// socket another X server holds: "server already running"), so the first
// line is not it.
std::string displayNumber(const std::string &log)
{
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = log.substr(at, end - at);
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            return line;
    }
    return {};
}

class OleEditProcessTest : public ServerProcessFixture
{
protected:
    const char *gateVariable() const override { return "TQ_OLE_EDIT_PROCESS_TEST"; }
    const char *gateTest() const override { return "olecontainer_office_edits"; }

    void SetUp() override
    {
        ServerProcessFixture::SetUp();
        if (IsSkipped())
            return;
        // Made while the platform is still the offscreen one: the editor
        // window is measured here, never shown.
        containerTestApplication();
        // A display of its own: other tests' windows must not mix with the editor's.
        if (::access("/usr/bin/Xvfb", X_OK) != 0)
            GTEST_SKIP() << "needs Xvfb";
        // -noreset: without it the server resets whenever its last client
        // leaves (each xdotool call), and a server connecting during the reset
        // was refused ("could not connect to display").
        display = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-noreset",
                                                                   "-nolisten", "tcp", "-screen", "0", "1920x1080x24"},
                                          path("xvfb.log"));
        std::string number;
        ASSERT_TRUE(waitFor([&] { return !(number = displayNumber(display->log())).empty(); }, 20))
            << display->log();
        if (const char *current = std::getenv("DISPLAY"))
            savedDisplay = current;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        ASSERT_FALSE(desktop::run("xdotool getdisplaygeometry").empty());
        // The server shows real windows on the display, not offscreen ones.
        if (const char *platform = std::getenv("QT_QPA_PLATFORM"))
            savedPlatform = platform;
        unsetenv("QT_QPA_PLATFORM");
        // No session bus here: without this, D-Bus forks a launcher on the
        // test's display from every server (under ASan the fork hangs).
        if (const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            savedBus = bus;
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        registerServer();
    }
    void TearDown() override
    {
        if (savedPlatform)
            setenv("QT_QPA_PLATFORM", savedPlatform->c_str(), 1);
        if (savedBus)
            setenv("DBUS_SESSION_BUS_ADDRESS", savedBus->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ServerProcessFixture::TearDown();
        if (savedDisplay)
            setenv("DISPLAY", savedDisplay->c_str(), 1);
        display.reset();  // ends it
    }

    std::unique_ptr<Child> container(const std::vector<std::string> &args, const std::string &log)
    {
        std::vector<std::string> all{TQ_OLECONTAINER_EXE, "--log"};
        all.insert(all.end(), args.begin(), args.end());
        return std::make_unique<Child>(all, path(log));
    }
    // The editor window of the edit, once shown.
    unsigned long editorWindow()
    {
        unsigned long window = 0;
        EXPECT_TRUE(waitFor([&] { return (window = desktop::window("Equation Editor")) != 0; }));
        EXPECT_TRUE(window && waitFor([&] { return desktop::painted(window); }, 20));
        return window;
    }
    // A control of the window, where the window class lays it out.
    void clickOn(unsigned long window, QPoint place)
    {
        ASSERT_FALSE(place.isNull()) << "the control is not in the window";
        const desktop::Geometry g = desktop::geometry(window);
        desktop::click(g.x + place.x(), g.y + place.y());
    }
    void typeLatex(unsigned long window, const std::string &latex)
    {
        clickOn(window, editorplaces::centreOf(3, QStringLiteral("latexEditor")));
        desktop::key("ctrl+a");
        desktop::type(latex);
    }
    void switchTo(unsigned long window, const QString &tab)
    {
        clickOn(window, editorplaces::centreOf(3, QStringLiteral("equationModeTab"), tab));
    }
    // Closes as a window manager does and waits for the export question; a
    // preview that is not ready yet ("Cannot export this equation yet.") is
    // acknowledged and the close tried again.
    bool closeForQuestion(unsigned long window, int seconds = 60)
    {
        return waitFor(
            [&] {
                if (desktop::window("Tarvequillo")) {
                    desktop::key("Return");
                    waitFor([] { return !desktop::window("Tarvequillo"); }, 5);
                }
                desktop::requestClose(window);
                return waitFor([] { return desktop::window("Export Equation") || desktop::window("Tarvequillo"); },
                               5)
                    && desktop::window("Export Equation");
            },
            seconds);
    }
    // Clicks Yes or No on the export question, once it has drawn itself.
    void answer(bool yes)
    {
        const unsigned long question = desktop::window("Export Equation");
        ASSERT_NE(question, 0u);
        ASSERT_TRUE(waitFor([&] { return desktop::painted(question); }, 20));
        const editorplaces::QuestionButtons buttons = editorplaces::exportQuestionButtons();
        clickOn(question, yes ? buttons.yes : buttons.no);
        EXPECT_TRUE(waitFor([] { return !desktop::window("Export Equation"); }, 10));
    }
    // Closes for the question, answers Yes, and reads what the document keeps.
    std::optional<SavedEdit> exportTo(unsigned long window, Child &edit, const std::string &document)
    {
        if (!closeForQuestion(window)) {
            ADD_FAILURE() << "no export question";
            return std::nullopt;
        }
        answer(true);
        EXPECT_EQ(edit.exitCode(), 0) << edit.log();
        return saved(document);
    }
    // The edit the document's object holds: "E" and the .wmf picture.
    std::optional<SavedEdit> saved(const std::string &document)
    {
        const std::string hex = runPython(
            "import io,olefile,struct,sys,zipfile\n"
            "z=zipfile.ZipFile(sys.argv[1])\n"
            "o=olefile.OleFileIO(io.BytesIO(z.read(\"word/embeddings/oleObject1.bin\")))\n"
            "e=o.openstream(\"E\").read()\n"
            "print(e[8:8+struct.unpack(\"<Q\",e[:8])[0]].hex())\n"
            "print(z.read(\"word/media/image1.wmf\").hex())\n",
            path(document));
        const size_t line = hex.find('\n');
        if (line == std::string::npos)
            return std::nullopt;
        QByteArray frame = QByteArray::fromHex(QByteArray::fromStdString(hex.substr(0, line)));
        auto message = decodeTypedFrame(frame);
        auto *update = dynamic_cast<OvexIM::Node::UpdateEquationMessage *>(message.get());
        if (!update)
            return std::nullopt;
        SavedEdit edit;
        edit.message = *update;
        if (!edit.record.ParseFromString(update->meta()))
            return std::nullopt;
        edit.wmf = QByteArray::fromHex(QByteArray::fromStdString(hex.substr(line + 1))).toStdString();
        return edit;
    }
    std::string bytesOf(const std::string &name) const { return readText(path(name)); }

    std::optional<std::string> savedPlatform;
    std::optional<std::string> savedDisplay;
    std::optional<std::string> savedBus;
    std::unique_ptr<Child> display;
};

bool isEmf(const std::string &bytes)
{
    return bytes.size() > 44 && bytes[0] == 1 && bytes.compare(40, 4, " EMF") == 0;
}

TEST_F(OleEditProcessTest, ANewEquationIsTypedStyledExportedAndEditedAgain)
{
    auto first = container({"new", path("eq.docx")}, "new.log");
    const unsigned long window = editorWindow();
    ASSERT_NE(window, 0u) << first->log();
    // The server shows the editor only, no main window.
    EXPECT_EQ(desktop::windows("Equation Editor").size(), 1u);
    EXPECT_EQ(desktop::window("Tarvequillo"), 0u);
    EXPECT_EQ(desktop::geometry(window).x, 80);
    desktop::screenshot("ole-new-editor");

    typeLatex(window, "\\frac{a}{b}");
    clickOn(window, editorplaces::centreOf(3, QStringLiteral("equationPreviewStyleCheck"), QStringLiteral("Bold")));
    clickOn(window, editorplaces::centreOf(3, QStringLiteral("equationPreviewColorWell")));
    unsigned long colour = 0;
    ASSERT_TRUE(waitFor([&] { return (colour = desktop::window("Formula Color")) != 0; }, 10));
    // Keys sent before the dialog takes the focus go to the editor.
    ASSERT_TRUE(waitFor([&] { return desktop::painted(colour) && desktop::focused(colour); }, 20));
    desktop::key("alt+h ctrl+a");
    desktop::type("#ff0000");
    desktop::key("Return");
    ASSERT_TRUE(waitFor([] { return !desktop::window("Formula Color"); }, 10));
    desktop::screenshot("ole-new-typed");

    ASSERT_TRUE(closeForQuestion(window));
    desktop::screenshot("ole-new-question");
    answer(true);
    EXPECT_EQ(first->exitCode(), 0) << first->log();
    EXPECT_TRUE(waitFor([] { return !desktop::window("Equation Editor"); }, 10));

    const auto made = saved("eq.docx");
    ASSERT_TRUE(made) << first->log();
    EXPECT_EQ(made->record.version(), 3);
    EXPECT_EQ(made->record.latex(), "\\frac{a}{b}");
    EXPECT_EQ(made->record.foreground(), 0xFFFF0000u);
    EXPECT_EQ(made->record.letterfontstyle(), OvexIM::Node::Equation::ItalicBold);  // italic was on
    EXPECT_TRUE(isEmf(made->message.content()));
    EXPECT_GT(made->message.baseline(), 0u);
    EXPECT_NE(made->wmf.find("MathType"), std::string::npos);

    // Edited again: the same text and style come back; a new text goes out
    // with everything else as it was.
    auto second = container({"edit", path("eq.docx"), path("eq2.docx")}, "edit.log");
    const unsigned long again = editorWindow();
    ASSERT_NE(again, 0u) << second->log();
    desktop::screenshot("ole-edit-loaded");
    typeLatex(again, "\\frac{a}{c}");
    ASSERT_TRUE(closeForQuestion(again));
    answer(true);
    EXPECT_EQ(second->exitCode(), 0) << second->log();
    const auto edited = saved("eq2.docx");
    ASSERT_TRUE(edited) << second->log();
    OvexIM::Node::Equation expected = made->record;
    expected.set_latex("\\frac{a}{c}");
    EXPECT_EQ(edited->record.DebugString(), expected.DebugString());
    EXPECT_GT(edited->message.messageid(), 0u);

    // No, and an emptied editor: the object's document stays as it was.
    const std::string before = bytesOf("eq2.docx");
    for (bool empty : {false, true}) {
        auto third = container({"edit", path("eq2.docx")}, empty ? "empty.log" : "no.log");
        const unsigned long w = editorWindow();
        ASSERT_NE(w, 0u) << third->log();
        if (empty) {
            typeLatex(w, " ");
            desktop::key("BackSpace");
            desktop::requestClose(w);  // closes at once
        } else {
            ASSERT_TRUE(closeForQuestion(w));
            answer(false);
        }
        EXPECT_TRUE(waitFor([] { return !desktop::window("Equation Editor"); }, 10));
        third->endInput();
        EXPECT_EQ(third->exitCode(), 3) << third->log();
        EXPECT_EQ(bytesOf("eq2.docx"), before);
    }
}

TEST_F(OleEditProcessTest, AVisualEquationIsTypedExportedAndEditedAgainOnTheVisualPage)
{
    auto first = container({"new", path("visual.docx")}, "visual.log");
    const unsigned long window = editorWindow();
    ASSERT_NE(window, 0u) << first->log();
    switchTo(window, QStringLiteral("Visual"));
    clickOn(window, editorplaces::visualEditor());
    desktop::type("x+1");
    desktop::screenshot("ole-visual-typed");
    const auto made = exportTo(window, *first, "visual.docx");
    ASSERT_TRUE(made) << first->log();
    EXPECT_EQ(made->record.version(), 4);
    EXPECT_FALSE(made->record.data().empty());
    EXPECT_TRUE(isEmf(made->message.content()));
    EXPECT_EQ(made->message.baseline(), 0u);  // a visual picture carries none

    // Opened again on the visual page with the equation in it (an empty
    // page would close without a question); more typed goes out with it.
    auto second = container({"edit", path("visual.docx"), path("visual2.docx")}, "visual2.log");
    const unsigned long again = editorWindow();
    ASSERT_NE(again, 0u) << second->log();
    desktop::screenshot("ole-visual-reopened");
    clickOn(again, editorplaces::visualEditor());
    desktop::key("End");
    desktop::type("+y");
    const auto edited = exportTo(again, *second, "visual2.docx");
    ASSERT_TRUE(edited) << second->log();
    EXPECT_EQ(edited->record.version(), 4);
    EXPECT_NE(edited->record.data(), made->record.data());
    EXPECT_EQ(edited->record.fontsize(), made->record.fontsize());
    EXPECT_EQ(edited->record.mathfontname(), made->record.mathfontname());
    EXPECT_TRUE(isEmf(edited->message.content()));
}

TEST_F(OleEditProcessTest, AFailingRenderKeepsTheEditorAndTheNextCloseAsksAgain)
{
    // The picture services point at a stand-in that fails every request.
    Child failing({TQ_SERVICEHOST_EXE, "--port", "0", "--fault", "error-text"}, path("servicehost.log"));
    ASSERT_TRUE(waitFor([&] { return failing.log().find("listening on ") != std::string::npos; }, 20));
    const int port = std::atoi(failing.log().c_str() + failing.log().find("listening on ") + 13);
    ::mkdir(path("home/.config").c_str(), 0700);
    ::mkdir(path("home/.config/Tarvequillo").c_str(), 0700);
    std::ofstream(path("home/.config/Tarvequillo/Tarvequillo.conf"))
        << "[services]\nlatexViewStateUrl=http://127.0.0.1:" << port << "/latexViewState\n";

    auto edit = container({"new", path("failed.docx")}, "failed.log");
    const unsigned long window = editorWindow();
    ASSERT_NE(window, 0u) << edit->log();
    typeLatex(window, "x+1");
    ASSERT_TRUE(closeForQuestion(window));
    answer(true);
    ASSERT_TRUE(waitFor([] { return desktop::window("Export Failed") != 0; }, 30));
    desktop::screenshot("ole-export-failed");
    // OK, again should the alert not have had the keyboard yet.
    EXPECT_TRUE(waitFor(
        [] {
            desktop::key("Return");
            return waitFor([] { return !desktop::window("Export Failed"); }, 3);
        },
        30));
    EXPECT_EQ(desktop::window("Equation Editor"), window);

    ASSERT_TRUE(closeForQuestion(window));
    answer(false);
    edit->endInput();
    EXPECT_EQ(edit->exitCode(), 3) << edit->log();
    EXPECT_FALSE(std::ifstream(path("failed.docx")).good());
    ::kill(failing.pid, SIGTERM);
}

TEST_F(OleEditProcessTest, AKilledContainerLeavesAnEditThatStillEndsAndTheServerGoes)
{
    auto edit = container({"new", path("killed.docx")}, "killed.log");
    const unsigned long window = editorWindow();
    ASSERT_NE(window, 0u) << edit->log();
    typeLatex(window, "y^2");
    ::kill(edit->pid, SIGKILL);
    edit->exitCode();
    ASSERT_TRUE(closeForQuestion(window));
    answer(true);
    EXPECT_TRUE(waitFor([] { return !desktop::window("Equation Editor"); }, 30));
    // With its last object gone the server quits by itself.
    ASSERT_EQ(serverPids().size(), 1u);
    EXPECT_TRUE(waitFor([&] { return ended(serverPids().front()); }, 30));
}

} // namespace

namespace {

TEST_F(OleEditProcessTest, AnEngineEquationIsCompiledExportedAndReopenedWithItsStoredPdf)
{
    auto first = container({"new", path("engine.docx")}, "engine.log");
    const unsigned long window = editorWindow();
    ASSERT_NE(window, 0u) << first->log();
    switchTo(window, QStringLiteral("LaTeX Engine"));
    clickOn(window, editorplaces::centreOf(5, QStringLiteral("latexEngineBodyEditor")));
    desktop::type("x^2+1");
    // Render: texlive through the render stand-in.
    clickOn(window, editorplaces::centreOf(5, QStringLiteral("latexEngineRenderButton")));
    // Until the PDF is there the close only says it cannot export yet.
    ASSERT_TRUE(closeForQuestion(window, 180));
    desktop::screenshot("ole-engine-question");
    answer(true);
    EXPECT_EQ(first->exitCode(), 0) << first->log();
    const auto made = saved("engine.docx");
    ASSERT_TRUE(made) << first->log();
    EXPECT_EQ(made->record.version(), 5);
    EXPECT_NE(made->record.data().find("x^2+1"), std::string::npos);
    EXPECT_NE(made->record.data().find("%PDF"), std::string::npos);
    EXPECT_TRUE(isEmf(made->message.content()));

    // Opened again the stored PDF is there at once: the first close asks.
    auto second = container({"edit", path("engine.docx"), path("engine2.docx")}, "engine2.log");
    const unsigned long again = editorWindow();
    ASSERT_NE(again, 0u) << second->log();
    desktop::screenshot("ole-engine-reopened");
    desktop::requestClose(again);
    ASSERT_TRUE(waitFor([] { return desktop::window("Export Equation") != 0; }, 10));
    answer(true);
    EXPECT_EQ(second->exitCode(), 0) << second->log();
    const auto reopened = saved("engine2.docx");
    ASSERT_TRUE(reopened) << second->log();
    EXPECT_EQ(reopened->record.data(), made->record.data());
    EXPECT_EQ(reopened->message.baseline(), made->message.baseline());
}

} // namespace

namespace {

// A document closed while its editor is open leaves the server serving that
// editor; once the editor closes too the server has nothing left and goes,
// and the next document starts a server of its own.
TEST_F(OleEditProcessTest, AServerQuitsOnceTheContainerHasLeftAndItsLastEditorClosed)
{
    auto first = container({"new", path("left.docx")}, "left.log");
    const unsigned long window = editorWindow();
    ASSERT_NE(window, 0u) << first->log();
    first->endInput();
    EXPECT_EQ(first->exitCode(), 3) << first->log();
    ASSERT_EQ(serverPids().size(), 1u);
    const pid_t server = serverPids().front();

    // Still editing: a second document is served by the same process.
    auto second = container({"new", path("second.docx")}, "second.log");
    ASSERT_TRUE(waitFor([] { return desktop::windows("Equation Editor").size() == 2; })) << second->log();
    second->endInput();
    EXPECT_EQ(second->exitCode(), 3) << second->log();
    EXPECT_EQ(serverPids().size(), 1u);
    EXPECT_FALSE(ended(server));

    // Empty editors close without a question and end their edits.
    for (unsigned long w : desktop::windows("Equation Editor"))
        desktop::requestClose(w);
    EXPECT_TRUE(waitFor([] { return !desktop::window("Equation Editor"); }, 30));
    EXPECT_TRUE(waitFor([&] { return ended(server); }, 30));

    auto third = container({"new", path("third.docx")}, "third.log");
    ASSERT_NE(editorWindow(), 0u) << third->log();
    EXPECT_EQ(serverPids().size(), 2u);
    third->endInput();
    EXPECT_EQ(third->exitCode(), 3) << third->log();
}

} // namespace
