/*
 * Builds the two rows of the visual tool bar and keeps its controls in step with a few plain
 * members such as the font size, the two styles, the colour and the copy format. A user action
 * runs a handler that updates the member and the related controls, then emits a signal. State
 * coming from outside enters through setters that mostly block the control's signals, so it is not
 * reported back as a user choice. Font sizes take the longest path, because a named list and a
 * spin box show the same value and only one of them is in charge at a time.
 */
#include "editor/frontend/VisualEquationToolBar.h"

#include "ui/fonts/MathFontCatalog.h"
#include "ui/fonts/SystemFontFamilies.h"
#include "ui/AppLocale.h"
#include "ui/AssetIcons.h"
#include "ui/EquationPreviewZoomBar.h"
#include "ui/StyleSheets.h"
#include "editor/frontend/VisualEquationFontSizeNames.h"
#include "ui/PreviewControls.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int zoomBarWidth = 184;

// The second row has no layout: its children are placed by hand so the zoom
// bar keeps to the right edge however wide the size label grows.
class VisualEquationToolBarRow2Host : public QFrame
{
public:
    explicit VisualEquationToolBarRow2Host(QWidget *parent)
        : QFrame(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setFixedHeight(34);
    }

    // Only stores the pointers; call relayout() afterwards to place the widgets.
    void setChildren(QPushButton *undo, QPushButton *symbols, QLabel *label, QPushButton *colorButton,
                     EquationPreviewZoomBar *zoomBar)
    {
        undoButton = undo;
        symbolsButton = symbols;
        sizeLabel = label;
        colorWell = colorButton;
        zoom = zoomBar;
    }

    void relayout()
    {
        // A resize can arrive before setChildren() has run, when the pointers are still null.
        if (!undoButton || !symbolsButton || !sizeLabel || !colorWell)
            return;
        // Places the widgets from left to right with gaps of 2. With hints of 50 and 70 and a
        // label of 180, the symbols button starts at 52, the label at 124 and the colour button at
        // 306.
        const int w1 = undoButton->sizeHint().width();
        undoButton->setGeometry(0, 4, w1, 26);
        const int w2 = symbolsButton->sizeHint().width();
        symbolsButton->setGeometry(w1 + 2, 4, w2, 26);
        // The label may grow with its text but never gets narrower than its minimum width.
        const int w3 = std::max(sizeLabel->sizeHint().width(), sizeLabel->minimumWidth());
        sizeLabel->setGeometry(w1 + w2 + 4, 4, w3, 26);
        colorWell->setGeometry(w1 + w2 + w3 + 6, 6, 22, 22);
        // A host 600 wide puts the bar at 416. At 184 or less it stays at 0, since a negative
        // position would cut off its left end.
        if (zoom)
            zoom->setGeometry(width() < zoomBarWidth + 1 ? 0 : width() - zoomBarWidth, 0, zoomBarWidth, 34);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        relayout();
    }

private:
    QPushButton *undoButton = nullptr;
    QPushButton *symbolsButton = nullptr;
    QLabel *sizeLabel = nullptr;
    QPushButton *colorWell = nullptr;
    EquationPreviewZoomBar *zoom = nullptr;
};

QToolButton *makeIconToggle(QWidget *parent, const QString &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("visualEquationToolbarIconToggle"));
    button->setFixedSize(22, 22);
    button->setIcon(assetIcon(icon));
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton *makeTextButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("visualEquationToolbarTextButton"));
    button->setFixedHeight(26);
    button->setCursor(Qt::PointingHandCursor);
    // The selectors use the object name set above; change both together or the button loses this
    // look.
    button->setStyleSheet(QStringLiteral(
        "QPushButton#visualEquationToolbarTextButton {  background-color: #ffffff;  border: 1px solid #c6c6c8;"
        "  border-radius: 5px;  padding: 2px 8px;  font-size: 12px;  color: rgba(0, 0, 0, 0.85);}"
        "QPushButton#visualEquationToolbarTextButton:hover {  background-color: #f5f5f7;  border-color: #b0b0b5;}"
        "QPushButton#visualEquationToolbarTextButton:pressed {  background-color: #e8e8ed;  border-color: #a8a8ad;}"
        "QPushButton#visualEquationToolbarTextButton:disabled {  color: rgba(0, 0, 0, 0.35);"
        "  background-color: #f5f5f7;  border-color: #e5e5ea;}"));
    return button;
}

QComboBox *makeCombo(QWidget *parent, int minimumWidth)
{
    // A minimumWidth of 0 or less keeps the minimum the combo box already has.
    QComboBox *combo = createPreviewComboBox(parent, 26);
    if (minimumWidth > 0)
        combo->setMinimumWidth(minimumWidth);
    return combo;
}

// Relative comparison, so 10.5 typed and 10.5 computed match whatever their last bits.
bool sameSize(double a, double b)
{
    // The allowed difference grows with the size: for 10.5 it is about 1e-11. Multiplying instead
    // of dividing lets two zeros compare equal, while zero never matches another size.
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

} // namespace

VisualEquationToolBar::VisualEquationToolBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("visualEquationToolBar"));
    // A QWidget subclass paints the background from its style sheet only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    // The sum of the fixed row heights, 30 and 34; change the three together.
    setFixedHeight(64);
    setStyleSheet(visualEquationToolBarStyleSheet() +
                  QStringLiteral("QWidget#visualEquationToolBar {  background-color: rgb(246, 248, 254);"
                                 "  border-radius: 8px;}"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(0);
    auto *row1 = new QWidget(this);
    row1->setFixedHeight(30);
    column->addWidget(row1);
    auto *host = new VisualEquationToolBarRow2Host(this);
    row2 = host;
    column->addWidget(host);

    buildRow1(row1);
    row1->installEventFilter(this);
    buildRow2(host);
    // Has to follow buildRow2(), which creates these widgets; before it the members are null and
    // relayout() would do nothing.
    host->setChildren(undo, symbols, typeSizeLabel, colorWell, zoom);
    applyToolTips();
    host->relayout();
}

// Uses the controls of both rows without null checks, so both rows must be built first.
// retranslateUi() runs it again to change the language of the tips.
void VisualEquationToolBar::applyToolTips()
{
    layout->setToolTip(tr("Equation layout"));
    mathFont->setToolTip(tr("Math font"));
    family->setToolTip(tr("Text font"));
    boldToggle->setToolTip(tr("Bold"));
    italicToggle->setToolTip(tr("Italic"));
    sizeSpin->setToolTip(tr("Custom font size in points"));
    sizeList->setToolTip(tr("Font size"));
    render->setToolTip(tr("Text rendering: font or path"));
    formatList->setToolTip(tr("Format of the copy"));
    copy->setToolTip(tr("Copy"));
    typeSizeLabel->setToolTip(tr("Type size of the selection; click for the sizes"));
    colorWell->setToolTip(tr("Color"));
}

void VisualEquationToolBar::buildRow1(QWidget *row)
{
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);

    layout = makeCombo(row, 72);
    layout->addItems({tr("Inline"), tr("Display")});
    layout->setCurrentIndex(0);

    mathFont = makeCombo(row, 158);
    const MathFontCatalog &catalog = MathFontCatalog::instance();
    mathFont->addItems(catalog.names);
    // If the catalog's default name is not in the list, the box stays on its first entry.
    if (const int index = mathFont->findText(catalog.defaultName, Qt::MatchExactly); index >= 0) {
        const QSignalBlocker block(mathFont);
        mathFont->setCurrentIndex(index);
    }

    family = makeCombo(row, 158);
    // The list starts with the entry for "no family set".
    family->addItems(SystemFontFamilies::instance().families);
    family->setCurrentIndex(0);

    boldToggle = makeIconToggle(row, QStringLiteral("Bold"));
    italicToggle = makeIconToggle(row, QStringLiteral("Italic"));

    sizeSpin = createPreviewDoubleSpinBox(row, 26);
    sizeSpin->setRange(1, 100);
    sizeSpin->setDecimals(1);
    // Matches the initial fontSize and the entry that fillFontSizeList() selects, so all three
    // start at 12.
    sizeSpin->setValue(12);
    sizeSpin->setFixedSize(54, 26);
    // Editable only while the size list shows Custom; applyFontSizeText() and
    // setEquationFontSize() switch it.
    sizeSpin->setEnabled(false);
    sizeSpin->setCursor(Qt::PointingHandCursor);

    sizeList = makeCombo(row, 68);
    fillFontSizeList();

    render = makeCombo(row, 60);
    render->addItems({QStringLiteral("Font"), QStringLiteral("Path")});
    render->setCurrentIndex(0);

    formatList = makeCombo(row, 64);
    // The order is fixed: the index of an entry is converted directly to the output format code, 0
    // for PNG up to 4 for Office MathML. These names are not translated.
    formatList->addItems({QStringLiteral("PNG"), QStringLiteral("SVG"), QStringLiteral("EMF"), QStringLiteral("LaTeX"),
                          QStringLiteral("Office MathML")});
    formatList->setCurrentIndex(0);

    copy = new QToolButton(row);
    copy->setObjectName(QStringLiteral("visualEquationToolbarIconButton"));
    copy->setFixedSize(22, 22);
    copy->setIcon(assetIcon(QStringLiteral("copy")));
    copy->setIconSize(QSize(20, 20));
    copy->setAutoRaise(true);
    copy->setToolTip(tr("Copy"));
    copy->setCursor(Qt::PointingHandCursor);

    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget *w : {static_cast<QWidget *>(layout), static_cast<QWidget *>(mathFont),
                       static_cast<QWidget *>(family), static_cast<QWidget *>(boldToggle),
                       static_cast<QWidget *>(italicToggle), static_cast<QWidget *>(sizeSpin),
                       static_cast<QWidget *>(sizeList), static_cast<QWidget *>(render)})
        line->addWidget(w, 0, Qt::AlignVCenter);
    // Takes the spare width, so the format box and Copy sit at the right edge.
    line->addStretch(1);
    line->addWidget(formatList, 0, Qt::AlignVCenter);
    line->addWidget(copy, 0, Qt::AlignVCenter);

    // Connected only now that every control shows its first state, so building emits nothing.
    connect(layout, &QComboBox::currentIndexChanged, this, [this](int i) {
        // An index of -1 means that no entry is selected, which is not a choice to report.
        if (i >= 0)
            emit equationLayoutModeChanged(i == 0 ? VisualEquationLayoutMode::Inline
                                                  : VisualEquationLayoutMode::Display);
    });
    connect(mathFont, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            emit mathFontChanged(text);
    });
    connect(family, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // Moves the chosen family up the list first, then reports the family name that belongs to
        // the shown text, not the text itself.
        promoteFontFamily(text);
        emit fontFamilyChanged(SystemFontFamilies::instance().familyFor(text));
    });
    connect(boldToggle, &QToolButton::toggled, this,
            [this](bool checked) { onStyleToggled(checked, bold, italic, italicToggle, italicAvailable); });
    connect(italicToggle, &QToolButton::toggled, this,
            [this](bool checked) { onStyleToggled(checked, italic, bold, boldToggle, boldAvailable); });
    connect(sizeSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // A disabled spin box only mirrors a named size, so its changes are not taken as input.
        if (sizeSpin->isEnabled())
            applyFontSize(float(std::clamp(v, 1.0, 100.0)));
    });
    // Works from the text and not the index, because the same index means a different size when
    // the Chinese names are in the list.
    connect(sizeList, &QComboBox::currentTextChanged, this, &VisualEquationToolBar::applyFontSizeText);
    connect(render, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            emit textRenderSchemaChanged(i == 1 ? VisualEquationTextRenderSchema::Path
                                                : VisualEquationTextRenderSchema::Font);
    });
    connect(formatList, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index 0 and -1 both give PNG.
        format = i >= 1 && i <= 4 ? VisualEquationOutputFormat(i) : VisualEquationOutputPng;
        emit outputFormatChanged(format);
    });
    connect(copy, &QToolButton::clicked, this, &VisualEquationToolBar::copyFormulaRequested);
}

void VisualEquationToolBar::buildRow2(QWidget *host)
{
    undo = makeTextButton(host);
    undo->setText(tr("Undo"));
    connect(undo, &QPushButton::clicked, this, &VisualEquationToolBar::undoRequested);

    symbols = makeTextButton(host);
    symbols->setText(tr("Symbols"));
    connect(symbols, &QPushButton::clicked, this, &VisualEquationToolBar::symbolsLookupRequested);

    typeSizeLabel = new QLabel(host);
    typeSizeLabel->setObjectName(QStringLiteral("visualEquationTypeSizeInfo"));
    typeSizeLabel->setMinimumWidth(180);
    typeSizeLabel->setFixedHeight(26);
    typeSizeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    typeSizeLabel->setCursor(Qt::PointingHandCursor);
    typeSizeLabel->setStyleSheet(QStringLiteral(
        "QLabel#visualEquationTypeSizeInfo {  background-color: #ffffff;  border: 1px solid #c6c6c8;"
        "  border-radius: 5px;  padding: 2px 6px;  font-size: 12px;  color: rgba(0, 0, 0, 0.85);}"));
    // QLabel has no clicked signal, so its mouse events have to be picked up in eventFilter().
    typeSizeLabel->installEventFilter(this);

    colorWell = new QPushButton(host);
    colorWell->setFixedSize(22, 22);
    colorWell->setCursor(Qt::PointingHandCursor);
    refreshColorButton();
    connect(colorWell, &QPushButton::clicked, this, &VisualEquationToolBar::pickColor);

    zoom = new EquationPreviewZoomBar(host, this);
    connect(zoom, &EquationPreviewZoomBar::scaleChanged, this, &VisualEquationToolBar::zoomScaleChanged);
}

void VisualEquationToolBar::relayoutRow2()
{
    // The cast holds because row2 is set only in the constructor, and to an object of this class.
    static_cast<VisualEquationToolBarRow2Host *>(row2)->relayout();
}

void VisualEquationToolBar::setLayoutMode(bool display)
{
    const int index = display ? 1 : 0;
    if (!layout || layout->currentIndex() == index)
        return;
    // Without the blocker the new index would emit equationLayoutModeChanged and send the editor
    // its own state back. The other setters block for the same reason.
    const QSignalBlocker block(layout);
    layout->setCurrentIndex(index);
}

void VisualEquationToolBar::setTextRenderSchema(bool path)
{
    const int index = path ? 1 : 0;
    if (!render || render->currentIndex() == index)
        return;
    const QSignalBlocker block(render);
    render->setCurrentIndex(index);
}

void VisualEquationToolBar::setMathFont(const QString &name)
{
    if (!mathFont || name.isEmpty())
        return;
    const int index = mathFont->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A name the list lacks leaves the shown font as it was.
    if (index < 0)
        return;
    const QSignalBlocker block(mathFont);
    mathFont->setCurrentIndex(index);
}

void VisualEquationToolBar::setZoomScale(float scale)
{
    if (zoom)
        zoom->setScaleFactor(scale);
}

void VisualEquationToolBar::setForegroundColorButton(const QColor &newColor)
{
    // An invalid colour is ignored and the last one stays, so color can always be drawn and
    // offered in the dialog.
    if (!newColor.isValid())
        return;
    color = newColor;
    refreshColorButton();
}

void VisualEquationToolBar::setUndoEnabled(bool enabled)
{
    if (undo)
        undo->setEnabled(enabled);
}

void VisualEquationToolBar::refreshColorButton()
{
    if (colorWell)
        colorWell->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: 1px solid #c5c9d2; border-radius: 4px; }")
                .arg(color.name(QColor::HexRgb)));
}

void VisualEquationToolBar::pickColor()
{
    // The dialog starts from the current colour and the member changes only after it is accepted,
    // so cancelling leaves everything as it was. Accepting the same colour again still emits the
    // signal.
    QColorDialog dialog(color, this);
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return;
    color = chosen;
    refreshColorButton();
    emit foregroundColorChanged(color);
}

void VisualEquationToolBar::fillFontSizeList()
{
    // On a refill the list is already connected. Clearing it and adding the first entry would
    // otherwise run applyFontSizeText(), and Custom as the current entry would switch the spin box
    // on and emit a size.
    const QSignalBlocker block(sizeList);
    sizeList->clear();
    sizeList->addItem(QIcon(), tr("Custom"));
    const bool chinese = AppLocale::instance().isChinese();
    if (chinese)
        for (const FontSizeName &entry : chineseFontSizeNames())
            sizeList->addItem(QString::fromUtf8(entry.name));
    for (const FontSizeName &entry : numericFontSizeNames())
        sizeList->addItem(QString::fromUtf8(entry.name));
    // Both names stand for 12 points. A caller that needs another size must set it after the
    // refill, as retranslateUi() does.
    const QString initial = chinese ? QStringLiteral("小四") : QStringLiteral("12");
    sizeList->setCurrentIndex(sizeList->findText(initial, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Turns the chosen entry into a size. Custom enables the spin box and applies the number it
// already shows; a name such as 五号 disables it and applies 10.5 from the table. Text that is
// neither a name nor a number changes no size and emits nothing.
void VisualEquationToolBar::applyFontSizeText(const QString &text)
{
    if (!sizeSpin)
        return;
    if (text == tr("Custom")) {
        sizeSpin->setEnabled(true);
        applyFontSize(float(sizeSpin->value()));
        return;
    }
    sizeSpin->setEnabled(false);
    const auto &table = fontSizeNameTable();
    if (const auto it = table.constFind(text); it != table.constEnd()) {
        applyFontSize(float(*it));
        return;
    }
    bool ok = false;
    // Parsed with the C locale, so the decimal point is a dot whatever the system language, as in
    // the list's own entries.
    const double value = QLocale::c().toDouble(text, &ok);
    if (ok)
        applyFontSize(float(value));
}

void VisualEquationToolBar::applyFontSize(float size)
{
    // Keeps the value as given, while the spin box rounds it to one decimal and holds it within 1
    // to 100.
    fontSize = size;
    {
        // Otherwise valueChanged would come back here while Custom is active and emit the size a
        // second time.
        const QSignalBlocker block(sizeSpin);
        sizeSpin->setValue(double(size));
    }
    emit equationFontSizeChanged(fontSize);
}

// The entry of the size list that names the size. A name keeps its place
// when it already matches; otherwise a number wins over a Chinese name of the
// same size, so the list shows what the editor reports.
QString VisualEquationToolBar::fontSizeNameFor(double size) const
{
    const auto &table = fontSizeNameTable();
    const QString current = sizeList->currentText();
    // With 小四 shown and a size of 12, the name stays and the scan below is skipped.
    if (const auto it = table.constFind(current); it != table.constEnd() && sameSize(*it, size))
        return current;
    QString named;
    // With 五号 shown and a size of 12, the scan meets 小四 first and only remembers it, then reaches
    // the number 12 and returns that. A size of 42 has no numeric entry, so 初号 is the answer if it
    // is listed. Nothing matches 13, which gives Custom.
    for (int i = 0; i < sizeList->count(); ++i) {
        const QString text = sizeList->itemText(i);
        const auto it = table.constFind(text);
        // The Custom entry is not in the table and is skipped here.
        if (it == table.constEnd() || !sameSize(*it, size))
            continue;
        bool numeric = false;
        QLocale::c().toDouble(text, &numeric);
        if (numeric)
            return text;
        if (named.isEmpty())
            named = text;
    }
    return named.isEmpty() ? tr("Custom") : named;
}

void VisualEquationToolBar::setEquationFontSize(float size)
{
    // Stored before the check, so equationFontSize() gives the new size even when there are no
    // controls to show it.
    fontSize = size;
    if (!sizeSpin || !sizeList)
        return;
    {
        const QSignalBlocker block(sizeSpin);
        sizeSpin->setValue(double(size));
    }
    const QString custom = tr("Custom");
    // Custom stays selected even when the size has a name: typing 12 into the spin box must not
    // move the list to 12 and disable the box during input.
    if (sizeList->currentText() == custom) {
        sizeSpin->setEnabled(true);
        return;
    }
    const QSignalBlocker block(sizeList);
    const QString name = fontSizeNameFor(double(size));
    const int index = sizeList->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        sizeList->setCurrentIndex(index);
    // A size of 13 moves the list to Custom and enables the spin box; 12 finds its entry and
    // disables it.
    sizeSpin->setEnabled(name == custom);
}

QString VisualEquationToolBar::currentFontFamily() const
{
    if (!family)
        return {};
    return SystemFontFamilies::instance().familyFor(family->currentText());
}

void VisualEquationToolBar::promoteFontFamily(const QString &text)
{
    // The first entry stands for no family and keeps its place at the top.
    if (!family || text.isEmpty() || text == family->itemText(0))
        return;
    QStringList entries;
    for (int i = 0; i < family->count(); ++i)
        entries << family->itemText(i);
    const qsizetype at = entries.indexOf(text);
    // Choosing C in the list none, A, B, C gives none, C, A, B, so recent choices gather below the
    // first entry. An entry at 1 is already in place.
    if (at > 1)
        entries.move(at, 1);
    // Clearing and refilling would emit currentTextChanged with passing values and run this method
    // again from within itself.
    const QSignalBlocker block(family);
    family->clear();
    family->addItems(entries);
    family->setCurrentIndex(family->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void VisualEquationToolBar::resetFontFamily()
{
    if (!family)
        return;
    // Goes back to the no-family entry without emitting fontFamilyChanged.
    const QSignalBlocker block(family);
    family->setCurrentIndex(0);
}

// Without a bold italic face the two styles exclude each other: every
// toggle of one, on or off, turns the other off (a selection shown with
// both, which the family cannot draw, comes apart at the first toggle), and
// the other is enabled only while this one is off. A style the family does
// not offer at all is left as it is.
void VisualEquationToolBar::onStyleToggled(bool checked, bool &style, bool &otherStyle, QToolButton *otherButton,
                                           bool otherAvailable)
{
    // style and otherStyle refer to the members bold and italic, so the signal at the end reports
    // both new values. If both are shown without a bold italic face and Italic is switched off,
    // Bold goes off too and a single fontStyleChanged(false, false) follows.
    style = checked;
    if (!boldItalicAvailable && otherAvailable) {
        otherStyle = false;
        {
            // Keeps the other button's own handler from running, which would change this style in
            // turn and emit a second time.
            const QSignalBlocker block(otherButton);
            otherButton->setChecked(false);
        }
        otherButton->setEnabled(!checked);
    }
    emit fontStyleChanged(bold, italic);
}

void VisualEquationToolBar::setFontStyleAvailability(bool boldOffered, bool italicOffered, bool boldItalicOffered)
{
    // All three flags are set before any button is unchecked, because the toggle handler run below
    // reads them.
    boldAvailable = boldOffered;
    italicAvailable = italicOffered;
    boldItalicAvailable = boldItalicOffered;
    boldToggle->setEnabled(boldOffered);
    italicToggle->setEnabled(italicOffered);
    // Not blocked: a checked button runs its handler, so the editor drops the face too.
    if (!boldOffered) {
        // Also needed when the button is already unchecked, since setChecked() then runs no
        // handler that would clear the member.
        bold = false;
        boldToggle->setChecked(false);
    }
    if (!italicOffered) {
        italic = false;
        italicToggle->setChecked(false);
    }
}

void VisualEquationToolBar::setCurrentFontFamily(const QString &familyName, bool isBold, bool isItalic,
                                                 bool boldOffered, bool italicOffered, bool boldItalicOffered)
{
    if (family) {
        const QSignalBlocker block(family);
        const int index = family->findText(SystemFontFamilies::instance().displayNameFor(familyName),
                                           Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A family that is not in the list gives -1, which becomes 0, the no-family entry.
        family->setCurrentIndex(std::max(index, 0));
    }
    // Comes before the styles are set: it may clear bold, italic or both, and the lines below then
    // write the final values. A style the family lacks is dropped even if the caller asks for it.
    setFontStyleAvailability(boldOffered, italicOffered, boldItalicOffered);
    bold = isBold && boldOffered;
    italic = isItalic && italicOffered;
    // The blockers last to the end of the method, so showing the selection's styles does not apply
    // the pairing rule of onStyleToggled().
    const QSignalBlocker boldBlock(boldToggle);
    const QSignalBlocker italicBlock(italicToggle);
    boldToggle->setChecked(bold);
    italicToggle->setChecked(italic);
}

void VisualEquationToolBar::retranslateUi()
{
    if (layout) {
        // Clearing the box loses the selection, so the index is saved first; -1 becomes 0.
        const int index = std::clamp(layout->currentIndex(), 0, 1);
        const QSignalBlocker block(layout);
        layout->clear();
        layout->addItems({tr("Inline"), tr("Display")});
        layout->setCurrentIndex(index);
    }
    // The refill selects the 12-point entry, so the real size is shown again afterwards. When the
    // Chinese names go away, a size of 42 shown as 初号 finds no entry and becomes Custom.
    const float shownSize = fontSize;
    fillFontSizeList();
    setEquationFontSize(shownSize);
    applyToolTips();
    undo->setText(tr("Undo"));
    symbols->setText(tr("Symbols"));
    // The new texts change the width hints of the buttons, and the second row has no layout to
    // react to that.
    relayoutRow2();
    fitFamilyWidth();
}

// Row 1 is narrower than all its boxes want at the window's first size. The
// layout would take the shortfall from every box alike and cut the format
// box's "Office MathML"; the family box, whose wish is the longest installed
// family name, gives it up first, down to its minimum.
void VisualEquationToolBar::fitFamilyWidth()
{
    QWidget *row = family ? family->parentWidget() : nullptr;
    if (!row || !row->layout())
        return;
    // Lifts the limit of an earlier call first. The row's size hint respects it, so the shortfall
    // would otherwise come out too small.
    family->setMaximumWidth(QWIDGETSIZE_MAX);
    const int shortfall = row->layout()->sizeHint().width() - row->width();
    // If the row wants 900 and has 820, the shortfall is 80 and a family box that wants 300 is
    // limited to 220. It never goes below its minimum, 158 as built.
    family->setMaximumWidth(shortfall > 0 ? std::max(family->minimumWidth(), family->sizeHint().width() - shortfall)
                                          : QWIDGETSIZE_MAX);
}
