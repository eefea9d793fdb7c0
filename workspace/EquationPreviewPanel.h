/*
 * Declares a preview widget that takes LaTeX text in and gives out a render style, a picture
 * format and serialized equation bytes. Text reaches it through setLatex or a text source
 * callback, while private handlers take the render, zoom and colour results that come back later.
 * A caller therefore asks hasRenderableContent before it uses a result. The style is kept in a few
 * plain members next to pointers to the child widgets, whose classes are only forward declared so
 * that users of this header do not pull in their headers.
 */
#pragma once

#include "export/PictureFormat.h"
#include "render/LatexRenderStyle.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace OvexIM::Node {
// A forward declaration is enough because applyEquationStyle takes the equation by reference only.
class Equation;
}

class EquationPreviewComboBox;
class EquationPreviewSpinBox;
class EquationPreviewStyleCheckBox;
class EquationPreviewZoomBar;
class LatexPreviewOpenGLWidget;
class QColorDialog;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;
class SpinningIndicator;

// A style check box of the preview's letter rail.
EquationPreviewStyleCheckBox *createStyleCheckBox(const QString &text, QWidget *parent);

// The live preview of the LaTeX page: the formula typeset from the editor's
// text while the user types, under an overlay with the style controls, a
// zoom bar and the copy button.
class EquationPreviewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit EquationPreviewPanel(QWidget *parent = nullptr);
    ~EquationPreviewPanel() override;

    // Stores the text and restarts the typing pause; nothing else.
    void setLatex(const QString &text);
    // Taking a callable keeps the panel free of the editor's type. Whatever the callable captures
    // must stay alive for as long as the panel may call it.
    void setTextSource(std::function<QString()> source);
    QString latexText() const;

    // The style is returned by value, so a caller holds a snapshot that later changes to the
    // controls do not touch.
    LatexRenderStyle renderStyle() const;
    PictureFormat outputFormat() const;
    QByteArray serializedEquation() const;
    // False while typing has not yet been rendered, while a render runs,
    // after a failed render and for blank text.
    bool hasRenderableContent() const;
    // The answer comes through one of the two callbacks and not as a return value. Nothing in the
    // signature promises that they run before the call returns, so they must not capture
    // references to the caller's locals.
    void exportViewState(std::function<void(const QByteArray &)> onBytes, std::function<void()> onFailure) const;
    void applyEquationStyle(const OvexIM::Node::Equation &equation);

    // The pieces tests and the page look at.
    LatexPreviewOpenGLWidget *preview() const { return previewWidget; }
    // These accessors lend the panel's own child widgets. Callers may read or drive them but must
    // not delete them.
    QFrame *canvasFrame() const { return canvas; }
    QWidget *overlayWidget() const { return overlay; }
    QWidget *controlBarWidget() const { return controlBar; }
    QWidget *letterRailWidget() const { return letterRail; }
    QScrollBar *horizontalBar() const { return hBar; }
    QScrollBar *verticalBar() const { return vBar; }
    EquationPreviewZoomBar *zoomBarWidget() const { return zoomBar; }
    QLabel *statusText() const { return statusLabel; }
    QLabel *errorText() const { return errorLabel; }
    EquationPreviewComboBox *mainFontComboBox() const { return mainFontCombo; }
    EquationPreviewComboBox *renderModeComboBox() const { return renderModeCombo; }
    EquationPreviewComboBox *fontSizeComboBox() const { return fontSizeCombo; }
    EquationPreviewSpinBox *fontSizeSpinBox() const { return fontSizeSpin; }
    EquationPreviewComboBox *formatComboBox() const { return formatCombo; }
    QPushButton *colorWellButton() const { return colorWell; }
    EquationPreviewStyleCheckBox *letterItalicBox() const { return letterItalicCheck; }
    EquationPreviewStyleCheckBox *letterBoldBox() const { return letterBoldCheck; }
    EquationPreviewStyleCheckBox *numberItalicBox() const { return numberItalicCheck; }
    EquationPreviewStyleCheckBox *numberBoldBox() const { return numberBoldCheck; }
    SpinningIndicator *busySpinner() const { return busyIndicator; }
    // Not inline like its neighbours: QTimer is only forward declared here, so no timer method can
    // be called in this header.
    bool isTypingPending() const;
    float currentFontSize() const { return fontSize; }
    QColor currentColor() const { return color; }

protected:
    // Qt calls this only for objects on which the panel was installed as a filter. Returning true
    // stops the event from reaching the watched object.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshPreview();
    void initializePreviewEngine();
    void onEngineReady(bool ready);
    void onFontSizeTextChanged(const QString &text);
    // This path carries whole numbers only, so a half size such as 10.5 cannot arrive through it
    // although fontSize is a float.
    void onFontSizeValueChanged(int value);
    void onMainFontChanged(int index);
    void onRenderFinished(bool success);
    void onRenderingChanged(bool rendering);
    void onZoomChanged(float scale);
    void onCopyClicked();
    void chooseColor();
    void onColorChosen(const QColor &chosen);
    void layoutOverlay();
    void syncScrollBars();
    void updateBusyIndicator();
    void updateColorWell();
    void updateErrorText();
    bool errorShown() const;

    // All child pointers start as null, so an event handler that runs before the children are
    // built can test them instead of reading garbage.
    QFrame *canvas = nullptr;
    QWidget *overlay = nullptr;
    LatexPreviewOpenGLWidget *previewWidget = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *errorLabel = nullptr;
    QWidget *controlBar = nullptr;
    QWidget *letterRail = nullptr;
    QScrollBar *hBar = nullptr;
    QScrollBar *vBar = nullptr;
    EquationPreviewZoomBar *zoomBar = nullptr;
    EquationPreviewComboBox *mainFontCombo = nullptr;
    EquationPreviewComboBox *renderModeCombo = nullptr;
    EquationPreviewSpinBox *fontSizeSpin = nullptr;
    EquationPreviewComboBox *fontSizeCombo = nullptr;
    QPushButton *colorWell = nullptr;
    QColorDialog *colorDialog = nullptr;
    EquationPreviewComboBox *formatCombo = nullptr;
    QToolButton *copyButton = nullptr;
    QLabel *letterGroupLabel = nullptr;
    EquationPreviewStyleCheckBox *letterItalicCheck = nullptr;
    EquationPreviewStyleCheckBox *letterBoldCheck = nullptr;
    QLabel *numberGroupLabel = nullptr;
    EquationPreviewStyleCheckBox *numberItalicCheck = nullptr;
    EquationPreviewStyleCheckBox *numberBoldCheck = nullptr;
    SpinningIndicator *busyIndicator = nullptr;
    QTimer *debounceTimer = nullptr;
    QString latex;
    // Empty until a source is set, and calling an empty std::function throws, so test it before
    // the call.
    std::function<QString()> textSource;
    QColor color = Qt::black;
    float fontSize = 12.0f;
    bool timesNewRomanInstalled = false;
    bool errorBorderShown = false;
};
