// The preview panel on the real engine, on xcb under Xvfb with Mesa. Each
// test runs in its own process, so each sees the engine start.
#include "workspace/EquationPreviewPanel.h"

#include "ui/fonts/FontFileLookup.h"
#include "ui/AppLocale.h"
#include "ui/AlertDialogRunner.h"
#include "ui/EquationPreviewZoomBar.h"
#include "proto/Schemas.h"
#include "workspace/EquationPreviewStyleCheckBox.h"
#include "ui/PreviewControls.h"
#include "workspace/tests/PreviewTestSupport.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace previewtest;

namespace {

// Gives each test a fresh panel of 800 by 400 that is already on screen. SetUp() does not wait for
// the engine, so tests that render call startEngine() first, and tests of the controls alone can
// do without it.
class PreviewPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        panel = std::make_unique<EquationPreviewPanel>();
        panel->resize(800, 400);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    // Engine up and the renders of showing and resizing done.
    void startEngine()
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(engineReady());
        ASSERT_TRUE(settled(*panel));
    }

    // Picks an entry by its visible text, as a user would. findText() gives -1 for an unknown
    // name, and the check stops that from clearing the selection unnoticed.
    void chooseSize(const QString &name)
    {
        const int index = panel->fontSizeComboBox()->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        panel->fontSizeComboBox()->setCurrentIndex(index);
    }

    std::unique_ptr<EquationPreviewPanel> panel;
};

// A record with no style fields set. Tests add just the field they are about, and applying it
// unchanged shows what absent fields do.
OvexIM::Node::Equation record()
{
    OvexIM::Node::Equation equation;
    equation.set_version(3);
    equation.set_latex("x");
    return equation;
}

TEST_F(PreviewPanel, EnglishSizesAndTheirEffect)
{
    if (AppLocale::instance().isChinese())
        GTEST_SKIP() << "English interface only";
    EquationPreviewComboBox *sizes = panel->fontSizeComboBox();
    EquationPreviewSpinBox *spin = panel->fontSizeSpinBox();
    EXPECT_EQ(sizes->count(), 22);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("12"));
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_EQ(spin->value(), 12);

    struct Choice { const char *name; float points; int shown; };
    // The spin box holds whole points and rounds halves up, so 10.5 shows as 11 and 5.5 as 6,
    // while the panel keeps the exact size for rendering.
    for (const Choice c : {Choice{"10.5", 10.5f, 11}, Choice{"5.5", 5.5f, 6}, Choice{"72", 72, 72}}) {
        SCOPED_TRACE(c.name);
        chooseSize(QString::fromLatin1(c.name));
        EXPECT_FLOAT_EQ(panel->currentFontSize(), c.points);
        EXPECT_EQ(spin->value(), c.shown);
        EXPECT_FALSE(spin->isEnabled());
    }

    // A disabled spin box changes nothing.
    spin->setValue(30);
    EXPECT_FLOAT_EQ(panel->currentFontSize(), 72);

    chooseSize(QStringLiteral("Custom"));
    EXPECT_TRUE(spin->isEnabled());
    // Choosing "Custom" takes over what the spin box holds, here the 30 set while it was disabled,
    // and not the 72 chosen from the list.
    EXPECT_FLOAT_EQ(panel->currentFontSize(), 30);
    spin->setValue(17);
    EXPECT_FLOAT_EQ(panel->currentFontSize(), 17);
}

TEST_F(PreviewPanel, ChineseSizesAndTheirEffect)
{
    if (!AppLocale::instance().isChinese())
        GTEST_SKIP() << "Chinese interface only";
    EquationPreviewComboBox *sizes = panel->fontSizeComboBox();
    EXPECT_EQ(sizes->count(), 38);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("小四"));
    EXPECT_FALSE(panel->fontSizeSpinBox()->isEnabled());
    EXPECT_EQ(panel->fontSizeSpinBox()->value(), 12);

    chooseSize(QStringLiteral("五号"));
    EXPECT_FLOAT_EQ(panel->currentFontSize(), 10.5f);
    EXPECT_EQ(panel->fontSizeSpinBox()->value(), 11);

    // The list and the handler share one translation of "Custom".
    chooseSize(QStringLiteral("自定义"));
    EXPECT_TRUE(panel->fontSizeSpinBox()->isEnabled());

    // 12 pt has two names; the first in the list wins, every time.
    OvexIM::Node::Equation twelve = record();
    twelve.set_fontsize(12);
    panel->applyEquationStyle(twelve);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("小四"));
}

TEST_F(PreviewPanel, RenderStyleFollowsTheControls)
{
    struct Case { bool letterItalic, letterBold, numberItalic, numberBold; int letter, number; };
    // Bold counts 1 and italic 2, so italic alone gives 2 and both give 3. The rows where letters
    // and numbers differ show that neither pair of boxes affects the other's code.
    const Case cases[] = {
        {false, false, false, false, 0, 0},
        {false, true, false, false, 1, 0},
        {true, false, false, true, 2, 1},
        {true, true, true, true, 3, 3},
        {false, false, true, false, 0, 2},
    };
    for (const Case &c : cases) {
        panel->letterItalicBox()->setChecked(c.letterItalic);
        panel->letterBoldBox()->setChecked(c.letterBold);
        panel->numberItalicBox()->setChecked(c.numberItalic);
        panel->numberBoldBox()->setChecked(c.numberBold);
        const LatexRenderStyle style = panel->renderStyle();
        EXPECT_EQ(style.letterFontStyle, c.letter);
        // Greek letters take the letter boxes' style.
        EXPECT_EQ(style.greekFontStyle, c.letter);
        EXPECT_EQ(style.numberFontStyle, c.number);
    }

    for (const auto &[mode, code] : {std::pair{"text", 0}, std::pair{"path", 1}, std::pair{"mixed", 2}}) {
        panel->renderModeComboBox()->setCurrentText(QString::fromLatin1(mode));
        EXPECT_EQ(panel->renderStyle().renderMode, code) << mode;
    }

    // The text width comes from the preview's width at the moment of the call. A width of 0 falls
    // back to 720, a narrow 60 is raised to 100, and 300 is used as it is.
    const auto widthFor = [&](int width) {
        panel->preview()->resize(width, 50);
        return panel->renderStyle().textWidth;
    };
    EXPECT_EQ(widthFor(0), 720);
    EXPECT_EQ(widthFor(60), 100);
    EXPECT_EQ(widthFor(300), 300);

    EXPECT_EQ(panel->renderStyle().foreground, 0xFF000000u);
    OvexIM::Node::Equation coloured = record();
    coloured.set_foreground(0x80123456u);
    panel->applyEquationStyle(coloured);
    EXPECT_EQ(panel->renderStyle().foreground, 0x80123456u);
    // The stored colour is ARGB: alpha 0x80, then red 0x12, green 0x34 and blue 0x56. QColor takes
    // alpha last.
    EXPECT_EQ(panel->currentColor(), QColor(0x12, 0x34, 0x56, 0x80));
}

TEST(PreviewPanelLayout, OverlayAt200By150)
{
    QWidget host;
    host.resize(400, 400);
    auto *panel = new EquationPreviewPanel(&host);
    // The canvas's own minimum height would keep the overlay at 240.
    panel->canvasFrame()->setMinimumHeight(0);
    panel->setGeometry(0, 0, 200, 150);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(panel->overlayWidget()->geometry(), QRect(0, 0, 200, 150));
    // The pieces fill the 200 by 150 overlay without overlapping: the control bar starts at 150 -
    // 33 = 117, the letter rail runs from the zoom bar's bottom at 34 for 117 - 34 = 83 rows, and
    // both the rail (150 + 50) and the zoom bar (16 + 184) end at the right edge.
    EXPECT_EQ(panel->controlBarWidget()->geometry(), QRect(0, 117, 200, 33));
    EXPECT_EQ(panel->letterRailWidget()->geometry(), QRect(150, 34, 50, 83));
    EXPECT_EQ(panel->zoomBarWidget()->geometry(), QRect(16, 0, 184, 34));
    EXPECT_EQ(panel->statusText()->geometry(), QRect(0, 0, 200, 150));
    // The formula's area lies clear of every control.
    const auto inPanel = [&](QWidget *w) { return QRect(w->mapTo(panel, QPoint()), w->size()); };
    const QRect drawing = inPanel(panel->preview());
    // An empty area intersects nothing, so without this check the loop below could pass without
    // proving anything.
    EXPECT_FALSE(drawing.isEmpty());
    const QList<QWidget *> controls = {panel->controlBarWidget(), panel->letterRailWidget(), panel->zoomBarWidget(),
                                       panel->horizontalBar(), panel->verticalBar()};
    for (QWidget *control : controls)
        EXPECT_FALSE(drawing.intersects(inPanel(control))) << control->metaObject()->className();
}

TEST_F(PreviewPanel, WheelOverAControlStaysThereAndOverTheCanvasZooms)
{
    startEngine();
    ASSERT_TRUE(renderText(*panel, QStringLiteral("x^2")));
    QWidget *overlay = panel->overlayWidget();
    // Sends the wheel to the innermost child under the point, or to the overlay where there is
    // none, as real input would arrive. An event the child does not accept travels on to its
    // parents, which is how a control could zoom the canvas by mistake.
    const auto wheelAt = [&](QPoint inOverlay) {
        QWidget *target = overlay->childAt(inOverlay);
        if (!target)
            target = overlay;
        const QPoint local = target->mapFrom(overlay, inOverlay);
        // An angle of 120 is one notch away from the user. Ctrl is held, so a leaked event would
        // show up as a change of zoom.
        QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };

    EquationPreviewComboBox *mode = panel->renderModeComboBox();
    const double zoom = panel->preview()->zoomFactor();
    // Starts at the second entry because a notch up selects the previous one; from the first entry
    // nothing would move.
    mode->setCurrentIndex(1);
    wheelAt(mode->mapTo(overlay, mode->rect().center()));
    EXPECT_EQ(mode->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(panel->preview()->zoomFactor(), zoom);

    wheelAt(QPoint(200, 120));
    EXPECT_GT(panel->preview()->zoomFactor(), zoom);
}

TEST_F(PreviewPanel, QuickTypingRendersOnceWithTheLastText)
{
    startEngine();
    // Created after the engine has settled, so the renders of showing and resizing are not
    // counted.
    QSignalSpy finished(panel->preview(), &LatexPreviewOpenGLWidget::renderFinished);
    for (int i = 0; i < 10; ++i)
        panel->setLatex(QStringLiteral("x_{%1}").arg(i));
    ASSERT_TRUE(finished.wait(30000));
    // Waits for any further render before counting; otherwise a second one still on its way would
    // be missed.
    ASSERT_TRUE(settled(*panel));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(panel->preview()->latexText(), QStringLiteral("x_{9}"));
}

TEST_F(PreviewPanel, FailedRenderShowsBorderAndMessageUntilTheNextSuccess)
{
    startEngine();
    bool success = false;
    ASSERT_TRUE(renderText(*panel, QStringLiteral("\\frac{a}{b}"), &success));
    ASSERT_TRUE(success);
    // Kept for comparison: a failed render must leave the last good formula on display.
    const auto shownFormula = panel->preview()->formulaOnDisplay();
    const QString borderRule = QStringLiteral("border: 1px solid #ff0000");
    EXPECT_FALSE(panel->canvasFrame()->styleSheet().contains(borderRule));

    ASSERT_TRUE(renderText(*panel, QStringLiteral("a}"), &success));
    EXPECT_FALSE(success);
    const QString message = QString::fromStdString(panel->preview()->lastError());
    EXPECT_TRUE(message.contains(QStringLiteral("Extra '}'"))) << message.toStdString();
    EXPECT_TRUE(panel->canvasFrame()->styleSheet().contains(borderRule));
    EXPECT_TRUE(panel->errorText()->isVisible());
    EXPECT_EQ(panel->errorText()->text(), message);
    EXPECT_EQ(panel->canvasFrame()->toolTip(), message);
    EXPECT_EQ(panel->preview()->formulaOnDisplay(), shownFormula);
    // The formula on display is still the earlier fraction and does not belong to the current
    // text, so it must not be offered for copying.
    EXPECT_FALSE(panel->hasRenderableContent());

    // A good render has to undo every sign of the failure: border, message and tool tip.
    ASSERT_TRUE(renderText(*panel, QStringLiteral("a"), &success));
    EXPECT_TRUE(success);
    EXPECT_FALSE(panel->canvasFrame()->styleSheet().contains(borderRule));
    EXPECT_FALSE(panel->errorText()->isVisible());
    EXPECT_TRUE(panel->canvasFrame()->toolTip().isEmpty());

    // A failure reported for blank text draws no border.
    panel->setLatex(QStringLiteral("  \n "));
    // The signal is emitted by hand, so this case does not depend on the engine really failing on
    // blank text.
    emit panel->preview()->renderFinished(false);
    EXPECT_FALSE(panel->canvasFrame()->styleSheet().contains(borderRule));
    EXPECT_FALSE(panel->errorText()->isVisible());
}

TEST_F(PreviewPanel, RenderableOnlyWhenTheShownFormulaIsTheTextsAndGood)
{
    startEngine();
    ASSERT_TRUE(renderText(*panel, QStringLiteral("x")));
    EXPECT_TRUE(panel->hasRenderableContent());

    // Typed but not yet rendered: copying now would take the old formula.
    panel->setLatex(QStringLiteral("y"));
    EXPECT_FALSE(panel->hasRenderableContent());

    // Starts as true so that the check further down also fails when no rendering signal arrives at
    // all.
    bool renderableWhileRendering = true;
    // The state during a render is over by the time the wait below returns, so it is sampled
    // inside the signal.
    QObject::connect(panel->preview(), &LatexPreviewOpenGLWidget::renderingChanged, panel.get(),
                     [&](bool rendering) {
                         if (rendering)
                             renderableWhileRendering = panel->hasRenderableContent();
                     });
    QSignalSpy finished(panel->preview(), &LatexPreviewOpenGLWidget::renderFinished);
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_TRUE(settled(*panel));
    EXPECT_FALSE(renderableWhileRendering);
    EXPECT_TRUE(panel->hasRenderableContent());

    // White space renders without trouble but leaves nothing to copy.
    ASSERT_TRUE(renderText(*panel, QStringLiteral(" \n\t")));
    EXPECT_FALSE(panel->hasRenderableContent());
}

TEST_F(PreviewPanel, SerializedStyleRestoresAnotherPanel)
{
    panel->letterBoldBox()->setChecked(true);
    panel->numberItalicBox()->setChecked(true);
    panel->renderModeComboBox()->setCurrentText(QStringLiteral("mixed"));
    chooseSize(QStringLiteral("18"));
    // This record carries a colour but no size, font style or mode, so the choices made above must
    // survive applying it.
    OvexIM::Node::Equation coloured = record();
    coloured.set_foreground(0xFF2050A0u);
    panel->applyEquationStyle(coloured);
    panel->setLatex(QStringLiteral("\\sqrt{2}"));

    const QByteArray bytes = panel->serializedEquation();
    OvexIM::Node::Equation equation;
    ASSERT_TRUE(equation.ParseFromArray(bytes.constData(), int(bytes.size())));
    EXPECT_EQ(equation.version(), 3);
    EXPECT_EQ(equation.latex(), "\\sqrt{2}");

    // This panel is never shown: applying and reading a style needs neither a visible window nor a
    // finished engine.
    EquationPreviewPanel other;
    other.applyEquationStyle(equation);
    const LatexRenderStyle a = panel->renderStyle();
    const LatexRenderStyle b = other.renderStyle();
    EXPECT_EQ(b.letterFontStyle, a.letterFontStyle);
    EXPECT_EQ(b.numberFontStyle, a.numberFontStyle);
    EXPECT_EQ(b.renderMode, 2);
    EXPECT_EQ(b.foreground, 0xFF2050A0u);
    EXPECT_FLOAT_EQ(b.fontSize, 18);
    // The record stores points, not the name. The Chinese list has both "18" and a traditional
    // name for that size, and the first match is selected even though "18" was chosen in the other
    // panel.
    EXPECT_EQ(other.fontSizeComboBox()->currentText(),
              AppLocale::instance().isChinese() ? QStringLiteral("小二") : QStringLiteral("18"));
    EXPECT_TRUE(other.letterBoldBox()->isChecked());
    EXPECT_FALSE(other.letterItalicBox()->isChecked());
    EXPECT_TRUE(other.numberItalicBox()->isChecked());
}

TEST_F(PreviewPanel, AppliedSizesAndAbsentFields)
{
    // Looked up in the panel's own translation context, so the test works in either interface
    // language.
    const QString custom = QCoreApplication::translate("EquationPreviewPanel", "Custom");
    OvexIM::Node::Equation sized = record();

    // Between names: "Custom" with the rounded size shown and the exact size kept,
    // so the spin box's own handler did not run.
    sized.set_fontsize(13.3);
    panel->applyEquationStyle(sized);
    EXPECT_EQ(panel->fontSizeComboBox()->currentText(), custom);
    EXPECT_EQ(panel->fontSizeSpinBox()->value(), 13);
    EXPECT_TRUE(panel->fontSizeSpinBox()->isEnabled());
    EXPECT_FLOAT_EQ(panel->currentFontSize(), 13.3f);

    // Sizes from office documents that are not positive numbers are ignored;
    // the rest are held to 1..100.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 0.0, -5.0}) {
        sized.set_fontsize(bad);
        panel->applyEquationStyle(sized);
        // The size from the previous record stays in force; a bad value does not reset it to a
        // default.
        EXPECT_FLOAT_EQ(panel->currentFontSize(), 13.3f) << bad;
    }
    sized.set_fontsize(500);
    panel->applyEquationStyle(sized);
    EXPECT_FLOAT_EQ(panel->currentFontSize(), 100);
    EXPECT_EQ(panel->fontSizeSpinBox()->value(), 100);

    if (!AppLocale::instance().isChinese()) {
        // A size with a name of its own leaves "Custom" again and disables the spin box. In the
        // Chinese list the same size appears under another name, hence the language check.
        sized.set_fontsize(10.5);
        panel->applyEquationStyle(sized);
        EXPECT_EQ(panel->fontSizeComboBox()->currentText(), QStringLiteral("10.5"));
        EXPECT_FALSE(panel->fontSizeSpinBox()->isEnabled());
    }

    // A record without style fields leaves every control as it was.
    panel->letterItalicBox()->setChecked(true);
    panel->renderModeComboBox()->setCurrentText(QStringLiteral("path"));
    const LatexRenderStyle before = panel->renderStyle();
    const QString sizeBefore = panel->fontSizeComboBox()->currentText();
    panel->applyEquationStyle(record());
    // The name is compared apart from the style, because two entries can stand for the same number
    // of points.
    EXPECT_EQ(panel->renderStyle(), before);
    EXPECT_EQ(panel->fontSizeComboBox()->currentText(), sizeBefore);
}

// Does without the fixture, whose SetUp() would show a panel before the engine's initial state
// could be checked. The first assertion holds only in a process where nothing has started the
// engine yet.
TEST(PreviewPanelStartUp, StatusShowsThenHides)
{
    ASSERT_FALSE(LatexRenderBridge::instance().isReady());
    EquationPreviewPanel panel;
    panel.show();
    EXPECT_TRUE(panel.statusText()->isVisible());
    EXPECT_EQ(panel.statusText()->text(),
              QCoreApplication::translate("EquationPreviewPanel", "Initializing LaTeX engine…"));
    ASSERT_TRUE(engineReady());
    // The panel learns of the finished start-up through the event loop, so the text may outlast
    // engineReady() for a moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.statusText()->isVisible(); }, 10000));
}

TEST(PreviewPanelStartUp, PanelGoneBeforeStartUpEnds)
{
    auto *panel = new EquationPreviewPanel;
    panel->show();
    // Lets queued work run, so that the panel is deleted with start-up under way and not before it
    // was asked for.
    QCoreApplication::processEvents();
    delete panel;
    ASSERT_TRUE(engineReady());
    // The start-up callback arrives for a panel that no longer exists.
    QCoreApplication::processEvents();
    // A second panel must still get its own notice from the shared engine after the first one's
    // callback had no receiver.
    EquationPreviewPanel next;
    next.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next.statusText()->isVisible(); }, 10000));
}

TEST(PreviewPanelStartUp, FailedStartUpSaysSo)
{
    // Start-up fails once per process; each test has a process of its own.
    LatexRenderBridge::instance().setFolderLookup([](QString &resource, QString &fontconfig) {
        resource = QDir::temp().filePath(QStringLiteral("tarvequillo-no-such-latex-resources"));
        fontconfig = QString();
    });
    // Created only after the lookup is replaced, so that the start-up it triggers looks in the
    // missing folder.
    EquationPreviewPanel panel;
    panel.show();
    const QString failure = QCoreApplication::translate(
        "EquationPreviewPanel", "LaTeX engine failed to initialize. Check resource paths.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.statusText()->text() == failure; }, 60000));
    EXPECT_TRUE(panel.statusText()->isVisible());
    EXPECT_FALSE(LatexRenderBridge::instance().isReady());
}

TEST_F(PreviewPanel, TimesNewRomanMissingWarnsOnceAndFallsBack)
{
    if (isTimesNewRomanInstalled())
        GTEST_SKIP() << "Times New Roman is installed here";
    EquationPreviewComboBox *fonts = panel->mainFontComboBox();
    ASSERT_EQ(fonts->count(), 2);
    EXPECT_EQ(fonts->itemText(0), QStringLiteral("Tinos"));
    QStringList alerts;
    // A real modal alert would block the test waiting for a click. This runner notes the title and
    // returns at once.
    setAlertDialogRunner([&](QDialog &dialog) {
        alerts << dialog.windowTitle();
        return 0;
    });
    fonts->setCurrentIndex(1);
    // The runner refers to the local list, so it is removed before that list goes out of scope.
    setAlertDialogRunner({});
    // Falling back to the first entry changes the combo box a second time, and that change must
    // not raise another alert.
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(fonts->currentIndex(), 0);
    EXPECT_EQ(fonts->currentText(), QStringLiteral("Tinos"));
}

} // namespace

// A formula wider than the drawing area, as a user scrolls it: the bar, the
// plain wheel over the canvas (sideways, as nothing scrolls up and down) and
// Ctrl with the wheel, which the zoom bar then shows.
TEST_F(PreviewPanel, WideFormulaScrollsWithTheBarAndTheWheel)
{
    startEngine();
    QString numerator;
    // Forty terms are wider than the panel's 800 pixels. The z added below gives the last plus
    // sign its right-hand side.
    for (int i = 0; i < 40; ++i)
        numerator += QStringLiteral("a_{%1}+").arg(i);
    ASSERT_TRUE(renderText(*panel, QStringLiteral("\\frac{%1z}{2}").arg(numerator)));
    LatexPreviewOpenGLWidget *preview = panel->preview();
    QScrollBar *bar = panel->horizontalBar();
    ASSERT_GT(preview->scrollRangeX(), 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), preview->scrollRangeX());
    EXPECT_FALSE(panel->verticalBar()->isVisible());

    // The unscrolled frame; later frames must differ from it, which shows that the drawing moved
    // and not just the bar's value.
    const QImage start = frameOf(*panel);
    bar->setValue(bar->maximum());
    EXPECT_EQ(preview->scrollOffsetX(), bar->maximum());
    EXPECT_TRUE(frameOf(*panel) != start);
    // Back to the start, so that the wheel's distance can be read straight from the bar.
    bar->setValue(0);

    QWidget *overlay = panel->overlayWidget();
    const auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(200, 120), overlay->mapToGlobal(QPointF(200, 120)), QPoint(), angle, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(overlay, &event);
    };
    wheel({0, -120}, Qt::NoModifier);
    // One notch scrolls the system's number of lines, each scrollLine long; with a setting of 3
    // the bar stands at three times scrollLine.
    EXPECT_EQ(bar->value(), QApplication::wheelScrollLines() * LatexPreviewOpenGLWidget::scrollLine);
    EXPECT_TRUE(frameOf(*panel) != start);
    wheel({0, 120}, Qt::NoModifier);
    EXPECT_EQ(bar->value(), 0);

    wheel({0, 120}, Qt::ControlModifier);
    // One notch multiplies the zoom by 1.1, which the slider holds as a whole percentage, 110.
    EXPECT_NEAR(preview->zoomFactor(), 1.1, 1e-9);
    EXPECT_EQ(panel->zoomBarWidget()->sliderWidget()->value(), 110);
    EXPECT_EQ(panel->zoomBarWidget()->percentLabelWidget()->text(), QStringLiteral("110%"));
    // Zooming widens the formula, so the bar must have taken over the new scroll range.
    EXPECT_EQ(bar->maximum(), preview->scrollRangeX());
}
