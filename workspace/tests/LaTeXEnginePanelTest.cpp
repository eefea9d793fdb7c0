/*
 * Drives the LaTeX engine panel through its own child widgets and checks what it compiles, shows,
 * stores and loads. A press on the render button either reaches a local server, whose port comes
 * from the client settings, or goes to a remote address. The result shows as a re-enabled button,
 * a new preview or a recorded alert. The client settings and the alert runner are shared by the
 * whole process, so the fixture and the recorder put them back. Set the port and create the
 * recorder before pressing Render, since the press uses both.
 */
#include "workspace/LaTeXEnginePanel.h"
#include "cmake/TqQtWait.h"

#include "ui/AlertDialogRunner.h"
#include "proto/Schemas.h"
#include "services/EquationMessageBuilders.h"
#include "services/ServiceEndpoints.h"
#include "tools/wexel/testing/WexelStandIn.h"
#include "workspace/EquationMarginDialog.h"
#include "workspace/LatexEditorWidget.h"
#include "workspace/PdfPreviewWidget.h"
#include "ui/SpinningIndicator.h"
#include "tools/wexel/testing/TexSandboxGuard.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace msg = TarvequilloWexel::Message;

namespace {

// One dialog reduced to plain text, so that it can be checked after the dialog is gone.
struct Alert {
    QString title;
    QStringList texts;
};

// Records every alert instead of running its modal loop.
class AlertRecorder
{
public:
    // The runner captures this recorder, so the recorder must stay alive while dialogs may open.
    AlertRecorder()
    {
        setAlertDialogRunner([this](QDialog &dialog) {
            Alert alert;
            // The search goes through nested children too. Only the label with the fixed object
            // name is the title; other labels with text become body lines.
            for (QLabel *label : dialog.findChildren<QLabel *>()) {
                if (label->objectName() == QLatin1String("tarvequilloAlertTitle"))
                    alert.title = label->text();
                else if (!label->text().isEmpty())
                    alert.texts << label->text();
            }
            // List entries are not labels, so they have to be gathered separately to be found in
            // texts.
            for (QListWidget *list : dialog.findChildren<QListWidget *>()) {
                for (int i = 0; i < list->count(); ++i)
                    alert.texts << list->item(i)->text();
            }
            alerts << alert;
            // Zero is QDialog::Rejected, so the caller sees a dialog that was dismissed.
            return 0;
        });
    }
    // Clears the runner, which would otherwise point at a destroyed recorder.
    ~AlertRecorder() { setAlertDialogRunner({}); }
    QList<Alert> alerts;
};

// Builds a shown panel and looks up the parts the tests press and read. The pointers belong to the
// panel and die with it.
class Panel
{
public:
    Panel()
    {
        panel.resize(900, 700);
        // Must be shown: isVisible() is false for each child of a hidden window, and pdfShown()
        // would then never become true.
        panel.show();
        preambleEditor = panel.findChild<LatexEditorWidget *>(QStringLiteral("latexEnginePreambleEditor"));
        bodyEditor = panel.findChild<LatexEditorWidget *>(QStringLiteral("latexEngineBodyEditor"));
        toolBar = panel.findChild<QFrame *>(QStringLiteral("latexEngineToolBar"));
        // The tests address these by index, so adding or moving a combo in the tool bar shifts the
        // numbers they use.
        combos = toolBar->findChildren<QComboBox *>();
        render = panel.findChild<QPushButton *>(QStringLiteral("latexEngineRenderButton"));
        preview = panel.findChild<PdfPreviewWidget *>();
        // The first page of the stack either holds the placeholder label or is that label itself;
        // the second lookup covers the latter.
        placeholder = panel.findChild<QStackedWidget *>()->widget(0)->findChild<QLabel *>();
        if (!placeholder)
            placeholder = qobject_cast<QLabel *>(panel.findChild<QStackedWidget *>()->widget(0));
    }
    QPlainTextEdit *preamble() { return preambleEditor->editor(); }
    QPlainTextEdit *body() { return bodyEditor->editor(); }
    QDoubleSpinBox *sizeSpin() { return toolBar->findChild<QDoubleSpinBox *>(); }
    QComboBox *combo(int i) { return combos.at(i); }  // server, engine, mode, size, format
    QComboBox *sizeCombo() { return combos.at(3); }
    bool pdfShown() { return preview->findChild<QPdfView *>()->isVisible(); }

    LaTeXEnginePanel panel;
    LatexEditorWidget *preambleEditor = nullptr;
    LatexEditorWidget *bodyEditor = nullptr;
    QFrame *toolBar = nullptr;
    QList<QComboBox *> combos;
    QPushButton *render = nullptr;
    PdfPreviewWidget *preview = nullptr;
    QLabel *placeholder = nullptr;
};

// Keeps a copy of the process-wide client settings around each test, so a port or program set by
// one does not leak into the next.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = TarvequilloWexelClient::settings();
        // Off by default; the tests about a companion that cannot start turn it on again.
        TarvequilloWexelClient::settings().startCompanion = false;
    }
    void TearDown() override { TarvequilloWexelClient::settings() = saved; }
    TarvequilloWexelClient::Settings saved;
};

int renderCount(WexelStandIn &standIn)
{
    return int(standIn.trace().count(QStringLiteral("TWLRenderEquationWithLatexMessage messageID")));
}

} // namespace

TEST_F(EngineTest, LocalRenderShowsThePdfAndATemplateRestoresIt)
{
    TQ_REQUIRE_TEX_SANDBOX();
    // Tracing is switched on because renderCount() and waitForTrace() read it.
    WexelStandIn standIn({QStringLiteral("--trace")});
    ASSERT_NE(standIn.port, 0);
    TarvequilloWexelClient::settings().port = standIn.port;
    AlertRecorder alerts;
    Panel p;
    // Guards the fixed indexes 0 to 4 used below.
    ASSERT_EQ(p.combos.size(), 5);
    // Before the first render there is nothing to save.
    EXPECT_TRUE(p.panel.serializedEquationInfo().isEmpty());
    p.combo(0)->setCurrentIndex(1);  // Local Server
    p.combo(1)->setCurrentIndex(1);  // PdfLaTeX
    p.combo(2)->setCurrentIndex(2);  // Inline
    // Four different margins make a swapped side visible: the request built later must carry 3 on
    // the right.
    p.panel.findChild<EquationMarginDialog *>()->marginsChanged(1, 2, 3, 4);
    p.body()->setPlainText(QStringLiteral("\\frac{a}{b}"));
    p.render->click();
    // The press disables the button before the event loop runs again. Its return to enabled is
    // what the waits use as the end of a compile.
    EXPECT_FALSE(p.render->isEnabled());
    EXPECT_EQ(p.placeholder->text(), QStringLiteral("Compiling…"));
    TQ_TRY_VERIFY_WITH_TIMEOUT(p.render->isEnabled(), 120000);
    EXPECT_TRUE(alerts.alerts.isEmpty()) << (alerts.alerts.isEmpty() ? std::string()
                                                                     : (alerts.alerts[0].title + ": "
                                                                        + alerts.alerts[0].texts.join('|'))
                                                                           .toStdString());
    TQ_TRY_VERIFY(p.pdfShown());
    EXPECT_TRUE(p.panel.hasRenderedOutput());
    EXPECT_TRUE(p.panel.renderedOutput().startsWith("%PDF"));
    EXPECT_GT(p.panel.renderedBaseline(), 0);
    standIn.waitForTrace(QStringLiteral("messageID=1"));
    EXPECT_EQ(renderCount(standIn), 1);

    // Saved and inserted into a fresh page: settings and PDF come back
    // without compiling.
    const QByteArray saved = p.panel.serializedEquationInfo();
    ASSERT_FALSE(saved.isEmpty());
    Panel fresh;
    fresh.panel.insertTemplate(saved, QString());
    EXPECT_EQ(fresh.body()->toPlainText(), QStringLiteral("\\frac{a}{b}"));
    EXPECT_EQ(fresh.combo(0)->currentIndex(), 1);
    EXPECT_EQ(fresh.combo(1)->currentIndex(), 1);
    EXPECT_EQ(fresh.combo(2)->currentIndex(), 2);
    EXPECT_EQ(fresh.panel.renderedOutput(), p.panel.renderedOutput());
    // Built from the fresh page alone, so these values can only come from the inserted bytes.
    const auto request = fresh.panel.buildWexelRenderRequest();
    EXPECT_EQ(request.engineType, 1);
    EXPECT_EQ(request.mode, 2);
    EXPECT_EQ(request.rightMargin, 3.0f);
    TQ_TRY_VERIFY(fresh.pdfShown());

    // Into a non-empty body only the formula is appended.
    fresh.panel.insertTemplate(saved, QString());
    // The two formulas are joined by one space.
    EXPECT_EQ(fresh.body()->toPlainText(), QStringLiteral("\\frac{a}{b} \\frac{a}{b}"));
    EXPECT_EQ(fresh.panel.renderedOutput(), p.panel.renderedOutput());

    // An office record of the same settings loads the same way.
    OvexIM::Node::Equation record;
    // The saved bytes also parse as an office record, so one render serves both ways of loading.
    ASSERT_TRUE(record.ParseFromArray(saved.constData(), int(saved.size())));
    Panel office;
    office.panel.loadOfficeEquation(record);
    EXPECT_EQ(office.body()->toPlainText(), QStringLiteral("\\frac{a}{b}"));
    EXPECT_EQ(office.panel.renderedOutput(), p.panel.renderedOutput());
    // Still the one compile from the first press: neither the two inserts nor the office record
    // asked for another.
    EXPECT_EQ(renderCount(standIn), 1);
}

TEST_F(EngineTest, CompileErrorsAndFailuresEndEachPressOnce)
{
    TQ_REQUIRE_TEX_SANDBOX();
    WexelStandIn standIn;
    TarvequilloWexelClient::settings().port = standIn.port;
    AlertRecorder alerts;
    Panel p;
    p.combo(0)->setCurrentIndex(1);
    p.combo(1)->setCurrentIndex(1);
    p.body()->setPlainText(QStringLiteral("x"));
    p.render->click();
    // The spinner sits clear of the placeholder's text.
    const QRect text = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                           p.placeholder->fontMetrics().size(0, p.placeholder->text()),
                                           p.placeholder->rect())
                           .translated(p.placeholder->mapTo(&p.panel, QPoint()));
    auto *spinner = p.panel.findChild<SpinningIndicator *>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    // Both rectangles are mapped to the panel's coordinates first, because each starts out in its
    // own widget's.
    EXPECT_FALSE(QRect(spinner->mapTo(&p.panel, QPoint()), spinner->size()).intersects(text));
    TQ_TRY_VERIFY_WITH_TIMEOUT(p.render->isEnabled(), 120000);
    ASSERT_TRUE(alerts.alerts.isEmpty());
    TQ_TRY_VERIFY(p.pdfShown());
    // Kept to show that the failed compile below leaves these bytes untouched.
    const QByteArray good = p.panel.renderedOutput();

    // A compile error keeps the last good preview, also while compiling.
    p.body()->setPlainText(QStringLiteral("x+\\foo"));
    p.render->click();
    // Checked before the event loop runs, thus while the second compile is still going.
    EXPECT_TRUE(p.pdfShown());
    TQ_TRY_VERIFY_WITH_TIMEOUT(p.render->isEnabled(), 120000);
    // One press gives one alert, and the successful press before it gave none.
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts[0].title, QStringLiteral("LaTeX Compile Error"));
    EXPECT_TRUE(alerts.alerts[0].texts.join('\n').contains(QStringLiteral("Undefined control sequence.")))
        << alerts.alerts[0].texts.join('|').toStdString();
    // The position counts from the start of the body, not of the whole document with its preamble.
    EXPECT_TRUE(alerts.alerts[0].texts.join('\n').contains(QStringLiteral("body l.1 x+\\foo")));
    EXPECT_TRUE(p.pdfShown());
    EXPECT_EQ(p.panel.renderedOutput(), good);

    // Remote: the client says the server is not there. Its address is a
    // closed port: the default one may have the program's own stand-in on it.
    QSettings settings;
    const QString remoteKey = QStringLiteral("services/") + serviceSettingsKey(ServiceEndpoint::LatexRenderApi);
    settings.setValue(remoteKey, QStringLiteral("http://127.0.0.1:%1/latexRenderApi").arg(closedLoopbackPort()));
    // Removes the address even if a check leaves the test early. It is declared after the settings
    // and the key it refers to, so it runs before they are destroyed.
    const auto forget = qScopeGuard([&settings, &remoteKey] { settings.remove(remoteKey); });
    p.combo(0)->setCurrentIndex(0);
    p.render->click();
    // The recorder keeps adding up: the first entry is the compile error, the second belongs to
    // this press.
    TQ_TRY_COMPARE(alerts.alerts.size(), 2);
    EXPECT_EQ(alerts.alerts[1].title, QStringLiteral("Remote Render"));
    EXPECT_TRUE(p.render->isEnabled());
}

TEST_F(EngineTest, NoCompanionFailsAtOnce)
{
    auto &s = TarvequilloWexelClient::settings();
    // Nothing listens on the port and the program path does not exist, so neither connecting nor
    // starting can succeed.
    s.port = closedLoopbackPort();
    s.startCompanion = true;
    s.companionProgram = QStringLiteral("/nonexistent/tarvequillo-wexel");
    AlertRecorder alerts;
    Panel p;
    p.combo(0)->setCurrentIndex(1);
    p.body()->setPlainText(QStringLiteral("x"));
    p.render->click();
    // Three seconds, against the two minutes allowed for a real compile, is what makes this
    // failure count as immediate.
    TQ_TRY_COMPARE_WITH_TIMEOUT(alerts.alerts.size(), 1, 3000);
    EXPECT_EQ(alerts.alerts[0].title, QStringLiteral("Compile Failed"));
    EXPECT_TRUE(alerts.alerts[0].texts.join('\n').contains(QStringLiteral("Cannot start TarvequilloWexel.")));
    EXPECT_TRUE(p.render->isEnabled());
}

TEST_F(EngineTest, CombosMapToTheStoredCodes)
{
    Panel p;
    // Stored codes in combo order: index 0 is align with code 5, index 4 is text with code 3. The
    // codes do not follow the index, so reordering the combo means changing this table.
    const int modes[] = {5, 1, 2, 4, 3};
    const char *modeWords[] = {"align", "display", "inline", "eqnarray", "text"};
    for (int i = 0; i < 5; ++i) {
        p.combo(2)->setCurrentIndex(i);
        // Each choice is checked in both requests, since the local one carries a number and the
        // remote one a word.
        EXPECT_EQ(p.panel.buildWexelRenderRequest().mode, modes[i]);
        EXPECT_EQ(p.panel.buildRemoteRenderRequest().equationMode, modeWords[i]);
    }
    const int engines[] = {2, 1, 3};
    const char *engineWords[] = {"xelatex", "pdflatex", "lualatex:"};
    for (int i = 0; i < 3; ++i) {
        p.combo(1)->setCurrentIndex(i);
        EXPECT_EQ(p.panel.buildWexelRenderRequest().engineType, engines[i]);
        EXPECT_EQ(p.panel.buildRemoteRenderRequest().engineType, engineWords[i]);
    }
    EXPECT_EQ(p.panel.buildRemoteRenderRequest().locale, "zh_cn");
    EXPECT_EQ(p.panel.buildWexelRenderRequest().format, 1);
}

TEST_F(EngineTest, SizeNamesFollowTheNearestListedSize)
{
    Panel p;
    auto *spin = p.sizeSpin();
    EXPECT_EQ(p.sizeCombo()->currentText(), QStringLiteral("12"));
    // The size kept is that of the name chosen, not the one asked for: 11.4 becomes 11 and 100
    // becomes 72. Under Custom the asked value stays, as with 40.
    const struct {
        double asked;
        const char *name;
        double kept;
    } cases[] = {
        {100, "72", 72},
        {11.4, "11", 11},
        {40, "Custom", 40},  // nearest is a Chinese name, not in this list
        {12, "12", 12},
    };
    for (const auto &c : cases) {
        p.panel.setFontSizePoints(c.asked);
        EXPECT_EQ(p.sizeCombo()->currentText(), c.name) << c.asked;
        EXPECT_DOUBLE_EQ(p.panel.currentFontSize(), c.kept) << c.asked;
        // The spin box can be edited only while Custom is chosen; a named size fixes the value.
        EXPECT_EQ(spin->isEnabled(), QString::fromLatin1(c.name) == "Custom") << c.asked;
    }
    p.sizeCombo()->setCurrentIndex(0);  // Custom
    EXPECT_TRUE(spin->isEnabled());
    spin->setValue(33.3);
    EXPECT_DOUBLE_EQ(p.panel.currentFontSize(), 33.3);
    // A change of language must not lose a typed size.
    p.panel.retranslate();
    EXPECT_DOUBLE_EQ(p.panel.currentFontSize(), 33.3);
}

TEST_F(EngineTest, OfficeRecordsThatCannotBeReadChangeLittle)
{
    const QByteArray pdf("%PDF-1.5 fake");
    auto info = buildTWLEquationInfo(QStringLiteral("\\documentclass{article}"), QStringLiteral("y"), 2, 1, 3,
                                     QStringLiteral("Text"), 14, Qt::red, 0, 0, 0, 0, pdf, 3);
    // A version this page does not know: nothing changes.
    info.set_version(2);
    // The equation info travels as bytes inside the record's data, so each change to info needs a
    // new set_data() to take effect.
    OvexIM::Node::Equation record;
    record.set_version(5);
    // With no LaTeX to fall back on, the unknown version leaves the body alone.
    record.set_latex("");
    record.set_data(info.SerializeAsString());
    Panel p;
    p.body()->setPlainText(QStringLiteral("kept"));
    p.panel.loadOfficeEquation(record);
    EXPECT_EQ(p.body()->toPlainText(), QStringLiteral("kept"));

    // Unreadable data with LaTeX: the LaTeX goes into the body.
    record.set_data("\xff\xff\xff");
    record.set_latex("z^2");
    p.panel.loadOfficeEquation(record);
    EXPECT_EQ(p.body()->toPlainText(), QStringLiteral("z^2"));

    // Colour channels out of range are limited; server type 2 selects Local.
    info.set_version(1);
    info.mutable_color()->set_red(1.7);
    info.mutable_color()->set_green(-0.5);
    p.panel.applyEquationInfo(info);
    // Red 1.7 is cut to 255 and green -0.5 to 0; blue keeps the 0 it had from Qt::red.
    EXPECT_EQ(p.panel.buildWexelRenderRequest().color, QColor(255, 0, 0));
    record.set_data(info.SerializeAsString());
    record.clear_foreground();
    p.panel.loadOfficeEquation(record);
    EXPECT_EQ(p.combo(0)->currentText(), QStringLiteral("Local Server"));
    // The info holds mode code 3, which is the last entry of the mode combo.
    EXPECT_EQ(p.combo(2)->currentText(), QStringLiteral("Text"));
    EXPECT_EQ(p.sizeCombo()->currentText(), QStringLiteral("14"));
}

// Render pressed with the mouse while typing leaves the caret where it was,
// in the editor that had it, during the compile and after it.
TEST_F(EngineTest, RenderKeepsTheCaretInTheEditor)
{
    // The same failing start as in NoCompanionFailsAtOnce gives a short compile with a known end,
    // without running TeX.
    auto &s = TarvequilloWexelClient::settings();
    s.port = closedLoopbackPort();
    s.startCompanion = true;
    s.companionProgram = QStringLiteral("/nonexistent/tarvequillo-wexel");
    AlertRecorder alerts;
    Panel p;
    p.combo(0)->setCurrentIndex(1);
    p.panel.activateWindow();
    // A widget has focus only in the active window, so the focus checks depend on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.panel));
    p.body()->setPlainText(QStringLiteral("a+b=c"));
    QTextCursor cursor = p.body()->textCursor();
    // Between b and the equals sign, so neither the start nor the end: a caret reset to either
    // would be noticed.
    cursor.setPosition(3);
    p.body()->setTextCursor(cursor);
    p.body()->setFocus();
    TQ_TRY_VERIFY(p.body()->hasFocus());
    // A mouse press can move the focus according to the button's focus policy, which click() would
    // not do.
    QTest::mouseClick(p.render, Qt::LeftButton);
    EXPECT_TRUE(p.body()->hasFocus());
    TQ_TRY_COMPARE_WITH_TIMEOUT(alerts.alerts.size(), 1, 3000);
    EXPECT_TRUE(p.body()->hasFocus());
    EXPECT_FALSE(p.preamble()->hasFocus());
    EXPECT_EQ(p.body()->textCursor().position(), 3);
}
