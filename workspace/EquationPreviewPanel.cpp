/*
 * Shows a rendered formula under a transparent overlay that carries the style controls, zoom bar,
 * scroll bars and messages. Text arrives through setLatex and waits for a short typing pause;
 * style changes go straight to refreshPreview, which gathers the controls into one render style
 * and passes text and style to the preview widget. Until the shared engine is ready refreshPreview
 * does nothing, and onEngineReady catches up. The widget reports back through signals that drive
 * the error display, the busy indicator and the scroll bars. Overlay geometry is computed by hand
 * in layoutOverlay.
 */
#include "workspace/EquationPreviewPanel.h"

#include "workspace/LatexInstantFormulaCopy.h"
#include "ui/fonts/FontFileLookup.h"
#include "ui/AppLocale.h"
#include "ui/AssetIcons.h"
#include "ui/EquationPreviewZoomBar.h"
#include "ui/SpinningIndicator.h"
#include "ui/StyleSheets.h"
#include "ui/TarvequilloAlerts.h"
#include "proto/Schemas.h"
#include "services/EquationMessageBuilders.h"
#include "workspace/EquationFontSizes.h"
#include "workspace/LatexPreviewOpenGLWidget.h"
#include "render/LatexRenderBridge.h"
#include "workspace/EquationPreviewStyleCheckBox.h"
#include "ui/PreviewControls.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int controlHeight = 26;
constexpr int controlBarHeight = 33;
constexpr int zoomBarWidth = 184;
constexpr int zoomBarHeight = 34;
constexpr int errorLabelMargin = 6;
constexpr int scrollBarThickness = 10;

// Appended to the canvas's normal sheet on an error; the object name in the selector keeps the
// border off the canvas's children.
const char *const errorBorderRule = "\nQFrame#equationPreviewCanvas { border: 1px solid #ff0000; }";

// Halves go away from zero, so 10.5 points show as 11 in the whole-number spin box.
int roundHalfAway(double value)
{
    return int(std::lround(value));
}

// A style other than the three named ones clears both boxes. A box that changes emits toggled, so
// outside the constructor this also triggers a refresh.
void setChecks(EquationPreviewStyleCheckBox *italic, EquationPreviewStyleCheckBox *bold,
               OvexIM::Node::Equation::FontStyle style)
{
    italic->setChecked(style == OvexIM::Node::Equation::Italic || style == OvexIM::Node::Equation::ItalicBold);
    bold->setChecked(style == OvexIM::Node::Equation::Bold || style == OvexIM::Node::Equation::ItalicBold);
}

// Bold counts 1 and italic 2, so both together give 3 and neither gives 0. The render style and
// the serialized equation carry the same code.
int styleCode(const EquationPreviewStyleCheckBox *italic, const EquationPreviewStyleCheckBox *bold)
{
    return (bold->isChecked() ? 1 : 0) + (italic->isChecked() ? 2 : 0);
}

} // namespace

EquationPreviewStyleCheckBox *createStyleCheckBox(const QString &text, QWidget *parent)
{
    auto *box = new EquationPreviewStyleCheckBox(text, parent);
    box->setObjectName(QStringLiteral("equationPreviewStyleCheck"));
    box->setMouseTracking(true);
    return box;
}

EquationPreviewPanel::EquationPreviewPanel(QWidget *parent)
    : QWidget(parent)
{
    auto *panelLayout = new QVBoxLayout(this);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    canvas = new QFrame(this);
    canvas->setObjectName(QStringLiteral("equationPreviewCanvas"));
    canvas->setAttribute(Qt::WA_StyledBackground);
    canvas->setMinimumHeight(240);
    canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    canvas->setStyleSheet(previewCanvasStyleSheet());
    panelLayout->addWidget(canvas, 1);

    auto *canvasLayout = new QVBoxLayout(canvas);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    canvasLayout->setSpacing(0);
    previewWidget = new LatexPreviewOpenGLWidget(canvas);
    previewWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    canvasLayout->addWidget(previewWidget);

    // A sibling of the canvas, not its child: the canvas layout, whose margins shrink to the
    // formula's free room, must not move the controls. layoutOverlay places it over the canvas,
    // and the event filter passes on the wheel events it intercepts.
    overlay = new QWidget(this);
    overlay->setAttribute(Qt::WA_NoSystemBackground);
    overlay->setAutoFillBackground(false);
    overlay->setStyleSheet(QStringLiteral("background: transparent;"));
    overlay->installEventFilter(this);

    statusLabel = new QLabel(tr("Initializing LaTeX engine…"), overlay);
    statusLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    statusLabel->setAlignment(Qt::AlignCenter);
    statusLabel->setStyleSheet(
        QStringLiteral("color: rgba(60, 60, 67, 0.35); font-size: 13px; background: transparent;"));

    // The engine's message for a failed render, shown with the red border.
    errorLabel = new QLabel(overlay);
    errorLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A light backing keeps the message readable over the formula it replaces.
    errorLabel->setStyleSheet(QStringLiteral("color: #d70015; font-size: 11px; padding: 2px 4px;"
                                             " background: rgba(255, 255, 255, 0.92); border-radius: 3px;"));
    errorLabel->hide();

    busyIndicator = new SpinningIndicator(overlay);
    busyIndicator->hide();

    zoomBar = new EquationPreviewZoomBar(overlay, canvas);

    // Each setLatex restarts the 50 ms, so a burst of typing ends in one render after the last
    // key.
    debounceTimer = new QTimer(this);
    debounceTimer->setSingleShot(true);
    debounceTimer->setInterval(50);
    connect(debounceTimer, &QTimer::timeout, this, &EquationPreviewPanel::refreshPreview);
    connect(previewWidget, &LatexPreviewOpenGLWidget::renderFinished, this, &EquationPreviewPanel::onRenderFinished);
    connect(previewWidget, &LatexPreviewOpenGLWidget::renderingChanged, this,
            &EquationPreviewPanel::onRenderingChanged);
    connect(zoomBar, &EquationPreviewZoomBar::scaleChanged, this, &EquationPreviewPanel::onZoomChanged);

    // The formula scrolls in the room the controls leave free.
    hBar = new QScrollBar(Qt::Horizontal, overlay);
    vBar = new QScrollBar(Qt::Vertical, overlay);
    for (QScrollBar *bar : {hBar, vBar}) {
        bar->setObjectName(QStringLiteral("equationPreviewScrollBar"));
        bar->setStyleSheet(scrollBarStyleSheet(QStringLiteral("transparent")));
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            previewWidget->setScrollOffsets(hBar->value(), vBar->value());
        });
    }
    // The other half of a loop: a moved bar sets the preview's offsets, and a changed view sets
    // the bars. syncScrollBars blocks the bars' signals so that the loop does not feed itself.
    connect(previewWidget, &LatexPreviewOpenGLWidget::viewChanged, this, &EquationPreviewPanel::syncScrollBars);

    controlBar = new QWidget(overlay);
    controlBar->setAttribute(Qt::WA_StyledBackground);
    // The combo and spin boxes take their looks from the bar: one parse of the
    // long sheet instead of one per control, each followed by a re-polish.
    controlBar->setStyleSheet(previewControlBarStyleSheet());
    auto *barLayout = new QHBoxLayout(controlBar);
    barLayout->setContentsMargins(3, 0, 3, 3);
    barLayout->setSpacing(2);
    barLayout->addStretch();

    mainFontCombo = createPreviewComboBox(controlBar, controlHeight, PreviewSheet::FromParent);
    mainFontCombo->setObjectName(QStringLiteral("equationPreviewMainFontCombo"));
    mainFontCombo->setMinimumContentsLength(11);
    mainFontCombo->setMinimumWidth(132);
    mainFontCombo->setToolTip(tr("Main equation font"));
    // Without Times New Roman, Tinos comes first and is the default; the missing font stays in the
    // list, and choosing it leads to the notice in onMainFontChanged.
    timesNewRomanInstalled = isTimesNewRomanInstalled();
    if (timesNewRomanInstalled)
        mainFontCombo->addItem(QStringLiteral("Times New Roman"));
    else
        mainFontCombo->addItems({QStringLiteral("Tinos"), QStringLiteral("Times New Roman")});
    mainFontCombo->setCurrentIndex(0);

    renderModeCombo = createPreviewComboBox(controlBar, controlHeight, PreviewSheet::FromParent);
    renderModeCombo->setMinimumWidth(52);
    renderModeCombo->addItems({QStringLiteral("text"), QStringLiteral("path"), QStringLiteral("mixed")});
    renderModeCombo->setCurrentIndex(0);
    // The items are the engine's own names; the tip says what they choose.
    renderModeCombo->setToolTip(tr("Text rendering: text, path or mixed"));

    // Follows the size combo and is enabled only while "Custom" is chosen there. The enabled state
    // is also what onFontSizeValueChanged goes by.
    fontSizeSpin = createPreviewSpinBox(controlBar, controlHeight, PreviewSheet::FromParent);
    fontSizeSpin->setRange(1, 100);
    fontSizeSpin->setValue(12);
    fontSizeSpin->setFixedSize(54, controlHeight);
    fontSizeSpin->setEnabled(false);
    fontSizeSpin->setToolTip(tr("Custom font size in points"));

    fontSizeCombo = createPreviewComboBox(controlBar, controlHeight, PreviewSheet::FromParent);
    fontSizeCombo->setMinimumWidth(72);
    fontSizeCombo->setMaxVisibleItems(6);
    fontSizeCombo->setToolTip(tr("Font size"));
    fontSizeCombo->addItems(fontSizeNames());
    const QString initialSize = AppLocale::instance().isChinese() ? QStringLiteral("小四") : QStringLiteral("12");
    // findText gives -1 when the name is missing; the lower bound turns that into the first item
    // instead of an empty selection.
    fontSizeCombo->setCurrentIndex(std::max(0, fontSizeCombo->findText(initialSize, Qt::MatchExactly | Qt::MatchCaseSensitive)));

    colorWell = new QPushButton(controlBar);
    colorWell->setObjectName(QStringLiteral("equationPreviewColorWell"));
    colorWell->setFlat(false);
    colorWell->setAttribute(Qt::WA_StyledBackground);
    colorWell->setAutoFillBackground(true);
    colorWell->setFixedSize(44, controlHeight);
    colorWell->setCursor(Qt::PointingHandCursor);
    colorWell->setToolTip(tr("Formula Color"));
    updateColorWell();

    formatCombo = createPreviewComboBox(controlBar, controlHeight, PreviewSheet::FromParent);
    formatCombo->setMinimumWidth(48);
    formatCombo->addItems({QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("emf")});
    formatCombo->setCurrentIndex(0);
    formatCombo->setToolTip(tr("Image format of the copy"));

    copyButton = new QToolButton(controlBar);
    copyButton->setObjectName(QStringLiteral("equationPreviewIconButton"));
    copyButton->setToolTip(tr("Copy formula image"));
    copyButton->setAutoRaise(true);
    copyButton->setCursor(Qt::PointingHandCursor);
    copyButton->setIcon(assetIcon(QStringLiteral("copy")));
    copyButton->setIconSize(QSize(20, 20));
    copyButton->setFixedSize(26, 26);

    for (QWidget *control : {static_cast<QWidget *>(mainFontCombo), static_cast<QWidget *>(renderModeCombo),
                             static_cast<QWidget *>(fontSizeSpin), static_cast<QWidget *>(fontSizeCombo),
                             static_cast<QWidget *>(colorWell), static_cast<QWidget *>(formatCombo),
                             static_cast<QWidget *>(copyButton)})
        barLayout->addWidget(control, 0, Qt::AlignVCenter);

    // Connected only after the controls have been filled, so that setting their first values
    // starts no handler on a half-built panel.
    connect(colorWell, &QPushButton::clicked, this, &EquationPreviewPanel::chooseColor);
    connect(copyButton, &QToolButton::clicked, this, &EquationPreviewPanel::onCopyClicked);
    connect(fontSizeCombo, &QComboBox::currentTextChanged, this, &EquationPreviewPanel::onFontSizeTextChanged);
    connect(fontSizeSpin, &QSpinBox::valueChanged, this, &EquationPreviewPanel::onFontSizeValueChanged);
    connect(renderModeCombo, &QComboBox::currentIndexChanged, this, &EquationPreviewPanel::refreshPreview);
    connect(mainFontCombo, &QComboBox::currentIndexChanged, this, &EquationPreviewPanel::onMainFontChanged);

    letterRail = new QWidget(overlay);
    letterRail->setObjectName(QStringLiteral("equationPreviewLetterRail"));
    letterRail->setAttribute(Qt::WA_StyledBackground);
    letterRail->setStyleSheet(previewLetterRailStyleSheet());
    auto *railLayout = new QVBoxLayout(letterRail);
    railLayout->setContentsMargins(0, 3, 3, 3);
    railLayout->setSpacing(8);
    letterGroupLabel = new QLabel(tr("Letter"), letterRail);
    letterGroupLabel->setObjectName(QStringLiteral("equationPreviewGroupLabel"));
    letterItalicCheck = createStyleCheckBox(tr("Italic"), letterRail);
    letterBoldCheck = createStyleCheckBox(tr("Bold"), letterRail);
    numberGroupLabel = new QLabel(tr("Number"), letterRail);
    numberGroupLabel->setObjectName(QStringLiteral("equationPreviewGroupLabel"));
    numberItalicCheck = createStyleCheckBox(tr("Italic"), letterRail);
    numberBoldCheck = createStyleCheckBox(tr("Bold"), letterRail);
    railLayout->addWidget(letterGroupLabel, 0, Qt::AlignLeft);
    railLayout->addWidget(letterItalicCheck, 0, Qt::AlignLeft);
    railLayout->addWidget(letterBoldCheck, 0, Qt::AlignLeft);
    railLayout->addSpacing(8);
    railLayout->addWidget(numberGroupLabel, 0, Qt::AlignLeft);
    railLayout->addWidget(numberItalicCheck, 0, Qt::AlignLeft);
    railLayout->addWidget(numberBoldCheck, 0, Qt::AlignLeft);
    railLayout->addStretch();
    for (EquationPreviewStyleCheckBox *check : {letterItalicCheck, letterBoldCheck, numberItalicCheck, numberBoldCheck})
        connect(check, &QCheckBox::toggled, this, &EquationPreviewPanel::refreshPreview);

    // The combo got its first value before its signal was connected, so the handler is run by hand
    // once: both "12" and "小四" set fontSize and the spin box to 12.
    onFontSizeTextChanged(fontSizeCombo->currentText());
    overlay->show();
    layoutOverlay();
    previewWidget->setRenderStyle(renderStyle());
    // Starts from the event loop, when the constructor is done and the owner has had the chance to
    // set a text source.
    QTimer::singleShot(0, this, &EquationPreviewPanel::initializePreviewEngine);
}

EquationPreviewPanel::~EquationPreviewPanel() = default;

// Stores the text at once but renders later; until the timer fires, isTypingPending is true and
// hasRenderableContent is false.
void EquationPreviewPanel::setLatex(const QString &text)
{
    latex = text;
    debounceTimer->start();
}

void EquationPreviewPanel::setTextSource(std::function<QString()> source)
{
    textSource = std::move(source);
}

// With a source set, the text is read afresh on each call; the stored copy answers only when there
// is none.
QString EquationPreviewPanel::latexText() const
{
    return textSource ? textSource() : latex;
}

// Reads the controls anew each time and keeps nothing, so the preview and the serialized equation
// take their style from the same place.
LatexRenderStyle EquationPreviewPanel::renderStyle() const
{
    LatexRenderStyle style;
    const QString mode = renderModeCombo->currentText();
    // The engine takes the mode as a number: text 0, path 1, mixed 2. A name that is neither path
    // nor mixed counts as text.
    style.renderMode = mode == QLatin1String("path") ? 1 : mode == QLatin1String("mixed") ? 2 : 0;
    style.numberFontStyle = styleCode(numberItalicCheck, numberBoldCheck);
    style.letterFontStyle = styleCode(letterItalicCheck, letterBoldCheck);
    // Greek letters have no boxes of their own and follow the letter style.
    style.greekFontStyle = style.letterFontStyle;
    style.fontSize = fontSize;
    // Before the first layout the width can be 0 and 720 stands in; a very narrow preview is
    // raised to 100, so a width of 60 still renders at 100.
    const int width = previewWidget ? previewWidget->width() : 0;
    style.textWidth = width > 0 ? std::max(width, 100) : 720;
    style.insetLeft = style.insetRight = style.insetTop = style.insetBottom = 0;
    // Packed as alpha, red, green, blue from the high byte down: opaque red is 0xFFFF0000.
    // applyEquationStyle unpacks in the same order, so change both together. An invalid colour
    // becomes opaque black.
    if (color.isValid()) {
        const QColor rgb = color.toRgb();
        style.foreground = (uint32_t(rgb.alpha()) << 24) | (uint32_t(rgb.red()) << 16)
            | (uint32_t(rgb.green()) << 8) | uint32_t(rgb.blue());
    } else {
        style.foreground = 0xFF000000u;
    }
    return style;
}

PictureFormat EquationPreviewPanel::outputFormat() const
{
    const QString format = formatCombo->currentText();
    if (format == QLatin1String("svg"))
        return PictureFormat::Svg;
    if (format == QLatin1String("emf"))
        return PictureFormat::Emf;
    return PictureFormat::Png;
}

// Takes the current text, not the last rendered one, so edits still waiting for the typing pause
// are included.
QByteArray EquationPreviewPanel::serializedEquation() const
{
    const LatexRenderStyle style = renderStyle();
    return buildOvexEquationMessage(latexText(), style.renderMode, style.numberFontStyle, style.letterFontStyle,
                                    style.fontSize, style.foreground);
}

bool EquationPreviewPanel::isTypingPending() const
{
    return debounceTimer->isActive();
}

bool EquationPreviewPanel::hasRenderableContent() const
{
    // Text typed but not yet handed to the preview would copy the old formula.
    if (debounceTimer->isActive())
        return false;
    // Beyond text that is not blank, this needs a finished render that left a formula and no
    // error; while a render runs the answer is false.
    return !latexText().trimmed().isEmpty() && previewWidget && !previewWidget->isRendering()
        && previewWidget->hasFormula() && previewWidget->lastError().empty();
}

// Exactly one path is taken here: without a preview widget onFailure runs before this returns,
// otherwise both callbacks are handed over to the widget. An empty onFailure is allowed on the
// first path.
void EquationPreviewPanel::exportViewState(std::function<void(const QByteArray &)> onBytes,
                                           std::function<void()> onFailure) const
{
    if (!previewWidget) {
        if (onFailure)
            onFailure();
        return;
    }
    previewWidget->exportViewState(std::move(onBytes), std::move(onFailure));
}

// Only fields present in the equation are applied; the other controls keep their settings. Changed
// boxes and combos start their own refreshes through their signals, but the colour and a custom
// size are set without any, which is why a refresh closes the method.
void EquationPreviewPanel::applyEquationStyle(const OvexIM::Node::Equation &equation)
{
    if (equation.has_letterfontstyle() && letterItalicCheck && letterBoldCheck)
        setChecks(letterItalicCheck, letterBoldCheck, equation.letterfontstyle());
    if (equation.has_numberfontstyle() && numberItalicCheck && numberBoldCheck)
        setChecks(numberItalicCheck, numberBoldCheck, equation.numberfontstyle());
    if (equation.has_foreground()) {
        const uint32_t argb = equation.foreground();
        color = QColor(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24));
        updateColorWell();
    }
    // Records come from office documents: a size that is not a positive
    // number would make the rounding below undefined.
    if (equation.has_fontsize() && fontSizeCombo && std::isfinite(equation.fontsize()) && equation.fontsize() > 0) {
        // Held to the spin box's range: 250 becomes 100 and 0.5 becomes 1.
        const double size = std::clamp(equation.fontsize(), 1.0, 100.0);
        // A size of 12 finds its menu entry and the combo's handler does the rest. 13.4 comes back
        // as "13.4", which the menu lacks, so it is set as a custom size.
        const int index = fontSizeCombo->findText(fontSizeNameForPoints(size), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            fontSizeCombo->setCurrentIndex(index);
        } else {
            // "Custom" must be chosen first: its handler enables the spin box and sets fontSize
            // from the value the box still holds. The equation's own size is written after that,
            // or it would be overwritten.
            const int custom = fontSizeCombo->findText(customFontSizeName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (custom >= 0)
                fontSizeCombo->setCurrentIndex(custom);
            // The box holds whole numbers only. For 13.4 it shows 13 while fontSize keeps 13.4;
            // with the signal on, onFontSizeValueChanged would cut fontSize to 13.
            const bool blocked = fontSizeSpin->blockSignals(true);
            fontSizeSpin->setValue(roundHalfAway(size));
            fontSizeSpin->blockSignals(blocked);
            fontSize = float(size);
        }
    }
    if (equation.has_textrenderschema() && renderModeCombo) {
        switch (equation.textrenderschema()) {
        case OvexIM::Node::Equation::Path:
            renderModeCombo->setCurrentText(QStringLiteral("path"));
            break;
        case OvexIM::Node::Equation::FontAndPath:
            renderModeCombo->setCurrentText(QStringLiteral("mixed"));
            break;
        default:
            renderModeCombo->setCurrentText(QStringLiteral("text"));
            break;
        }
    }
    refreshPreview();
}

// The one place where text and style go to the preview widget. A call before the engine is ready
// is dropped, not queued; onEngineReady makes up for it from the stored text.
void EquationPreviewPanel::refreshPreview()
{
    if (!previewWidget || !fontSizeSpin || !LatexRenderBridge::instance().isReady())
        return;
    // The latest text goes now; a pending typing pause has nothing left to add.
    debounceTimer->stop();
    // The stored copy is brought up to date as well, because onRenderFinished uses it to tell a
    // failed formula from blank text.
    if (textSource)
        latex = textSource();
    previewWidget->setLatexAndStyle(latex, renderStyle());
}

void EquationPreviewPanel::initializePreviewEngine()
{
    if (!previewWidget)
        return;
    // The bridge is one shared instance, so it may be ready already, for example through another
    // panel; then no start-up message is needed.
    if (LatexRenderBridge::instance().isReady()) {
        statusLabel->hide();
        if (!latex.isEmpty())
            refreshPreview();
        return;
    }
    statusLabel->setText(tr("Initializing LaTeX engine…"));
    statusLabel->show();
    // The start runs in the background and can outlast the panel; the guarded pointer makes a late
    // answer a no-op.
    QPointer<EquationPreviewPanel> self(this);
    LatexRenderBridge::instance().startBackgroundInit([self](bool ready) {
        if (self)
            self->onEngineReady(ready);
    });
}

void EquationPreviewPanel::onEngineReady(bool ready)
{
    if (!previewWidget)
        return;
    // The message stays over the canvas. Since refreshPreview still finds the engine not ready,
    // typing and style changes render nothing in this state.
    if (!ready) {
        statusLabel->setText(tr("LaTeX engine failed to initialize. Check resource paths."));
        statusLabel->show();
        return;
    }
    statusLabel->hide();
    if (!latex.isEmpty())
        refreshPreview();
}

void EquationPreviewPanel::onFontSizeTextChanged(const QString &text)
{
    if (!fontSizeSpin)
        return;
    // The spin box takes over with the value it mirrored: after "14" a custom size starts at 14,
    // after "10.5" at 11, because the box had rounded it.
    if (text == customFontSizeName()) {
        fontSizeSpin->setEnabled(true);
        fontSize = float(fontSizeSpin->value());
        refreshPreview();
        return;
    }
    fontSizeSpin->setEnabled(false);
    const QHash<QByteArray, double> table = fontSizePointsTable();
    double points = 0;
    if (const auto found = table.constFind(text.toUtf8()); found != table.constEnd()) {
        points = found.value();
    } else {
        // A name missing from the table may still be a plain number. If it is not, fontSize keeps
        // its last value and only the refresh is done.
        bool ok = false;
        points = text.toDouble(&ok);
        if (!ok) {
            refreshPreview();
            return;
        }
    }
    fontSize = float(points);
    // The size came from the combo, so the box just mirrors it; fontSize keeps the fraction that
    // the box cannot show.
    const bool blocked = fontSizeSpin->blockSignals(true);
    fontSizeSpin->setValue(roundHalfAway(points));
    fontSizeSpin->blockSignals(blocked);
    refreshPreview();
}

void EquationPreviewPanel::onFontSizeValueChanged(int value)
{
    // While a named size is chosen the box is disabled, and a change of its value must not replace
    // that size.
    if (!fontSizeSpin->isEnabled())
        return;
    fontSize = float(value);
    refreshPreview();
}

void EquationPreviewPanel::onMainFontChanged(int index)
{
    if (index < 0)
        return;
    if (mainFontCombo->itemText(index) == QLatin1String("Times New Roman") && !timesNewRomanInstalled) {
        showInfoAlert(this, tr("Times New Roman not installed"),
                      tr("The \"Times New Roman\" font is not installed on this system. Please install it to use "
                         "this font. Tinos will be used as a substitute for now."));
        // Index 0 is Tinos here, since the two-entry list is built only when Times New Roman is
        // missing. The signal is blocked so that going back does not run this handler again.
        const bool blocked = mainFontCombo->blockSignals(true);
        mainFontCombo->setCurrentIndex(0);
        mainFontCombo->blockSignals(blocked);
    }
}

bool EquationPreviewPanel::errorShown() const
{
    return errorBorderShown;
}

void EquationPreviewPanel::onRenderFinished(bool success)
{
    // Blank text that fails to render is no error to the user: neither border nor message appears.
    const bool error = !success && !latex.trimmed().isEmpty();
    // Set before layoutOverlay, which reads it to leave a pixel on each side for the border.
    errorBorderShown = error;
    layoutOverlay();
    canvas->setStyleSheet(previewCanvasStyleSheet() + (error ? QLatin1String(errorBorderRule) : QLatin1String()));
    canvas->update();
    if (success || error)
        statusLabel->hide();
    updateErrorText();
}

// Runs after each render and, while an error shows, after each layout, because the room for the
// message depends on the overlay's width. The full text stays in the tool tip when the label is
// cut short.
void EquationPreviewPanel::updateErrorText()
{
    const QString message = errorBorderShown ? QString::fromStdString(previewWidget->lastError()) : QString();
    canvas->setToolTip(message);
    // The overlay covers the canvas, so it carries the tip where the user points.
    overlay->setToolTip(message);
    if (message.isEmpty()) {
        errorLabel->clear();
        errorLabel->hide();
        return;
    }
    // The label's font size comes from its style sheet; without polishing first, the text could be
    // measured in another font.
    errorLabel->ensurePolished();
    // Left of the zoom bar, elided to the room there.
    const int room = std::max(overlay->width() - zoomBarWidth - 2 * errorLabelMargin, 0);
    // At an overlay width of 600 the room is 600 - 184 - 12 = 404, and the text is cut to 396: the
    // 8 pixels are the label's padding of 4 on each side.
    errorLabel->setText(errorLabel->fontMetrics().elidedText(message, Qt::ElideRight, std::max(room - 8, 0)));
    errorLabel->adjustSize();
    errorLabel->setGeometry(errorLabelMargin, errorLabelMargin, std::min(errorLabel->width(), room),
                            errorLabel->height());
    errorLabel->show();
    errorLabel->raise();
}

void EquationPreviewPanel::onRenderingChanged(bool)
{
    updateBusyIndicator();
}

void EquationPreviewPanel::onZoomChanged(float scale)
{
    if (previewWidget)
        previewWidget->setZoom(scale);
}

void EquationPreviewPanel::onCopyClicked()
{
    LatexInstantFormulaCopy::copyToClipboard(this, outputFormat(), this);
}

void EquationPreviewPanel::chooseColor()
{
    // Made on first use and then kept. The connection is to currentColorChanged, so the formula
    // follows while the user is still picking, not just on OK.
    if (!colorDialog) {
        colorDialog = new QColorDialog(color, this);
        colorDialog->setWindowTitle(tr("Formula Color"));
        colorDialog->setOption(QColorDialog::ShowAlphaChannel);
        connect(colorDialog, &QColorDialog::currentColorChanged, this, &EquationPreviewPanel::onColorChosen);
    }
    // The colour may have come from a loaded equation since the dialog was last open, so the
    // dialog is set to it each time.
    colorDialog->setCurrentColor(color);
    colorDialog->show();
    colorDialog->raise();
    colorDialog->activateWindow();
}

void EquationPreviewPanel::onColorChosen(const QColor &chosen)
{
    if (!chosen.isValid())
        return;
    color = chosen;
    updateColorWell();
    refreshPreview();
}

void EquationPreviewPanel::updateColorWell()
{
    colorWell->setStyleSheet(colorWellStyleSheet(color.toRgb()));
}

// Places the overlay first, then the controls from its size, and last the canvas margins that keep
// the formula clear of them. It must run again after a change of size or of the error border,
// since no layout manages the overlay's direct children.
void EquationPreviewPanel::layoutOverlay()
{
    overlay->setGeometry(canvas->geometry());
    const int w = overlay->width();
    const int h = overlay->height();
    statusLabel->setGeometry(0, 0, w, h);
    controlBar->setGeometry(0, std::max(h - controlBarHeight, 0), w, controlBarHeight);
    controlBar->show();
    // A quarter of the width but at most 56: 200 gives 50, 400 gives 56. The 67 taken from the
    // height is the zoom bar's 34 plus the control bar's 33.
    const int railWidth = std::min(w / 4, 56);
    letterRail->setGeometry(std::max(w - railWidth, 0), 34, railWidth, std::max(h - 67, 0));
    letterRail->show();
    zoomBar->setGeometry(std::max(w - zoomBarWidth, 0), 0, zoomBarWidth, zoomBarHeight);
    // The formula is drawn only where no control lies: below the zoom bar,
    // left of the letter rail, above the control bar, with room for the bars.
    const QMargins free(0, zoomBarHeight, railWidth + scrollBarThickness, controlBarHeight + scrollBarThickness);
    // One pixel more on each side while the error border shows.
    const int border = errorBorderShown ? 1 : 0;
    const QMargins margins = free + QMargins(border, border, border, border);
    if (canvas->layout()->contentsMargins() != margins)
        canvas->layout()->setContentsMargins(margins);
    // With an overlay of 600 by 300 and a rail of 56, the free room ends at 600 - 66 = 534 and 300
    // - 43 = 257. The horizontal bar lies at y = 257 and the vertical one is 257 - 34 = 223 high.
    // The lower bounds keep sizes from going negative in a tiny panel.
    const int freeRight = std::max(w - free.right(), 0);
    const int freeBottom = std::max(h - free.bottom(), free.top());
    hBar->setGeometry(0, freeBottom, freeRight, scrollBarThickness);
    vBar->setGeometry(freeRight, free.top(), scrollBarThickness, freeBottom - free.top());
    // A new width changes the room for the message, so it is cut anew.
    if (errorBorderShown)
        updateErrorText();
    updateBusyIndicator();
    // The overlay has to stay on top: the controls live in it and the pointer must reach them
    // before the canvas.
    canvas->lower();
    previewWidget->lower();
    overlay->raise();
    previewWidget->update();
}

// Copies range and position from the preview to the bars, which hold no state of their own that
// counts.
void EquationPreviewPanel::syncScrollBars()
{
    if (!hBar || !vBar || !previewWidget)
        return;
    // Without this, setRange or setValue could emit valueChanged and send one new and one old
    // offset back to the preview.
    const QSignalBlocker quietH(hBar), quietV(vBar);
    const struct {
        QScrollBar *bar;
        int range, value, page;
    } bars[] = {
        {hBar, previewWidget->scrollRangeX(), int(std::lround(previewWidget->scrollOffsetX())), previewWidget->width()},
        {vBar, previewWidget->scrollRangeY(), int(std::lround(previewWidget->scrollOffsetY())), previewWidget->height()},
    };
    for (const auto &b : bars) {
        // Range before value, because a scroll bar clamps its value to the range it has at that
        // moment. A range of 0 means the formula fits and hides the bar.
        b.bar->setRange(0, b.range);
        b.bar->setPageStep(std::max(b.page, 1));
        b.bar->setSingleStep(LatexPreviewOpenGLWidget::scrollLine);
        b.bar->setValue(b.value);
        b.bar->setVisible(b.range > 0);
    }
    // Ctrl and the wheel zoom too: the bar shows the zoom in use.
    if (zoomBar)
        zoomBar->setScaleFactor(float(previewWidget->zoomFactor()));
}

void EquationPreviewPanel::updateBusyIndicator()
{
    if (!busyIndicator || !previewWidget)
        return;
    if (previewWidget->isRendering()) {
        // The indicator sits centred 2 pixels below the last check box: with a box 50 wide it
        // starts (50 - 24) / 2 = 13 pixels in. While the box is not visible the indicator keeps
        // its last place.
        if (numberBoldCheck->isVisible()) {
            const QPoint below = numberBoldCheck->mapTo(overlay, QPoint(0, numberBoldCheck->height()));
            busyIndicator->move(below + QPoint((numberBoldCheck->width() - 24) / 2, 2));
        }
        busyIndicator->show();
        busyIndicator->raise();
        busyIndicator->start();
    } else {
        busyIndicator->hide();
        busyIndicator->stop();
    }
}

// The overlay covers the preview, so wheel turns meant for the formula land here. They are passed
// on unless the pointer is over a control.
bool EquationPreviewPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != overlay || event->type() != QEvent::Wheel || !previewWidget)
        return QWidget::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    QWidget *child = overlay->childAt(wheel->position().toPoint());
    if (child && child != statusLabel && child->isVisible()) {
        // The pointer may be on an inner part, such as the edit field of a spin box, so the
        // parents are checked up to the overlay. Over a control the event takes its normal course
        // and does not scroll the formula.
        for (QWidget *w = child; w && w != overlay; w = w->parentWidget()) {
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSlider *>(w)
                || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
                return QWidget::eventFilter(watched, event);
        }
    }
    const QPointF global = wheel->globalPosition();
    // A new event is built because the position must be in the preview's own coordinates.
    // sendEvent delivers it before returning, so it can live on the stack; returning true keeps
    // the overlay from handling the original as well.
    QWheelEvent forwarded(previewWidget->mapFromGlobal(global), global, wheel->pixelDelta(), wheel->angleDelta(),
                          wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                          QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(previewWidget, &forwarded);
    return true;
}

void EquationPreviewPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutOverlay();
    // The render style takes its text width from the preview, so a new size calls for a new
    // render. Without the engine only the scroll offsets are brought back into range and the
    // widget is repainted.
    if (LatexRenderBridge::instance().isReady()) {
        refreshPreview();
    } else if (previewWidget) {
        previewWidget->clampScrollOffsets();
        previewWidget->update();
    }
}

void EquationPreviewPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Geometry is computed again on each show, and the render with it, as refreshPreview also
    // fetches the latest text from the source.
    layoutOverlay();
    if (LatexRenderBridge::instance().isReady()) {
        refreshPreview();
    } else if (previewWidget) {
        previewWidget->clampScrollOffsets();
        previewWidget->update();
    }
}
