#pragma once

#include "editor/frontend/VisualEquationEditorTypes.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TypesetSceneQtWidget;
class VisualEquationEditorCore;
class VisualEquationEditorDelegate;

// The Qt facade of the visual editor: owns the core and the editor widget,
// turns Qt values into the core's and repaints the widget after each change.
class VisualEquationEditorEngine : public QObject
{
    Q_OBJECT
public:
    explicit VisualEquationEditorEngine(QObject *parent = nullptr);
    ~VisualEquationEditorEngine() override;

    // Builds the core, the scene and the widget once; false without a
    // usable default math font or scene.
    bool initialize();
    TypesetSceneQtWidget *widget() const { return editorWidget; }
    VisualEquationEditorCore *editorCore() const { return core.get(); }

    bool isEmpty() const;
    void insertText(const QString &text);
    // One insert-palette action at the caret, then a repaint.
    void performVisualAction(int action);
    // 0 inline, any other value display.
    void setLayoutMode(int mode);
    void setLayoutMode(VisualEquationLayoutMode mode) { setLayoutMode(int(mode)); }
    bool isDisplayLayout() const;
    // A math font by its catalogue name; unknown names and unusable files change nothing.
    void setMathFont(const QString &displayName);
    QString mathFontName() const;
    // The native equation data; empty without a core.
    QByteArray exportDocument() const;
    // Native data from outside, at the caret; empty bytes are ignored.
    void loadDocument(const QByteArray &bytes);
    void insertModelData(const QByteArray &bytes);
    bool canUndo() const;
    void undo();

    // The colour the tool bar shows: the selection's (black when mixed), else
    // the caret's, else the document's; never invalid.
    QColor foregroundColor() const;
    // The selection's colour with a selection, else the document's.
    void setForegroundColor(const QColor &color);
    void setDefaultForegroundColor(const QColor &color);
    // Only with a selection and a family.
    void applyFont(const QString &family, bool bold, bool italic);
    // The custom point size is used by CustomPointSize only, and only above 0.
    void applyTypeSizeAction(VisualEquationTypeSizeAction action, double customPointSize);
    VisualEquationSizeInfo currentSizeInfo() const;
    VisualEquationFontInfo selectionFontInfo() const;
    FontStyleAvailability fontStyleAvailability(const QString &family) const;
    QStringList typeSizeDefinitions() const;
    void setTypeSizeDefinitions(const QStringList &definitions);
    // 12 (or 0) without a core.
    double equationFontSize() const;
    double equationFontSizeOrZero() const;
    void setEquationFontSize(double points);
    double zoomScale() const;
    void setZoomScale(double scale);
    void setTextRenderSchema(VisualEquationTextRenderSchema schema);
    bool rendersTextAsPath() const;
    // Calls done with the view state, or failed, later on the main thread
    // (the call is queued on the application object and owns its callbacks,
    // so it runs even when the engine is gone). Without a core failed runs
    // at once.
    void exportViewState(std::function<void(const QByteArray &)> done, std::function<void()> failed) const;

signals:
    void cursorSelectionChanged();

private:
    void repaint();

    std::shared_ptr<VisualEquationEditorCore> core;
    std::shared_ptr<VisualEquationEditorDelegate> delegate;
    TypesetSceneQtWidget *editorWidget = nullptr;
    bool initialized = false;
};
