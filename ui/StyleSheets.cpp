/*
 * Assembles the style sheet texts of the windows, bars and controls. Small builders turn a
 * selector or a prefix into a block of rules, and the public functions join such blocks and fill
 * the numbered placeholders with theme colours or further rules. The rules find their widgets by
 * object name, so a name changed here must also change where the widget is created. Order matters
 * throughout: where two rules have equal weight, the later one wins.
 */
#include "ui/StyleSheets.h"

#include <QStringList>

namespace {

// Prefix for descendant rules: the container's selector and one blank.
QString scopePrefix(const QString &container)
{
    return container.isEmpty() ? QString() : container + QLatin1Char(' ');
}

// Applies one prefix to each selector of a comma-separated list.
QString scoped(const QString &prefix, const QString &selectors)
{
    // A prefix put once before the whole list would reach only the first selector. With the prefix
    // "F " the list "A, B" becomes "F A, F B".
    QStringList parts = selectors.split(QLatin1Char(','));
    for (QString &part : parts)
        part = prefix + part.trimmed();
    return parts.join(QStringLiteral(", "));
}

const QString kComboBoxes = QStringLiteral("QComboBox#equationPreviewCombo, QComboBox#equationPreviewMainFontCombo");

// Box, hover, drop-down and down-arrow of the two preview combo boxes.
QString previewComboBoxRules(const QString &prefix, bool withDisabled)
{
    QString boxes = scoped(prefix, kComboBoxes);
    // Adds a state or sub-control to each selector: "A, B" with ":hover" becomes "A:hover,
    // B:hover". Splitting at comma and blank works because scoped() joins with exactly that.
    auto each = [&](const QString &suffix) {
        QStringList parts = boxes.split(QStringLiteral(", "));
        for (QString &part : parts)
            part += suffix;
        return parts.join(QStringLiteral(", "));
    };
    QString sheet = boxes + QStringLiteral(" {"
        "  background-color: #ffffff;  border: 1px solid #c6c6c8;  border-radius: 4px;"
        "  padding: 2px 6px;  min-height: 24px;  max-height: 26px;  font-size: 11px;"
        "  color: rgba(0, 0, 0, 0.85);}")
        + each(QStringLiteral(":hover")) + QStringLiteral(" {  border-color: #b0b0b5;}");
    // previewComboStyleSheet() asks for this rule, previewCanvasStyleSheet() does not.
    if (withDisabled)
        sheet += each(QStringLiteral(":disabled"))
            + QStringLiteral(" {  color: rgba(0, 0, 0, 0.45);  background-color: #f5f5f7;}");
    // The drop-down keeps a width of 16 pixels because EquationPreviewComboBox::paintEvent() asks
    // the style for that rectangle and fills it. The sheet's own arrow is reduced to nothing, so
    // that it does not show beneath the painted one.
    sheet += each(QStringLiteral("::drop-down")) + QStringLiteral(" {"
        "  subcontrol-origin: border;  subcontrol-position: center right;  width: 16px;"
        "  border: none;  background: transparent;}")
        + each(QStringLiteral("::down-arrow")) + QStringLiteral(" {"
        "  image: none;  width: 0px;  height: 0px;  border: none;  background: transparent;}");
    return sheet;
}

// The font-size spin box: box, its buttons with their hover, hover and disabled.
QString previewSpinBoxRules(const QString &selectors)
{
    // Unlike the combo rules this takes finished selectors and no prefix, so a caller that wants
    // them scoped has to put the container in front of every entry.
    QStringList list = selectors.split(QLatin1Char(','));
    for (QString &s : list)
        s = s.trimmed();
    auto each = [&](const QString &suffix) {
        QStringList out;
        for (const QString &s : list)
            out << s + suffix;
        return out.join(QStringLiteral(", "));
    };
    // The empty suffix just joins the cleaned list again. Where two sub-controls share a rule, the
    // two lists need the extra comma between them, or the last selector of one would run into the
    // first of the other.
    return each(QString()) + QStringLiteral(" {"
        "  background-color: #ffffff;  border: 1px solid #c6c6c8;  border-radius: 4px;"
        "  padding: 2px 4px;  min-height: 24px;  max-height: 26px;  font-size: 11px;"
        "  color: rgba(0, 0, 0, 0.85);}")
        + each(QStringLiteral(":hover")) + QStringLiteral(" {  border-color: #b0b0b5;}")
        + each(QStringLiteral(":disabled"))
        + QStringLiteral(" {  color: rgba(0, 0, 0, 0.45);  background-color: #f5f5f7;}")
        + each(QStringLiteral("::up-button")) + QStringLiteral(", ") + each(QStringLiteral("::down-button"))
        + QStringLiteral(" {  width: 18px;  border: none;  background: transparent;}")
        + each(QStringLiteral("::up-button:hover")) + QStringLiteral(", ")
        + each(QStringLiteral("::down-button:hover"))
        + QStringLiteral(" {  background: rgba(0, 0, 0, 0.04);}");
}

// The flat icon button of the preview canvas and the engine tool bar.
QString flatIconButtonRules(const QString &prefix, const QString &selector)
{
    // Takes a single selector; in a comma-separated list only the last entry would get the states.
    // A pressed button under the pointer matches hover as well: the later pressed rule supplies
    // the background, and the rounding still comes from hover.
    const QString s = prefix + selector;
    return s + QStringLiteral(" {  border: none;  background: transparent;  padding: 0px;}")
        + s + QStringLiteral(":hover {  background: rgba(0, 0, 0, 0.04);  border-radius: 4px;}")
        + s + QStringLiteral(":pressed {  background: rgba(0, 0, 0, 0.08);}");
}

} // namespace

QString mainWindowStyleSheet()
{
    // The template is built once, and arg() returns a filled copy without changing it. Rules with
    // an object name outweigh those for a bare class, even with a state: a templateCategoryTab
    // button stays transparent when hovered or checked, although the general QToolButton rules
    // further down colour those states.
    static const QString tmpl = QStringLiteral(
        "QMainWindow, QWidget#equationEditorRoot, QWidget#templateCategoryTabBar {"
        "  background: %1;  color: #111827;}"
        "QFrame#roundedPanel {  background: %2;  border: 1px solid #e5e7eb;  border-radius: 8px;}"
        "QFrame#whitePanel {  background: #ffffff;  border: 1px solid #e5e7eb;  border-radius: 8px;}"
        "QFrame#templateListPanel {  background: #ffffff;  border: none;  border-radius: 8px;}"
        "TemplateGroupCollectionView#templateGroupCollectionView {"
        "  background-color: rgb(255, 255, 255);  border: none;  border-radius: 8px;}"
        "QFrame#templateToolBar {  background-color: %4;  border: none;  border-radius: 15px;}"
        "QToolButton#templateCategoryTab {  background: transparent;  border: none;}"
        "QLineEdit#tarvequilloSearchField {  background-color: rgb(255, 255, 255);"
        "  border: 2px solid rgb(255, 255, 255);  border-radius: 8px;  padding: 6px;  font-size: 12px;}"
        "QComboBox, QPlainTextEdit, QSpinBox, QLineEdit {  background: #ffffff;"
        "  border: 1px solid #d1d5db;  border-radius: 6px;  padding: 4px 8px;}"
        "QPlainTextEdit {  font-family: Menlo, Monaco, 'Courier New', monospace;  font-size: 13px;}"
        "QPlainTextEdit#latexEditor {  border: none;  background: #ffffff;}"
        "QToolButton {  background: transparent;  border: 1px solid transparent;"
        "  border-radius: 6px;  padding: 2px;}"
        "QToolButton:hover {  background: #eef2ff;  border-color: #dbeafe;}"
        "QToolButton:checked {  background: #dbeafe;  border-color: #93c5fd;}"
        "QPushButton#toolBarIcon {  background: transparent;  border: none;"
        "  min-width: 32px;  min-height: 32px;}"
        "QPushButton#levelChip {  background: transparent;  border: none;  color: #6b7280;"
        "  padding: 2px 6px;  font-size: 12px;}"
        "QPushButton#levelChip:checked {  color: #111827;  font-weight: 600;"
        "  border-bottom: 2px solid %3;}");
    // The order of the arguments is that of the numbers, not of the text: %4 appears before %3 and
    // receives the panel background a second time.
    return tmpl.arg(QLatin1String(theme::windowBackground), QLatin1String(theme::panelBackground),
                    QLatin1String(theme::accent), QLatin1String(theme::panelBackground));
}

// HexRgb leaves out the alpha channel, so a half-transparent red gives "#ff0000" and the well
// shows it opaque. An invalid colour shows as black.
QString colorWellStyleSheet(const QColor &color)
{
    const QString name = color.isValid() ? color.name(QColor::HexRgb) : QStringLiteral("#000000");
    return QStringLiteral(
        "QPushButton#equationPreviewColorWell {  background-color: %1;  border: 1px solid #c6c6c8;"
        "  border-radius: 4px;  padding: 0px;}"
        "QPushButton#equationPreviewColorWell:hover {  border-color: #b0b0b5;}").arg(name);
}

// The same 11 pixels as the font-size in the preview rules, so widths measured with this font, as
// for the combo popup, fit the text that is drawn.
QFont previewControlFont()
{
    QFont font;
    font.setPixelSize(11);
    return font;
}

// Takes the sheet's arrows away from spin boxes whose arrows are painted in code by
// paintSpinArrows(). The result is a separate rule for each selector, so "A, B" gives two rules.
QString hiddenSpinArrowsStyleSheet(const QString &selectors)
{
    QString sheet;
    for (const QString &raw : selectors.split(QLatin1Char(','))) {
        const QString s = raw.trimmed();
        // An empty entry, as between two commas, would otherwise produce a bare ::up-arrow
        // selector that is not tied to any spin box name.
        if (s.isEmpty())
            continue;
        sheet += s + QStringLiteral("::up-arrow, ") + s + QStringLiteral("::down-arrow {"
            "  image: none;  width: 0px;  height: 0px;  border: none;  background: transparent;}");
    }
    return sheet;
}

// Covers the combo boxes, their popup lists and both kinds of font-size spin box in one sheet,
// without a container prefix. It can therefore sit on a single control or on a parent of many.
QString previewComboStyleSheet()
{
    const QString spinSelectors =
        QStringLiteral("QSpinBox#equationPreviewFontSize, QDoubleSpinBox#equationPreviewFontSize");
    const QString popups = QStringLiteral(
        "QComboBox#equationPreviewCombo QAbstractItemView, QComboBox#equationPreviewMainFontCombo QAbstractItemView,"
        " QComboBox#equationPreviewCombo QListView, QComboBox#equationPreviewMainFontCombo QListView");
    // The suffix is attached as it stands: "::item" selects a part of the list itself, while a
    // suffix that begins with a blank selects a widget inside it.
    auto popupsWith = [&](const QString &suffix) {
        QStringList parts = popups.split(QLatin1Char(','));
        for (QString &p : parts)
            p = p.trimmed() + suffix;
        return parts.join(QStringLiteral(", "));
    };
    QString sheet = previewComboBoxRules(QString(), true);
    sheet += popups + QStringLiteral(" {"
        "  background-color: #ffffff;  border: none;  border-radius: 6px;  padding: 0px;  margin: 0px;"
        "  outline: none;  color: rgba(0, 0, 0, 0.85);  font-size: 11px;"
        "  selection-background-color: %1;  selection-color: #ffffff;}");
    // The leading blank makes this a descendant rule; the name is the one Qt gives the viewport of
    // a scroll area.
    sheet += popupsWith(QStringLiteral(" QWidget#qt_scrollarea_viewport")) + QStringLiteral(" {"
        "  background-color: #ffffff;  border: none;  outline: none;  border-radius: 6px;}");
    sheet += popupsWith(QStringLiteral("::item")) + QStringLiteral(" {"
        "  min-height: 22px;  padding: 4px 8px;  border: none;  border-radius: 3px;}");
    sheet += popupsWith(QStringLiteral("::item:hover"))
        + QStringLiteral(" {  background-color: %2;  border: none;  outline: none;}");
    sheet += popupsWith(QStringLiteral("::item:focus")) + QStringLiteral(" {  border: none;  outline: none;}");
    // Follows the hover rule, so a selected row under the pointer keeps the accent colour.
    sheet += popupsWith(QStringLiteral("::item:selected"))
        + QStringLiteral(" {  background-color: %1;  color: #ffffff;  border: none;  outline: none;}");
    sheet += previewSpinBoxRules(spinSelectors);
    sheet += QStringLiteral("%3");
    // All placeholders are filled in one call: %1 occurs twice with the accent, %2 is the hover
    // tint, and %3 puts the arrow rules at the very end.
    return sheet.arg(QLatin1String(theme::accent), QLatin1String(theme::comboHoverTint),
                     hiddenSpinArrowsStyleSheet(spinSelectors));
}

// The universal rule has the lowest weight, so the boxes keep their white background from the
// rules after it while plain widgets become transparent. Controls below a parent with this sheet
// can be created with PreviewSheet::FromParent. The star also reaches tool tips, which
// ensureReadableToolTips() counters with a sheet of their own.
QString previewControlBarStyleSheet()
{
    return QStringLiteral("* { background: transparent; }") + previewComboStyleSheet();
}

// The label name is used on the preview canvas too; the rail's name in front keeps these rules
// from applying there.
QString previewLetterRailStyleSheet()
{
    return QStringLiteral(
        "QWidget#equationPreviewLetterRail {  background: transparent;}"
        "QWidget#equationPreviewLetterRail QLabel#equationPreviewGroupLabel {"
        "  color: rgba(60, 60, 67, 0.6);  font-size: 11px;  background: transparent;}"
        "QWidget#equationPreviewLetterRail QCheckBox#equationPreviewStyleCheck {"
        "  color: rgba(0, 0, 0, 0.85);  font-size: 11px;  spacing: 6px;  background: transparent;}");
}

// Everything except the first rule is scoped to the canvas, so controls with the same names
// elsewhere are not touched. The check box rule has no object name and so reaches every QCheckBox
// inside the canvas.
QString previewCanvasStyleSheet()
{
    const QString canvas = QStringLiteral("QFrame#equationPreviewCanvas");
    const QString prefix = scopePrefix(canvas);
    // Already carries the prefix, as previewSpinBoxRules() and hiddenSpinArrowsStyleSheet()
    // expect. Only QSpinBox is named, so a QDoubleSpinBox gets none of these rules.
    const QString spin = prefix + QStringLiteral("QSpinBox#equationPreviewFontSize");
    QString sheet = canvas + QStringLiteral(" {  background-color: #ffffff;  border: none;}");
    sheet += prefix + QStringLiteral("QLabel#equationPreviewGroupLabel {"
        "  color: rgba(60, 60, 67, 0.6);  font-size: 11px;  background: transparent;}");
    sheet += prefix + QStringLiteral("QCheckBox {"
        "  color: rgba(0, 0, 0, 0.85);  font-size: 11px;  spacing: 4px;  background: transparent;}");
    sheet += previewComboBoxRules(prefix, false);
    sheet += previewSpinBoxRules(spin);
    sheet += flatIconButtonRules(prefix, QStringLiteral("QToolButton#equationPreviewIconButton"));
    sheet += prefix + QStringLiteral("QLabel#equationPreviewZoomLabel {"
        "  color: rgba(60, 60, 67, 0.6);  font-size: 11px;  background: transparent;}");
    sheet += QStringLiteral("%1");
    return sheet.arg(hiddenSpinArrowsStyleSheet(spin));
}

// The pressed rule stands after the hover rule, because a button held down under the pointer
// matches both and should show the darker border.
QString previewZoomButtonStyleSheet()
{
    return QStringLiteral(
        "QPushButton#equationPreviewZoomButton {  background-color: #ffffff;"
        "  border: 1px solid rgba(0, 0, 0, 0.1);  border-radius: 6px;  padding: 3px;}"
        "QPushButton#equationPreviewZoomButton:hover {  border: 1px solid rgba(0, 0, 0, 0.14);}"
        "QPushButton#equationPreviewZoomButton:pressed {  background-color: #ffffff;"
        "  border: 1px solid rgba(0, 0, 0, 0.18);  padding: 3px;}");
}

// The selection colours come from the widget's palette instead of fixed values. For the scroll
// bar, a radius of 7 is half the width of 14 and gives round ends, the minimum height keeps the
// handle large enough to grab in a long text, and the line buttons shrink to nothing.
QString latexEditorStyleSheet()
{
    return QStringLiteral(
        "QPlainTextEdit#latexEditor {  background-color: #ffffff;  border: none;  padding: 0px;"
        "  font-family: Menlo, Monaco, 'Courier New', monospace;  font-size: 20px;  color: #000000;"
        "  selection-background-color: palette(highlight);  selection-color: palette(highlighted-text);}"
        "QPlainTextEdit#latexEditor QScrollBar:vertical {  width: 14px;  background: transparent;  margin: 0px;}"
        "QPlainTextEdit#latexEditor QScrollBar::handle:vertical {  background: rgba(0, 0, 0, 0.22);"
        "  border-radius: 7px;  min-height: 24px;}"
        "QPlainTextEdit#latexEditor QScrollBar::add-line:vertical,"
        " QPlainTextEdit#latexEditor QScrollBar::sub-line:vertical {"
        "  border: none;  background: transparent;  width: 0px;  height: 0px;}"
        "QPlainTextEdit#latexEditor QScrollBar::add-page:vertical,"
        " QPlainTextEdit#latexEditor QScrollBar::sub-page:vertical {  background: transparent;}");
}

QString latexEnginePreviewHostStyleSheet()
{
    const QString host = QStringLiteral("QWidget#latexEnginePreviewHost");
    // The host's name is part of this selector, so each state rule below is scoped without further
    // work.
    const QString b = scopePrefix(host) + QStringLiteral("QPushButton#latexEngineRenderButton");
    return host + QStringLiteral(" {  background: transparent;}")
        + b + QStringLiteral(" {  background-color: #ffffff;  border: 1px solid #c6c6c8;  border-radius: 4px;"
            "  padding: 2px 8px;  min-height: 22px;  max-height: 26px;  font-size: 11px;"
            "  color: rgba(0, 0, 0, 0.85);}")
        + b + QStringLiteral(":hover {  border-color: #b0b0b5;}")
        + b + QStringLiteral(":pressed {  background-color: #f5f5f7;}")
        + b + QStringLiteral(":disabled {  color: rgba(0, 0, 0, 0.45);  background-color: #f5f5f7;}");
}

QString latexEngineToolBarStyleSheet()
{
    const QString bar = QStringLiteral("QFrame#latexEngineToolBar");
    const QString prefix = scopePrefix(bar);
    const QString t = prefix + QStringLiteral("QPushButton#latexEngineTextButton");
    // The transparent border already takes up its pixel in the normal state, so the hover rule
    // only changes a colour and the text does not shift.
    const QString buttons = t + QStringLiteral(" {  background: transparent;  border: 1px solid transparent;"
            "  border-radius: 4px;  padding: 2px 8px;  min-height: 22px;  max-height: 26px;"
            "  font-size: 11px;  color: rgba(0, 0, 0, 0.85);}")
        + t + QStringLiteral(":hover {  background: rgba(0, 0, 0, 0.04);  border-color: #c6c6c8;}")
        + t + QStringLiteral(":pressed {  background: rgba(0, 0, 0, 0.08);}")
        + t + QStringLiteral(":disabled {  color: rgba(0, 0, 0, 0.45);}")
        + flatIconButtonRules(prefix, QStringLiteral("QToolButton#latexEngineIconButton"));
    // The button rules come in as the second argument and contain no placeholders of their own.
    return QStringLiteral("QFrame#latexEngineToolBar {  background: %1;  border: none;  border-radius: 8px;}%2")
        .arg(QLatin1String(theme::panelBackground), buttons);
}

QString visualEquationToolBarStyleSheet()
{
    const QString prefix = scopePrefix(QStringLiteral("QWidget#visualEquationToolBar"));
    const QString toggle = prefix + QStringLiteral("QToolButton#visualEquationToolbarIconToggle");
    const QString button = prefix + QStringLiteral("QToolButton#visualEquationToolbarIconButton");
    // Expects one selector at a time, which is why toggle and button are passed separately. Both
    // end up with the same base, hover and pressed look.
    auto common = [](const QString &s) {
        return s + QStringLiteral(" {  border: none;  background: transparent;  border-radius: 3px;  padding: 0px;}")
            + s + QStringLiteral(":hover {  background: rgba(0, 0, 0, 0.04);}")
            + s + QStringLiteral(":pressed {  background: rgba(0, 0, 0, 0.08);}");
    };
    // The checked rule has to follow the common ones: a checked toggle under the pointer matches
    // hover too, and the later rule keeps its grey visible.
    return common(toggle)
        + toggle + QStringLiteral(":checked {  background: rgb(198, 198, 198);}")
        + toggle + QStringLiteral(":disabled {  opacity: 0.35;}")
        + common(button);
}
