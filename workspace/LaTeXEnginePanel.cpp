/*
 * Builds a page with a preamble editor, a body editor and a PDF preview, and has the LaTeX
 * compiled by one of two render clients. A click on Render switches the page to busy and sends a
 * request; the client's signal later ends the busy state and either stores and shows the PDF or
 * raises an alert. The toolbar's choices are kept in members such as equationMode and fontSize:
 * handlers copy them from the controls, and syncControls copies them back with signals blocked so
 * that the handlers do not run again. The last PDF's bytes stay in outputBytes for copying.
 */
#include "workspace/LaTeXEnginePanel.h"

#include "ui/AppLocale.h"
#include "ui/AssetIcons.h"
#include "ui/PreviewControls.h"
#include "ui/SpinningIndicator.h"
#include "ui/StyleSheets.h"
#include "ui/TarvequilloAlerts.h"
#include "workspace/EquationFontSizes.h"
#include "workspace/EquationMarginDialog.h"
#include "workspace/LaTeXEngineFormulaCopy.h"
#include "workspace/LaTeXInsertion.h"
#include "workspace/LatexEditorWidget.h"
#include "workspace/LatexPlainTextEdit.h"
#include "workspace/PdfPreviewWidget.h"

#include <QColorDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kControlHeight = 26;

struct SizeName {
    const char *name;
    double points;
};

// Chinese type sizes and the point numbers: the page's own size table.
constexpr SizeName kChineseSizes[] = {
    {"初号", 42}, {"小初", 36}, {"一号", 26}, {"小一", 24}, {"二号", 22},  {"小二", 18}, {"三号", 16}, {"小三", 15},
    {"四号", 14}, {"小四", 12}, {"五号", 10.5}, {"小五", 9}, {"六号", 7.5}, {"小六", 6.5}, {"七号", 5.5}, {"八号", 5},
};
// Kept as text because each entry serves as a lookup key in fontSizePointTable and is parsed there
// for its point value.
constexpr const char *kNumberSizes[] = {"5",  "5.5", "6.5", "7.5", "8",  "9",  "10", "10.5", "11", "12", "14",
                                        "16", "18",  "20",  "22",  "24", "26", "28", "36",   "48", "72"};

// Chooses ctexart for a Chinese interface, so that Chinese text can be typeset, and article
// otherwise. The package lines are the same for both.
QString defaultPreamble()
{
    const QString documentClass = AppLocale::instance().isChinese()
                                      ? QStringLiteral("\\documentclass[10pt]{ctexart}")
                                      : QStringLiteral("\\documentclass[10pt]{article}");
    return documentClass + QStringLiteral("\n\\usepackage[usenames]{color} \n\\usepackage{amssymb} \n"
                                          "\\usepackage{amsmath} \n\\usepackage[utf8]{inputenc}");
}

constexpr int kPreviewMinimumHeight = 92;

// The height at which an editor shows that many whole lines of its text.
int heightForLines(QPlainTextEdit *edit, int lines)
{
    // A style sheet may change the font and frame, so it has to be applied before either is
    // measured.
    edit->ensurePolished();
    int chrome = 2 * edit->frameWidth();
    if (auto *latex = qobject_cast<LatexPlainTextEdit *>(edit))
        chrome = latex->verticalChrome();
    // The document margin lies both above and below the text. It is rounded up so that a
    // fractional margin cannot cut into the last line.
    chrome += 2 * int(std::ceil(edit->document()->documentMargin()));
    // The scroll bar stays away only with a little room below the last line.
    const int spacing = QFontMetrics(edit->font()).lineSpacing();
    // With a line spacing of 16 and 10 pixels of chrome, five lines need 80 + 10 + 4 = 94 pixels.
    return lines * spacing + chrome + spacing / 4;
}

// Returns the outer widget, which goes into the splitter, together with the text edit inside it,
// which the panel reads and writes.
std::pair<QWidget *, QPlainTextEdit *> makeEditor(QWidget *parent)
{
    auto *widget = new LatexEditorWidget(parent);
    return {widget, widget->editor()};
}

} // namespace

LaTeXEnginePanel::LaTeXEnginePanel(QWidget *parent)
    : QWidget(parent)
    , wexelClient(new TarvequilloWexelClient(this))
    , remoteClient(new LaTeXRemoteRenderClient(this))
    , marginPopover(new EquationMarginDialog(this))
{
    // Has to come first: preambleEdit, filled on the next line, is created in there.
    buildUi();
    preambleEdit->setPlainText(defaultPreamble());
    connect(wexelClient, &TarvequilloWexelClient::sessionFailed, this, &LaTeXEnginePanel::onWexelSessionFailed);
    connect(wexelClient, &TarvequilloWexelClient::renderSucceeded, this, &LaTeXEnginePanel::onWexelRenderSucceeded);
    connect(wexelClient, &TarvequilloWexelClient::renderSyntaxError, this,
            &LaTeXEnginePanel::onWexelRenderSyntaxError);
    connect(wexelClient, &TarvequilloWexelClient::renderFailed, this, &LaTeXEnginePanel::onWexelRenderFailed);
    connect(remoteClient, &LaTeXRemoteRenderClient::renderSucceeded, this,
            &LaTeXEnginePanel::onRemoteRenderSucceeded);
    connect(remoteClient, &LaTeXRemoteRenderClient::renderSyntaxError, this,
            &LaTeXEnginePanel::onRemoteRenderSyntaxError);
    connect(remoteClient, &LaTeXRemoteRenderClient::renderFailed, this, &LaTeXEnginePanel::onRemoteRenderFailed);
    connect(marginPopover, &EquationMarginDialog::marginsChanged, this, &LaTeXEnginePanel::onMarginsChanged);
    // Reads all four margins once more on closing, so the members match what the popover held at
    // the end even if no change signal came for the last edit.
    connect(marginPopover, &EquationMarginDialog::popoverClosed, this, [this] {
        leftMargin = marginPopover->marginLeft();
        topMargin = marginPopover->marginTop();
        rightMargin = marginPopover->marginRight();
        bottomMargin = marginPopover->marginBottom();
    });
}

LaTeXEnginePanel::~LaTeXEnginePanel() = default;

void LaTeXEnginePanel::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    // Keeps a pane from being dragged down to nothing, so the minimum heights set below hold.
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter);

    auto *top = new QWidget(splitter);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(6);

    toolBar = new QFrame(top);
    toolBar->setObjectName(QStringLiteral("latexEngineToolBar"));
    toolBar->setAttribute(Qt::WA_StyledBackground, true);
    toolBar->setStyleSheet(latexEngineToolBarStyleSheet());
    auto *bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->setSpacing(2);
    const auto addControl = [bar](QWidget *w) { bar->addWidget(w, 0, Qt::AlignVCenter); };

    serverCombo = createPreviewComboBox(toolBar, kControlHeight);
    serverCombo->setMinimumContentsLength(5);
    serverCombo->setMinimumWidth(88);
    // The order counts: onRenderClicked and onServerTypeChanged take index 0 as remote and any
    // other index as local.
    serverCombo->addItems({tr("Remote Server"), tr("Local Server")});
    serverCombo->setCurrentIndex(0);
    addControl(serverCombo);

    engineCombo = createPreviewComboBox(toolBar, kControlHeight);
    engineCombo->setMinimumWidth(84);
    // onEngineTypeChanged and syncControls translate between these positions and engineType, so a
    // new or moved entry means changing both.
    engineCombo->addItems({QStringLiteral("XeLaTeX"), QStringLiteral("PdfLaTeX"), QStringLiteral("LuaLaTeX")});
    addControl(engineCombo);

    modeCombo = createPreviewComboBox(toolBar, kControlHeight);
    modeCombo->setMinimumWidth(72);
    // The order matches kModes in onEquationModeChanged and the switch in syncControls. Change all
    // three together.
    modeCombo->addItems({tr("Align"), tr("Display"), tr("Inline"), tr("Eqnarray"), tr("Text")});
    modeCombo->setCurrentIndex(1);
    addControl(modeCombo);

    fontSizeSpinBox = createPreviewDoubleSpinBox(toolBar, kControlHeight);
    fontSizeSpinBox->setRange(1, 100);
    fontSizeSpinBox->setDecimals(1);
    fontSizeSpinBox->setValue(fontSize);
    fontSizeSpinBox->setFixedWidth(54);
    // The box can be edited only while the custom entry is chosen; for a named size it just shows
    // the points. Other methods take its enabled state as the sign of a custom size.
    fontSizeSpinBox->setEnabled(false);
    addControl(fontSizeSpinBox);

    fontSizeNameCombo = createPreviewComboBox(toolBar, kControlHeight);
    fontSizeNameCombo->setMinimumWidth(72);
    fontSizeNameCombo->setMaxVisibleItems(6);
    fontSizeNameCombo->addItems(fontSizeNames());
    // Twelve points has a different name in each language's list, so the entry is looked up by
    // text. If it is not there, the combo box keeps its current entry.
    const int twelve = fontSizeNameCombo->findText(
        AppLocale::instance().isChinese() ? QString::fromUtf8("小四") : QStringLiteral("12"));
    if (twelve >= 0)
        fontSizeNameCombo->setCurrentIndex(twelve);
    addControl(fontSizeNameCombo);

    colorButton = new QPushButton(toolBar);
    colorButton->setObjectName(QStringLiteral("equationPreviewColorWell"));
    colorButton->setFlat(false);
    colorButton->setAttribute(Qt::WA_StyledBackground, true);
    colorButton->setAutoFillBackground(true);
    colorButton->setFixedSize(44, kControlHeight);
    colorButton->setToolTip(tr("Color"));
    colorButton->setCursor(Qt::PointingHandCursor);
    addControl(colorButton);
    updateColorWell();

    marginButton = new QToolButton(toolBar);
    marginButton->setObjectName(QStringLiteral("latexEngineIconButton"));
    marginButton->setToolTip(tr("Margin"));
    marginButton->setAutoRaise(true);
    marginButton->setIcon(assetIcon(QStringLiteral("marginIcon")));
    marginButton->setIconSize(QSize(20, 20));
    marginButton->setFixedSize(kControlHeight, kControlHeight);
    marginButton->setCursor(Qt::PointingHandCursor);
    addControl(marginButton);

    bar->addStretch();

    formatCombo = createPreviewComboBox(toolBar, kControlHeight);
    formatCombo->setMinimumWidth(48);
    formatCombo->addItems({QStringLiteral("PNG"), QStringLiteral("SVG"), QStringLiteral("EMF")});
    addControl(formatCombo);

    auto *copyButton = new QToolButton(toolBar);
    copyButton->setObjectName(QStringLiteral("latexEngineIconButton"));
    copyButton->setToolTip(tr("Copy formula image"));
    copyButton->setAutoRaise(true);
    copyButton->setIcon(assetIcon(QStringLiteral("copy")));
    copyButton->setIconSize(QSize(20, 20));
    copyButton->setFixedSize(kControlHeight, kControlHeight);
    copyButton->setCursor(Qt::PointingHandCursor);
    addControl(copyButton);

    previewHost = new QWidget(top);
    previewHost->setObjectName(QStringLiteral("latexEnginePreviewHost"));
    previewHost->setMinimumHeight(kPreviewMinimumHeight);
    previewHost->setAttribute(Qt::WA_StyledBackground, true);
    previewHost->setAutoFillBackground(false);
    previewHost->setStyleSheet(latexEnginePreviewHostStyleSheet());
    auto *hostLayout = new QVBoxLayout(previewHost);
    hostLayout->setContentsMargins(4, 4, 4, 4);
    previewStack = new QStackedWidget(previewHost);
    previewStack->setAttribute(Qt::WA_StyledBackground, true);
    previewStack->setAutoFillBackground(false);
    previewStack->setStyleSheet(QStringLiteral("background: transparent;"));
    placeholderLabel = new QLabel(tr("Click Render to generate PDF preview"), previewStack);
    placeholderLabel->setAlignment(Qt::AlignCenter);
    placeholderLabel->setStyleSheet(QStringLiteral("color:#9ca3af; background: transparent;"));
    pdfPreview = new PdfPreviewWidget(previewStack);
    previewStack->addWidget(placeholderLabel);
    previewStack->addWidget(pdfPreview);
    previewStack->setCurrentIndex(0);
    hostLayout->addWidget(previewStack, 1);

    // The spinner and the Render button are left out of the host's layout on purpose. They float
    // over the preview, and layoutPreviewOverlay places them by hand.
    spinner = new SpinningIndicator(previewHost);
    spinner->hide();
    renderButton = new QPushButton(tr("Render"), previewHost);
    renderButton->setObjectName(QStringLiteral("latexEngineRenderButton"));
    renderButton->setAttribute(Qt::WA_StyledBackground, true);
    renderButton->setAutoFillBackground(true);
    renderButton->setFixedHeight(kControlHeight);
    renderButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    renderButton->setCursor(Qt::PointingHandCursor);
    // A click leaves the focus, and the caret, in the editor being typed in.
    renderButton->setFocusPolicy(Qt::TabFocus);

    topLayout->addWidget(toolBar, 0);
    topLayout->addWidget(previewHost, 1);

    auto [preambleWidget, preambleText] = makeEditor(splitter);
    auto [bodyWidget, bodyText] = makeEditor(splitter);
    preambleEditor = preambleWidget;
    preambleEdit = preambleText;
    bodyEditor = bodyWidget;
    bodyEdit = bodyText;
    preambleEditor->setObjectName(QStringLiteral("latexEnginePreambleEditor"));
    bodyEditor->setObjectName(QStringLiteral("latexEngineBodyEditor"));
    // At the window's opening size the page must show the preamble's five
    // lines whole and still fit: the body keeps three lines and the preview
    // the rest.
    preambleEditor->setMinimumHeight(heightForLines(preambleEdit, 5));
    bodyEditor->setMinimumHeight(heightForLines(bodyEdit, 3));
    // The panes were created with the splitter as parent and may already sit in it. Adding them
    // again in this order puts them top, preamble, body, which the stretch factor indices below
    // rely on.
    splitter->addWidget(top);
    splitter->addWidget(preambleEditor);
    splitter->addWidget(bodyEditor);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 3);

    // The handlers are connected after the controls have their starting values, so none of them
    // runs while the page is half built.
    connect(renderButton, &QPushButton::clicked, this, &LaTeXEnginePanel::onRenderClicked);
    connect(serverCombo, &QComboBox::currentIndexChanged, this, &LaTeXEnginePanel::onServerTypeChanged);
    connect(engineCombo, &QComboBox::currentIndexChanged, this, &LaTeXEnginePanel::onEngineTypeChanged);
    connect(modeCombo, &QComboBox::currentIndexChanged, this, &LaTeXEnginePanel::onEquationModeChanged);
    connect(fontSizeNameCombo, &QComboBox::currentIndexChanged, this, &LaTeXEnginePanel::onFontSizeNameChanged);
    connect(fontSizeSpinBox, &QDoubleSpinBox::valueChanged, this, &LaTeXEnginePanel::onFontSizeValueChanged);
    connect(colorButton, &QPushButton::clicked, this, &LaTeXEnginePanel::onColorClicked);
    connect(marginButton, &QToolButton::clicked, this, &LaTeXEnginePanel::onMarginClicked);
    connect(formatCombo, &QComboBox::currentIndexChanged, this, &LaTeXEnginePanel::onOutputFormatChanged);
    // The format is read at the moment of the click, so the copy follows what the combo box shows
    // then.
    connect(copyButton, &QToolButton::clicked, this,
            [this] { LaTeXEngineFormulaCopy::copyToClipboard(this, outputFormat(), this); });
    // The starting entry was chosen before its signal was connected, so it is applied by hand here
    // to bring fontSize and the spin box into line.
    applyFontSizeName(fontSizeNameCombo->currentText());
    applyChoiceToolTips();
    layoutPreviewOverlay();
}

void LaTeXEnginePanel::applyChoiceToolTips()
{
    serverCombo->setToolTip(tr("Where the LaTeX is compiled"));
    engineCombo->setToolTip(tr("TeX engine"));
    modeCombo->setToolTip(tr("Equation mode"));
    fontSizeSpinBox->setToolTip(tr("Custom font size in points"));
    fontSizeNameCombo->setToolTip(tr("Font size"));
    formatCombo->setToolTip(tr("Image format of the copy"));
}

QString LaTeXEnginePanel::latexSource() const
{
    return bodyEdit->toPlainText();
}

QString LaTeXEnginePanel::preambleSource() const
{
    return preambleEdit->toPlainText();
}

// Replaces the text only. The stored PDF and its preview stay until clearOutput or the next
// successful render.
void LaTeXEnginePanel::setSources(const QString &preamble, const QString &body)
{
    preambleEdit->setPlainText(preamble);
    bodyEdit->setPlainText(body);
}

bool LaTeXEnginePanel::hasRenderedOutput() const
{
    // Both conditions are needed: after the body has been emptied the bytes of an earlier render
    // are still held, and they must not be offered for copying. A body of spaces and line breaks
    // counts as empty.
    return !bodyEdit->toPlainText().trimmed().isEmpty() && !outputBytes.isEmpty();
}

void LaTeXEnginePanel::focusEditor()
{
    bodyEdit->setFocus(Qt::OtherFocusReason);
}

void LaTeXEnginePanel::insertLatex(const QString &latex)
{
    // Nothing to insert leaves the caret and the focus where they are.
    if (latex.isEmpty())
        return;
    QTextCursor cursor = bodyEdit->textCursor();
    // Text is always appended at the end, wherever the caret was. That is why the last line is the
    // right context to hand to the helper, with nothing following it.
    cursor.movePosition(QTextCursor::End);
    bodyEdit->setTextCursor(cursor);
    bodyEdit->insertPlainText(insertionKeepingCommandsApart(bodyEdit->document()->lastBlock().text(), latex, {}));
    bodyEdit->setFocus();
}

PictureFormat LaTeXEnginePanel::outputFormat() const
{
    // The format names are not translated, so comparing the shown text works in every interface
    // language. Any other text falls back to PNG.
    const QString text = formatCombo->currentText();
    if (text == QLatin1String("SVG"))
        return PictureFormat::Svg;
    if (text == QLatin1String("EMF"))
        return PictureFormat::Emf;
    return PictureFormat::Png;
}

void LaTeXEnginePanel::onRenderClicked()
{
    // Goes busy before the request is sent. If a client answered at once, the reverse order would
    // switch the page back to busy after the answer and leave it there.
    setRendering(true);
    // Read again from the combo box, so the request goes to the server shown on screen.
    serverType = serverCombo->currentIndex() != 0 ? 1 : 0;
    if (serverType == 1)
        wexelClient->render(buildWexelRenderRequest());
    else
        remoteClient->render(buildRemoteRenderRequest());
}

void LaTeXEnginePanel::onServerTypeChanged(int index)
{
    serverType = index != 0 ? 1 : 0;
}

void LaTeXEnginePanel::onEngineTypeChanged(int index)
{
    // Index 0 gives 2, index 1 gives 1 and index 2 gives 3. Any other index, including the -1 of
    // an empty combo box, gives 2 as well.
    engineType = index == 1 ? 1 : index == 2 ? 3 : 2;
}

void LaTeXEnginePanel::onEquationModeChanged(int index)
{
    // Indexed by combo position: Align is 5, Display 1, Inline 2, Eqnarray 4 and Text 3. An index
    // outside the list leaves the mode unchanged.
    static constexpr int kModes[] = {5, 1, 2, 4, 3};
    if (index >= 0 && index < 5)
        equationMode = kModes[index];
}

void LaTeXEnginePanel::onFontSizeNameChanged(int)
{
    // Outside a signal sender() is null and nothing happens, so code that changes the size itself
    // must call applyFontSizeName directly.
    if (auto *combo = qobject_cast<QComboBox *>(sender()))
        applyFontSizeName(combo->currentText());
}

void LaTeXEnginePanel::onFontSizeValueChanged(double value)
{
    // While the box is disabled it only mirrors a named size whose points are already in fontSize,
    // so its value is ignored.
    if (fontSizeSpinBox->isEnabled())
        fontSize = value;
}

void LaTeXEnginePanel::onColorClicked()
{
    const QColor chosen = QColorDialog::getColor(color, this);
    // A cancelled dialog returns an invalid colour, and the old one is kept.
    if (!chosen.isValid())
        return;
    color = chosen;
    updateColorWell();
}

void LaTeXEnginePanel::onMarginClicked()
{
    if (!marginPopover || !marginButton)
        return;
    // A second click on the button closes the popover again.
    if (marginPopover->isVisible()) {
        marginPopover->hide();
        return;
    }
    // Loaded on each opening, so the popover starts from the panel's margins and not from whatever
    // it showed last.
    marginPopover->setMargins(leftMargin, topMargin, rightMargin, bottomMargin);
    marginPopover->showBelow(marginButton);
}

void LaTeXEnginePanel::onMarginsChanged(float left, float top, float right, float bottom)
{
    leftMargin = left;
    topMargin = top;
    rightMargin = right;
    bottomMargin = bottom;
}

void LaTeXEnginePanel::onOutputFormatChanged()
{
}

void LaTeXEnginePanel::onWexelSessionFailed(const QString &message)
{
    // The busy state ends before the alert appears, so the button and spinner are back to normal
    // even while the alert is open. The other failure handlers keep the same order.
    setRendering(false);
    showWarningAlert(this, tr("TarvequilloWexel"), message);
}

void LaTeXEnginePanel::onWexelRenderSucceeded(const QByteArray &content, double outputBaseline)
{
    // Must come before the output is stored: it resets a visible placeholder to the invitation to
    // render, which would otherwise wipe out the "PDF is empty" message.
    setRendering(false);
    setRenderedOutput(content, outputBaseline);
}

void LaTeXEnginePanel::onWexelRenderSyntaxError(const QStringList &logs)
{
    // The last good preview stays until the next success.
    setRendering(false);
    showDetailAlert(this, tr("LaTeX Compile Error"), logs);
}

void LaTeXEnginePanel::onWexelRenderFailed(const QString &message)
{
    setRendering(false);
    showWarningAlert(this, tr("Compile Failed"), message);
}

void LaTeXEnginePanel::onRemoteRenderSucceeded(const QByteArray &content, double outputBaseline)
{
    onWexelRenderSucceeded(content, outputBaseline);
}

void LaTeXEnginePanel::onRemoteRenderSyntaxError(const QStringList &logs)
{
    onWexelRenderSyntaxError(logs);
}

void LaTeXEnginePanel::onRemoteRenderFailed(const QString &message)
{
    setRendering(false);
    showWarningAlert(this, tr("Remote Render"), message);
}

void LaTeXEnginePanel::setRendering(bool on)
{
    rendering = on;
    // Disabling the focused button would pass the focus down the chain, to
    // the first line of the preamble: the body keeps it instead.
    const bool pressedByKey = on && renderButton->hasFocus();
    // The focus has to be checked before this line, because a disabled button no longer has it.
    renderButton->setEnabled(!on);
    if (pressedByKey)
        bodyEdit->setFocus();
    if (on) {
        // Placed anew on each start, since the button's width depends on its text and retranslate
        // may have changed that.
        layoutPreviewOverlay();
        spinner->show();
        spinner->raise();
        spinner->start();
        // A shown preview stays while the next one compiles.
        if (previewStack->currentWidget() == placeholderLabel)
            placeholderLabel->setText(tr("Compiling…"));
    } else {
        spinner->hide();
        spinner->stop();
        if (previewStack->currentWidget() == placeholderLabel)
            placeholderLabel->setText(tr("Click Render to generate PDF preview"));
    }
}

void LaTeXEnginePanel::setRenderedOutput(const QByteArray &bytes, double outputBaseline)
{
    // Stored even when empty, so that hasRenderedOutput turns false and an older PDF can no longer
    // be copied.
    outputBytes = bytes;
    baseline = outputBaseline;
    if (bytes.isEmpty()) {
        placeholderLabel->setText(tr("PDF is empty"));
        previewStack->setCurrentWidget(placeholderLabel);
        return;
    }
    pdfPreview->showPdf(bytes);
    previewStack->setCurrentWidget(pdfPreview);
}

// Drops the bytes, the baseline and the shown pages together, so that the preview and the copy
// button never disagree.
void LaTeXEnginePanel::clearOutput()
{
    outputBytes.clear();
    baseline = 0;
    pdfPreview->clear();
    placeholderLabel->setText(tr("Click Render to generate PDF preview"));
    previewStack->setCurrentWidget(placeholderLabel);
}

void LaTeXEnginePanel::layoutPreviewOverlay()
{
    // Resize and show events can call this at any time, so it does nothing until all three widgets
    // exist.
    if (!previewHost || !renderButton || !spinner)
        return;
    const int w = previewHost->width();
    const int h = previewHost->height();
    const int buttonWidth = std::max(48, renderButton->sizeHint().width());
    const int buttonHeight = renderButton->height();
    // In a host of 400 by 100 with a button of 60 by 26, the button lands at (321, 70) and the
    // spinner at (289, 71), 8 pixels to its left and centred on its height.
    renderButton->setGeometry(w - buttonWidth - 19, h - buttonHeight - 4, buttonWidth, buttonHeight);
    // Beside the button, clear of the preview's text and formula.
    spinner->setGeometry(w - buttonWidth - 19 - 8 - 24, h - buttonHeight - 4 + (buttonHeight - 24) / 2, 24, 24);
    spinner->raise();
    renderButton->raise();
}

void LaTeXEnginePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPreviewOverlay();
}

void LaTeXEnginePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The host may get its real size only when the page is shown, so the positions worked out in
    // buildUi are computed again.
    layoutPreviewOverlay();
}

const QHash<QString, double> &LaTeXEnginePanel::fontSizePointTable()
{
    // Built on first use and then shared by all panels. It holds the names of both languages, so a
    // name still resolves after the interface language has changed.
    static const QHash<QString, double> table = [] {
        QHash<QString, double> t;
        for (const SizeName &s : kChineseSizes)
            t.insert(QString::fromUtf8(s.name), s.points);
        for (const char *n : kNumberSizes)
            t.insert(QString::fromLatin1(n), QString::fromLatin1(n).toDouble());
        return t;
    }();
    return table;
}

void LaTeXEnginePanel::applyFontSizeName(const QString &name)
{
    if (!fontSizeSpinBox)
        return;
    // The custom entry has no points of its own. It takes over what the box shows, so switching
    // from 12 points to custom starts at 12.
    if (name == customFontSizeName()) {
        fontSizeSpinBox->setEnabled(true);
        fontSize = fontSizeSpinBox->value();
        return;
    }
    fontSizeSpinBox->setEnabled(false);
    bool ok = false;
    // Real sizes are all positive, so -1 marks a name missing from the table. Such a name is then
    // read as a number: "13" gives 13, while text that is no number leaves fontSize as it was.
    double points = fontSizePointTable().value(name, -1);
    if (points < 0) {
        points = name.toDouble(&ok);
        if (!ok)
            return;
    }
    fontSize = points;
    // The box rounds to one decimal and clamps to 1 through 100. With its signal blocked, that
    // displayed value cannot come back as the size.
    const QSignalBlocker block(fontSizeSpinBox);
    fontSizeSpinBox->setValue(points);
}

QString LaTeXEnginePanel::fontSizeNameForPoints(double points) const
{
    // Names in the list come first, in its order, so that a tie between
    // equally near names ("12" and "小四") goes to one the user can see.
    QStringList candidates;
    if (fontSizeNameCombo) {
        for (int i = 0; i < fontSizeNameCombo->count(); ++i) {
            if (fontSizePointTable().contains(fontSizeNameCombo->itemText(i)))
                candidates << fontSizeNameCombo->itemText(i);
        }
    }
    // Names missing from the list come last and in no fixed order. They can still win by being
    // nearer, and setFontSizePoints then does not find them in the list.
    for (auto it = fontSizePointTable().cbegin(); it != fontSizePointTable().cend(); ++it) {
        if (!candidates.contains(it.key()))
            candidates << it.key();
    }
    QString best;
    double bestDifference = 1e9;
    for (const QString &name : candidates) {
        const double difference = std::abs(fontSizePointTable().value(name) - points);
        // The strict comparison lets the earlier candidate win a tie: 13 points is 1 away from
        // both "12" and "14", so the one listed first is returned.
        if (difference < bestDifference) {
            bestDifference = difference;
            best = name;
        }
    }
    return best;
}

// Shows a size by its nearest name if the list has that name, and as a custom size otherwise. With
// a list of number names only, 42 points is nearest to "初号", which the list lacks, so the custom
// entry is chosen and the box shows 42.
void LaTeXEnginePanel::setFontSizePoints(double points)
{
    fontSize = points;
    if (!fontSizeNameCombo)
        return;
    const QString name = fontSizeNameForPoints(points);
    const int index = fontSizeNameCombo->findText(name);
    if (index >= 0) {
        {
            const QSignalBlocker block(fontSizeNameCombo);
            fontSizeNameCombo->setCurrentIndex(index);
        }
        // The combo box signal was blocked, so the name is applied by hand. fontSize ends up as
        // the points of that name: 11.2 becomes 11 if the list has "11".
        applyFontSizeName(name);
        return;
    }
    const int custom = fontSizeNameCombo->findText(customFontSizeName());
    if (custom >= 0) {
        const QSignalBlocker block(fontSizeNameCombo);
        fontSizeNameCombo->setCurrentIndex(custom);
    }
    // Enabling the box is what marks the size as custom for onFontSizeValueChanged and
    // retranslate.
    fontSizeSpinBox->setEnabled(true);
    {
        const QSignalBlocker block(fontSizeSpinBox);
        fontSizeSpinBox->setValue(points);
    }
    fontSize = points;
}

// Brings the toolbar into line with the members after these were changed by code and not by the
// user.
void LaTeXEnginePanel::syncControls()
{
    {
        const QSignalBlocker a(serverCombo);
        const QSignalBlocker b(engineCombo);
        const QSignalBlocker c(modeCombo);
        serverCombo->setCurrentIndex(serverType == 1 ? 1 : 0);
        // The reverse of onEngineTypeChanged: 1 is index 1, 3 is index 2, and everything else
        // shows the first engine.
        engineCombo->setCurrentIndex(engineType == 1 ? 1 : engineType == 3 ? 2 : 0);
        int mode = 1;
        // The reverse of kModes: mode 3 sits at index 4 and mode 4 at index 3. Mode 1 and unknown
        // values show Display.
        switch (equationMode) {
        case 2: mode = 2; break;
        case 3: mode = 4; break;
        case 4: mode = 3; break;
        case 5: mode = 0; break;
        default: break;
        }
        modeCombo->setCurrentIndex(mode);
    }
    setFontSizePoints(fontSize);
    updateColorWell();
}

void LaTeXEnginePanel::updateColorWell()
{
    if (colorButton)
        colorButton->setStyleSheet(colorWellStyleSheet(color));
}

void LaTeXEnginePanel::retranslate()
{
    if (!fontSizeNameCombo)
        return;
    // Read before the list is refilled, because the combo box loses its selection then and the
    // enabled box is the remaining sign of a custom size.
    const bool custom = fontSizeSpinBox->isEnabled();
    const double keptSize = fontSize;
    {
        // Clearing and refilling moves the current index. Unblocked, that would run
        // onFontSizeNameChanged and apply whichever name comes first.
        const QSignalBlocker block(fontSizeNameCombo);
        fontSizeNameCombo->clear();
        fontSizeNameCombo->addItems(fontSizeNames());
    }
    // The same index can name another size in the other language's list:
    // keep the size, and show "Custom" or the name that fits it.
    if (custom) {
        const QSignalBlocker block(fontSizeNameCombo);
        // Relies on fontSizeNames() listing the custom entry first.
        fontSizeNameCombo->setCurrentIndex(0);
        fontSize = keptSize;
    } else {
        setFontSizePoints(keptSize);
    }
    colorButton->setToolTip(tr("Color"));
    applyChoiceToolTips();
    renderButton->setText(tr("Render"));
    // A language change can fall in the middle of a render, so the button stays disabled until the
    // answer arrives.
    renderButton->setEnabled(!rendering);
    if (rendering)
        placeholderLabel->setText(tr("Compiling…"));
    else if (previewStack->currentWidget() == placeholderLabel)
        placeholderLabel->setText(tr("Click Render to generate PDF preview"));
}
