/*
 * Declares the visual tool bar as a widget that holds its state in plain members beside the
 * controls that show it. Most state getters read those members, so they answer without asking a
 * control; the font family is the exception and is read from its box. The private methods fall
 * into builders, which run once in the constructor, and handlers, which change a member, adjust
 * the controls and emit. Setters work the other way round and bring outside state into both.
 */
#pragma once

#include "editor/frontend/VisualEquationEditorTypes.h"
#include "services/VisualEquationOutputFormat.h"

#include <QColor>
#include <QWidget>

class EquationPreviewZoomBar;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QToolButton;

// The visual mode's tool bar. Row 1: layout, math font, text font family with
// Bold and Italic, font size (spin box and named sizes), text rendering, copy
// format and Copy. Row 2: Undo, Symbols, the type-size label with its menu,
// the colour button and the zoom bar.
//
// It never reaches the editor: every user action becomes a signal, and the
// window writes the editor's state back through the setters, which emit
// nothing (only user actions emit).
class VisualEquationToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit VisualEquationToolBar(QWidget *parent = nullptr);

    // True shows Display and false Inline; the box is left alone if it already shows that.
    void setLayoutMode(bool display);
    void setTextRenderSchema(bool path);
    void setMathFont(const QString &name);
    void setZoomScale(float scale);
    void setForegroundColorButton(const QColor &color);
    void setUndoEnabled(bool enabled);
    // Also picks the matching entry in the size list, unless Custom is selected, which then stays.
    void setEquationFontSize(float size);
    void setCurrentFontFamily(const QString &family, bool bold, bool italic, bool boldAvailable,
                              bool italicAvailable, bool boldItalicAvailable);
    // Sets which styles the user can switch on; a style that is not offered is also unchecked.
    void setFontStyleAvailability(bool boldAvailable, bool italicAvailable, bool boldItalicAvailable);
    void resetFontFamily();
    void showSizeInfo(const VisualEquationSizeInfo &info);
    void retranslateUi();

    bool isBoldChecked() const { return bold; }
    bool isItalicChecked() const { return italic; }
    // The family name behind the shown entry, which can differ from the text in the box.
    QString currentFontFamily() const;
    VisualEquationOutputFormat outputFormat() const { return format; }
    QColor foregroundColor() const { return color; }
    float equationFontSize() const { return fontSize; }
    VisualEquationSizeInfo sizeInfo() const { return shownSizeInfo; }

    // These return the tool bar's own controls; they are its descendants in the Qt object tree and
    // are deleted with it, so callers must not delete them.
    QPushButton *symbolsButton() const { return symbols; }
    QPushButton *undoButton() const { return undo; }
    QComboBox *layoutCombo() const { return layout; }
    QComboBox *mathFontCombo() const { return mathFont; }
    QComboBox *familyCombo() const { return family; }
    QToolButton *boldButton() const { return boldToggle; }
    QToolButton *italicButton() const { return italicToggle; }
    QDoubleSpinBox *sizeSpinBox() const { return sizeSpin; }
    QComboBox *sizeCombo() const { return sizeList; }
    QComboBox *renderCombo() const { return render; }
    QComboBox *formatCombo() const { return formatList; }
    QToolButton *copyButton() const { return copy; }
    QLabel *sizeLabel() const { return typeSizeLabel; }
    QPushButton *colorButton() const { return colorWell; }
    EquationPreviewZoomBar *zoomBar() const { return zoom; }

signals:
    void equationFontSizeChanged(float size);
    void foregroundColorChanged(const QColor &color);
    void zoomScaleChanged(float scaleFactor);
    void fontFamilyChanged(const QString &family);
    void fontStyleChanged(bool bold, bool italic);
    void mathFontChanged(const QString &fontName);
    void equationLayoutModeChanged(VisualEquationLayoutMode mode);
    void textRenderSchemaChanged(VisualEquationTextRenderSchema schema);
    void outputFormatChanged(VisualEquationOutputFormat format);
    void typeSizeActionRequested(VisualEquationTypeSizeAction action, double customPointSize);
    void typeSizeDefineRequested();
    void copyFormulaRequested();
    void undoRequested();
    void symbolsLookupRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRow1(QWidget *row);
    void buildRow2(QWidget *host);
    // Every control that shows only an icon or a bare choice says what it is.
    void applyToolTips();
    void fillFontSizeList();
    // Decides what a list entry means and passes the size to applyFontSize(), which the spin box
    // uses as well.
    void applyFontSizeText(const QString &text);
    void applyFontSize(float size);
    // The result is always text for the size list: an entry's name or the translated Custom.
    QString fontSizeNameFor(double size) const;
    void promoteFontFamily(const QString &text);
    // One handler for both toggles: style and otherStyle are the members bold and italic, in the
    // order of the button that was pressed.
    void onStyleToggled(bool checked, bool &style, bool &otherStyle, QToolButton *otherButton, bool otherAvailable);
    void pickColor();
    void refreshColorButton();
    void buildTypeSizeMenu();
    void relayoutRow2();
    void fitFamilyWidth();

    QColor color = Qt::black;
    // The size as last set or chosen; the spin box may show it rounded.
    float fontSize = 12;
    bool bold = false;
    bool italic = false;
    // All true at first, so both styles can be used together until a font's real faces are
    // reported.
    bool boldAvailable = true;
    bool italicAvailable = true;
    bool boldItalicAvailable = true;
    VisualEquationOutputFormat format = VisualEquationOutputPng;
    VisualEquationSizeInfo shownSizeInfo;

    // Hides QWidget::layout() inside this class. To reach a real layout, call it through a QWidget
    // pointer, as fitFamilyWidth() does with row->layout().
    QComboBox *layout = nullptr;
    QComboBox *mathFont = nullptr;
    QComboBox *family = nullptr;
    QToolButton *boldToggle = nullptr;
    QToolButton *italicToggle = nullptr;
    QDoubleSpinBox *sizeSpin = nullptr;
    QComboBox *sizeList = nullptr;
    QComboBox *render = nullptr;
    QComboBox *formatList = nullptr;
    QToolButton *copy = nullptr;
    // Held as a plain QWidget because its class is local to the source file; relayoutRow2() casts
    // it back.
    QWidget *row2 = nullptr;
    QPushButton *undo = nullptr;
    QPushButton *symbols = nullptr;
    QLabel *typeSizeLabel = nullptr;
    QPushButton *colorWell = nullptr;
    EquationPreviewZoomBar *zoom = nullptr;
};
