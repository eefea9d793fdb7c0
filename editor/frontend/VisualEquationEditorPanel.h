#pragma once

#include "editor/frontend/VisualEquationEditorTypes.h"
#include "export/EquationPage.h"

#include <QByteArray>
#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace OvexIM::Node {
class Equation;
}
struct EquationTemplateEntry;
class TypesetSceneQtWidget;
class VisualEquationEditorEngine;

// The visual editor page: hosts the editor widget and forwards the window's
// requests to the engine. Without an engine (no usable math font) it stays
// empty and every operation gives its neutral answer.
class VisualEquationEditorPanel : public QWidget, public EquationPage
{
    Q_OBJECT
public:
    explicit VisualEquationEditorPanel(QWidget *parent = nullptr);
    ~VisualEquationEditorPanel() override;

    // Creates the engine and places its widget; tried again while it fails.
    void ensureEngine();
    void focusEditor();
    bool isEmpty() const override;
    void insertText(const QString &text);
    void setMathFont(const QString &displayName);
    QString mathFontName() const;
    TypesetSceneQtWidget *editorWidget() const { return editor; }
    VisualEquationEditorEngine *visualEngine() const { return engine; }

    // The native document bytes; empty without an engine.
    QByteArray exportDocument() const;
    // The undo button: enabled by canUndo, false without an engine.
    bool canUndo() const;
    void undo();
    // The document's office record (version 4); empty without an engine or
    // for an empty document.
    QByteArray equationRecordData() const override;
    // Hands the document's view state to done, or calls failed: exactly one
    // of them, on the main thread, also after the panel is gone.
    void exportViewState(std::function<void(const QByteArray &)> done, std::function<void()> failed) const;
    // An office record: its MTEF converted by the conversion service when it
    // has some (its own data as the fallback), else its data, with its style.
    void loadOfficeEquation(const OvexIM::Node::Equation &equation) override;
    // A stored record (a template's data); the record's style is applied only
    // to an empty editor.
    void loadEquationRecordData(const QByteArray &bytes);
    void loadEquationRecordData(const EquationTemplateEntry &entry);

    // The page face (VisualEquationEditorPanelPage.cpp): the visual editor
    // takes no LaTeX; a template's record loads as a stored record.
    bool hasExportableResult() const override { return !isEmpty(); }
    bool acceptsLatex() const override { return false; }
    void insertLatex(const QString &) override {}
    void insertTemplate(const QByteArray &record, const QString &) override { loadEquationRecordData(record); }
    bool requestPicture(const EquationPictureRequest &request) override;
    // Font size, default colour, math font and render schema of a record.
    void applyEquationRecordStyle(const OvexIM::Node::Equation &equation);
    // An input-method composition is running in the editor.
    bool isComposingInput() const;
    // An insert-palette item picked while the visual page is shown.
    void performVisualAction(int action);
    void setLayoutMode(int mode);
    void setLayoutMode(VisualEquationLayoutMode mode) { setLayoutMode(int(mode)); }
    bool isDisplayLayout() const;

    // Tool bar state (neutral values without an engine).
    QColor foregroundColor() const;
    VisualEquationSizeInfo currentSizeInfo() const;
    VisualEquationFontInfo selectionFontInfo() const;
    FontStyleAvailability fontStyleAvailability(const QString &family) const;
    double equationFontSize() const;
    double equationFontSizeOrZero() const;
    bool rendersTextAsPath() const;
    double zoomScale() const;
    QStringList typeSizeDefinitions() const;

    // Tool bar commands (nothing without an engine).
    void setForegroundColor(const QColor &color);
    void applyFont(const QString &family, bool bold, bool italic);
    void applyTypeSizeAction(VisualEquationTypeSizeAction action, double customPointSize);
    void setEquationFontSize(double points);
    void setTypeSizeDefinitions(const QStringList &definitions);
    void setTextRenderSchema(VisualEquationTextRenderSchema schema);
    void setZoomScale(double scale);

signals:
    void cursorSelectionChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // After an MTEF conversion failed or gave nothing: the pending record's
    // own data with its style.
    void applyPendingEquation();
    void focusVisibleEditor();

    VisualEquationEditorEngine *engine = nullptr;
    TypesetSceneQtWidget *editor = nullptr;
    // The record whose MTEF is being converted; null when none is pending.
    std::unique_ptr<OvexIM::Node::Equation> pendingRecord;
};
