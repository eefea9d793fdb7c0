#pragma once

#include "export/EquationEditorMode.h"
#include "mainwindow/EquationEditorWork.h"
#include "proto/EquationTemplateEntry.h"
#include "templates/EquationTemplateGroupInfo.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

namespace OvexIM::Node {
class Equation;
}
class EditAndPreviewPanel;
class EquationPage;
class EquationEditorToolBar;
class EquationModeSwitchBar;
class EquationTemplatePanel;
class LaTeXEnginePanel;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class TemplateContainerPanel;
class UnicodeSymbolLookupDialog;
class VisualEquationEditorPanel;
class VisualEquationToolBar;
class VisualTemplateContainerPanel;

// The main editor window, in three columns: the mode switch bar, the title and
// the template library on the left; the current mode's palette and editor in
// the centre; the recognition tool bar and the symbol recogniser on the right.
// It is the hub through which palettes, templates and recognisers reach the
// current editor. Each mode's page is built on first use and then kept.
class EquationEditorWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit EquationEditorWindow(QWidget *parent = nullptr);
    ~EquationEditorWindow() override;

    // Opens the record in the mode its version selects.
    void loadOfficeEquation(const OvexIM::Node::Equation &equation);

    void refreshTemplatePanel();
    // The mode and the pages' content, and their hand-over to a new window.
    EquationEditorWork work() const;
    void restoreWork(const EquationEditorWork &work);
    bool hasExportableResult() const;
    bool isEditorEmpty() const;

    // What the office window reads when it exports. Pages are null until built.
    EquationEditorMode mode() const { return m_mode; }
    EquationPage *page(EquationEditorMode mode) const;
    EquationPage *currentPage() const { return page(m_mode); }
    EditAndPreviewPanel *latexInstantPage() const { return m_latexPage; }
    LaTeXEnginePanel *latexEnginePage() const { return m_latexEnginePage; }
    VisualEquationEditorPanel *visualPage() const { return m_visualPage; }
    VisualEquationToolBar *visualToolBar() const { return m_visualToolBar; }
    UnicodeSymbolLookupDialog *symbolLookup() const { return m_symbolLookup; }

public slots:
    // Switches to the LaTeX mode and replaces the editor's text.
    void loadLatexEquation(const QString &latex);

private slots:
    void setEditorMode(EquationEditorMode mode);
    void insertLatex(const QString &latex);
    void insertRecognisedText(const QString &text);
    void insertRecognisedLatex(const QString &latex);
    void insertTemplate(const EquationTemplateEntry &entry);
    void onAddTemplateRequested();
    void onModifyTemplateRequested(const EquationTemplateEntry &entry);
    void onDeleteTemplateRequested(const EquationTemplateEntry &entry);
    void onAddGroupRequested();
    void onModifyGroupRequested(const EquationTemplateGroupInfo &group);
    void onDeleteGroupRequested(const EquationTemplateGroupInfo &group);
    void onVisualActionTriggered(int action);
    void onUiLanguageChanged();

private:
    QWidget *buildLeftColumn(QWidget *root);
    QWidget *buildCentreColumn(QWidget *root);
    QWidget *buildRightColumn(QWidget *root);
    void connectNeighbours();
    bool takesRecognitionResults() const;
    void applyColumnLayout();
    void retranslateTitle();

    void ensureLatexInstantPage();
    void ensureLatexEnginePage();
    void ensureVisualPage();
    void fitEditorStackToPage(QWidget *current);
    void keepPage(EquationEditorMode mode, QWidget *widget, EquationPage *page);
    void wireVisualPage();
    void syncVisualToolBar();
    void defineVisualTypeSizes();
    void showSymbolLookup();
    // The page of `mode`, built on first use (null for no known mode).
    EquationPage *ensurePage(EquationEditorMode mode);

    bool m_latexPageBuilt = false;
    bool m_latexEnginePageBuilt = false;
    bool m_visualPageBuilt = false;
    EquationModeSwitchBar *m_modeSwitchBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    EquationTemplatePanel *m_templatePanel = nullptr;
    TemplateContainerPanel *m_latexPalette = nullptr;
    VisualTemplateContainerPanel *m_visualPalette = nullptr;
    QStackedWidget *m_paletteStack = nullptr;
    QWidget *m_visualToolBarHost = nullptr;
    VisualEquationToolBar *m_visualToolBar = nullptr;
    UnicodeSymbolLookupDialog *m_symbolLookup = nullptr;
    EditAndPreviewPanel *m_latexPage = nullptr;
    LaTeXEnginePanel *m_latexEnginePage = nullptr;
    VisualEquationEditorPanel *m_visualPage = nullptr;
    QWidget *m_editorHost = nullptr;
    QStackedWidget *m_editorStack = nullptr;
    QWidget *m_centreColumn = nullptr;
    QWidget *m_rightColumn = nullptr;
    EquationEditorToolBar *m_editorToolBar = nullptr;
    EquationEditorMode m_mode = EquationEditorMode::LaTeX;
    // The built pages by mode, as the editor stack shows them and as their callers reach them.
    struct BuiltPage {
        QWidget *widget = nullptr;
        EquationPage *page = nullptr;
        // Where the focus was when the mode was left: a LaTeX page gives it
        // back there (the visual page focuses its editor).
        QPointer<QWidget> focus;
    };
    std::array<BuiltPage, 3> m_pages{};
};
