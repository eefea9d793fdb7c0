/*
 * Lays out the equation editor window in three columns and switches its centre between a LaTeX
 * page, a LaTeX engine page and a visual page. Pages are built when first needed and kept in
 * m_pages by mode, so templates, recognised text and Office records reach the current one through
 * the EquationPage interface. Palettes, the template library and the recognition controllers send
 * signals here, and the window passes them to the page of m_mode. The visual mode adds its own
 * palette and tool bar, which syncVisualToolBar keeps in step with the editor.
 */
#include "mainwindow/EquationEditorWindow.h"

#include "editor/frontend/UnicodeSymbolLookupDialog.h"
#include "editor/frontend/VisualEditorTypeSizeDefinitionDialog.h"
#include "editor/frontend/VisualEquationEditorPanel.h"
#include "editor/frontend/VisualEquationFormulaCopy.h"
#include "editor/frontend/VisualEquationToolBar.h"
#include "export/EquationPage.h"
#include "mainwindow/EquationEditorToolBar.h"
#include "mainwindow/EquationModeSwitchBar.h"
#include "mainwindow/EquationTemplateAdd.h"
#include "mainwindow/RecognisedTextLatex.h"
#include "proto/OfficeRecord.h"
#include "recognition/controllers/FormulaOcrController.h"
#include "recognition/controllers/OcrResultListDialog.h"
#include "recognition/controllers/SymbolRecognitionPanel.h"
#include "recognition/controllers/TextOcrController.h"
#include "templates/EquationTemplatePanel.h"
#include "templates/EquationTemplateStore.h"
#include "templates/TemplateContainerPanel.h"
#include "templates/VisualTemplateContainerPanel.h"
#include "ui/AppLocale.h"
#include "ui/ReadableToolTips.h"
#include "ui/StyleSheets.h"
#include "ui/TarvequilloAlerts.h"
#include "workspace/EditAndPreviewPanel.h"
#include "workspace/LaTeXEnginePanel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>

namespace {

constexpr int kLeftColumnWidth = 228;
// The same width as the fixed width of EquationEditorToolBar, which fills the top of this column.
constexpr int kRightColumnWidth = 214;
// Used only when there is no LaTeX palette to ask for its height.
constexpr int kDefaultPaletteHeight = 204;

// The colour is set for all palette groups, so the window looks the same when it is inactive or
// disabled.
void fillWindowBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(237, 240, 250, 255));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

// The order matters: the columns create the widgets, connectNeighbours wires them, and only then
// are the mode, the layout and the first page set. The engine page and the visual page are left
// until their modes are needed, so their pointers must be checked until then.
EquationEditorWindow::EquationEditorWindow(QWidget *parent)
    : QMainWindow(parent)
{
    resize(1280, 640);
    ensureReadableToolTips();
    fillWindowBackground(this);
    // Set before the children exist: set after, it restyles every one of them.
    setStyleSheet(mainWindowStyleSheet());

    auto *root = new QWidget(this);
    root->setObjectName(QStringLiteral("equationEditorRoot"));
    fillWindowBackground(root);
    auto *rootLayout = new QHBoxLayout(root);
    rootLayout->setContentsMargins(8, 10, 10, 10);
    rootLayout->setSpacing(10);
    rootLayout->addWidget(buildLeftColumn(root), 0);
    rootLayout->addWidget(buildCentreColumn(root), 1);
    rootLayout->addWidget(buildRightColumn(root), 0);
    setCentralWidget(root);
    // Needs the title label that buildLeftColumn has just made.
    retranslateTitle();

    // Dereferences widgets from all three columns, so it cannot run before they are built.
    connectNeighbours();

    m_mode = EquationEditorMode::LaTeX;
    {
        // modeChanged is already connected to setEditorMode, so a signal from the bar would start
        // a mode switch in the middle of construction.
        const QSignalBlocker quiet(m_modeSwitchBar);
        m_modeSwitchBar->setMode(m_mode, false);
    }
    applyColumnLayout();
    m_templatePanel->setEditorMode(m_mode);
    // Creates m_latexPage, which the lines below use without a check.
    ensureLatexInstantPage();
    m_editorStack->setCurrentWidget(m_latexPage);
    m_paletteStack->setCurrentWidget(m_latexPalette);
    // Typing starts in the LaTeX editor, not in the palette's search field
    // (the first widget of the window that takes focus).
    m_latexPage->textEdit()->setFocus();
}

EquationEditorWindow::~EquationEditorWindow() = default;

QWidget *EquationEditorWindow::buildLeftColumn(QWidget *root)
{
    auto *column = new QWidget(root);
    column->setObjectName(QStringLiteral("leftColumnHost"));
    // The selector names this one object, so the background does not spread to the child widgets.
    column->setStyleSheet(
        QStringLiteral("QWidget#leftColumnHost { background: %1; }").arg(QLatin1String(theme::windowBackground)));
    column->setFixedWidth(kLeftColumnWidth);
    column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(0);
    m_modeSwitchBar = new EquationModeSwitchBar(column);
    layout->addWidget(m_modeSwitchBar, 0, Qt::AlignHCenter);
    m_titleLabel = new QLabel(column);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(
        QStringLiteral("font-size:36px;font-weight:500;color:#111827;background:transparent;"));
    layout->addWidget(m_titleLabel, 0);
    layout->addSpacing(10);
    m_templatePanel = new EquationTemplatePanel(column);
    // The only part with a stretch factor, so the template library takes the height left under the
    // title.
    layout->addWidget(m_templatePanel, 1);
    return column;
}

// Stacks the palette, the visual tool bar's host and the editor from top to bottom. Only the LaTeX
// palette is created here; the host and the editor stack stay empty until an ensure method adds to
// them.
QWidget *EquationEditorWindow::buildCentreColumn(QWidget *root)
{
    m_centreColumn = new QWidget(root);
    m_centreColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(m_centreColumn);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_paletteStack = new QStackedWidget(m_centreColumn);
    m_latexPalette = new TemplateContainerPanel(m_paletteStack);
    m_paletteStack->addWidget(m_latexPalette);
    layout->addWidget(m_paletteStack);

    m_visualToolBarHost = new QWidget(m_centreColumn);
    auto *hostLayout = new QVBoxLayout(m_visualToolBarHost);
    hostLayout->setContentsMargins(0, 10, 0, 3);
    hostLayout->setSpacing(0);
    layout->addWidget(m_visualToolBarHost);

    m_editorHost = new QWidget(m_centreColumn);
    m_editorHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // applyColumnLayout changes this layout's top margin later, depending on the mode.
    auto *editorLayout = new QVBoxLayout(m_editorHost);
    editorLayout->setContentsMargins(0, 6, 0, 8);
    editorLayout->setSpacing(0);
    m_editorStack = new QStackedWidget(m_editorHost);
    m_editorStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    editorLayout->addWidget(m_editorStack, 1);
    layout->addWidget(m_editorHost, 1);
    return m_centreColumn;
}

QWidget *EquationEditorWindow::buildRightColumn(QWidget *root)
{
    m_rightColumn = new QWidget(root);
    m_rightColumn->setFixedWidth(kRightColumnWidth);
    m_rightColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(m_rightColumn);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_editorToolBar = new EquationEditorToolBar(m_rightColumn);
    layout->addWidget(m_editorToolBar, 0, Qt::AlignTop | Qt::AlignHCenter);
    // No member keeps the panel: its parent owns it, and the connection below is the only use this
    // class has for it.
    auto *symbolPanel = new SymbolRecognitionPanel(m_rightColumn);
    layout->addWidget(symbolPanel, 1);
    connect(symbolPanel, &SymbolRecognitionPanel::latexInsertRequested, this,
            &EquationEditorWindow::insertRecognisedLatex);
    return m_rightColumn;
}

// Runs once, from the constructor. The window is the receiver or context of each connection, so Qt
// drops them when it is destroyed, even those to the controllers and AppLocale, which are shared
// between windows.
void EquationEditorWindow::connectNeighbours()
{
    connect(m_modeSwitchBar, &EquationModeSwitchBar::modeChanged, this, &EquationEditorWindow::setEditorMode);
    connect(m_latexPalette, &TemplateContainerPanel::latexInsertRequested, this, &EquationEditorWindow::insertLatex);
    // Follows later height changes; applyColumnLayout applies the current height at a mode switch.
    connect(m_latexPalette, &TemplateContainerPanel::preferredHeightChanged, this,
            [this](int height) { m_paletteStack->setFixedHeight(height); });

    connect(m_templatePanel, &EquationTemplatePanel::templateInsertRequested, this,
            &EquationEditorWindow::insertTemplate);
    connect(m_templatePanel, &EquationTemplatePanel::addTemplateRequested, this,
            &EquationEditorWindow::onAddTemplateRequested);
    connect(m_templatePanel, &EquationTemplatePanel::modifyTemplateRequested, this,
            &EquationEditorWindow::onModifyTemplateRequested);
    connect(m_templatePanel, &EquationTemplatePanel::deleteTemplateRequested, this,
            &EquationEditorWindow::onDeleteTemplateRequested);
    connect(m_templatePanel, &EquationTemplatePanel::addGroupRequested, this,
            &EquationEditorWindow::onAddGroupRequested);
    connect(m_templatePanel, &EquationTemplatePanel::modifyGroupRequested, this,
            &EquationEditorWindow::onModifyGroupRequested);
    connect(m_templatePanel, &EquationTemplatePanel::deleteGroupRequested, this,
            &EquationEditorWindow::onDeleteGroupRequested);

    connect(&AppLocale::instance(), &AppLocale::uiLanguageChanged, this, &EquationEditorWindow::onUiLanguageChanged);

    TextOcrController &textOcr = TextOcrController::instance();
    FormulaOcrController &formulaOcr = FormulaOcrController::instance();
    // The captured reference names the shared controller itself, not a local object, so it stays
    // valid after this method returns.
    connect(m_editorToolBar, &EquationEditorToolBar::textRecognitionClicked, this,
            [this, &textOcr] { textOcr.startTextCapture(this); });
    // The controller is shared, so this signal reaches each open window; insertRecognisedText
    // decides whether this one takes the text.
    connect(&textOcr, &TextOcrController::insertTextRequested, this, &EquationEditorWindow::insertRecognisedText);
    connect(m_editorToolBar, &EquationEditorToolBar::formulaRecognitionClicked, this,
            [this, &formulaOcr] { formulaOcr.startFormulaCapture(this); });
    connect(m_editorToolBar, &EquationEditorToolBar::formulaRecognitionHistoryClicked, this,
            [this, &formulaOcr] { formulaOcr.showHistory(this); });
    connect(&formulaOcr, &FormulaOcrController::insertLatexRequested, this,
            &EquationEditorWindow::insertRecognisedLatex);
}

// The palette keeps the LaTeX palette's height in every mode; the visual tool
// bar shows only in the visual mode, where the editor sits right under it.
void EquationEditorWindow::applyColumnLayout()
{
    auto *layout = qobject_cast<QVBoxLayout *>(m_centreColumn->layout());
    if (!layout || !m_paletteStack)
        return;
    m_paletteStack->setVisible(true);
    m_paletteStack->setFixedHeight(m_latexPalette ? m_latexPalette->preferredHeight() : kDefaultPaletteHeight);
    const bool visual = m_mode == EquationEditorMode::Visual;
    m_visualToolBarHost->setVisible(visual);
    // The 6-pixel gap stands in for the tool bar's host, whose own bottom margin separates it from
    // the editor when it is shown.
    m_editorHost->layout()->setContentsMargins(0, visual ? 0 : 6, 0, 8);
    layout->setStretchFactor(m_paletteStack, 0);
    layout->setStretchFactor(m_visualToolBarHost, 0);
    // The editor alone takes extra height, since the palette is fixed and the tool bar keeps its
    // own size.
    layout->setStretchFactor(m_editorHost, 1);
}

// Switches page, palette and focus. The old mode's focus is saved first, the columns are laid out
// while no page claims room, the new page is built if need be, and only at the end does it get its
// room back. Calling this with the current mode goes through the same steps.
void EquationEditorWindow::setEditorMode(EquationEditorMode mode)
{
    // Must come before m_mode changes, or the focus would be filed under the new mode.
    m_pages[std::size_t(m_mode)].focus = focusWidget();
    m_mode = mode;
    {
        // The bar's own signal leads back here, so it is kept quiet while its display is updated;
        // this also serves callers that change the mode without the bar, such as
        // loadOfficeEquation.
        const QSignalBlocker quiet(m_modeSwitchBar);
        m_modeSwitchBar->setMode(mode, false);
    }
    // The last mode's page lets go of its room before the columns change:
    // the visual tool bar shown beside it grew the window.
    fitEditorStackToPage(nullptr);
    // Reads m_mode to decide on the visual tool bar, so the new mode has to be stored by now.
    applyColumnLayout();
    m_templatePanel->setEditorMode(mode);

    // The first visit to a mode creates its page here; later visits get the stored one.
    if (ensurePage(mode)) {
        m_editorStack->setCurrentWidget(m_pages[std::size_t(mode)].widget);
        // The visual editor has a palette of its own; both LaTeX pages share one.
        if (mode != EquationEditorMode::Visual) {
            m_paletteStack->setCurrentWidget(m_latexPalette);
            // The stacks move the focus only when it was on the page they
            // hide: left in the template library, which every mode shares,
            // it stayed in its search box, and left in the visual palette
            // the palettes' switch gave it to the LaTeX palette's search box.
            // On the first visit the LaTeX editor, not the first control of
            // the page's tool bar.
            QWidget *back = m_pages[std::size_t(mode)].focus;
            // isVisibleTo asks whether the widget would show if the window did, so the saved focus
            // can be restored even while the window itself is still hidden.
            if (back && back->isVisibleTo(this) && back->isEnabled())
                back->setFocus(Qt::OtherFocusReason);
            else if (mode == EquationEditorMode::LaTeXEngine)
                m_latexEnginePage->focusEditor();
            else
                m_latexPage->textEdit()->setFocus(Qt::OtherFocusReason);
        } else {
            m_paletteStack->setCurrentWidget(m_visualPalette);
            // Focus only once the page has been shown.
            QTimer::singleShot(0, this, [this] {
                // Runs from the event loop after this method has returned, and is dropped if the
                // window is destroyed first.
                if (m_visualPage)
                    m_visualPage->focusEditor();
                // Brings the tool bar to the caret's font, size and undo state on entry to the
                // visual mode.
                syncVisualToolBar();
            });
        }
    }
    // Undoes the earlier nullptr call for the page now shown, and gives a page that was just built
    // its proper policy too.
    fitEditorStackToPage(m_editorStack->currentWidget());
}

// A stacked widget asks for the room of its largest page, shown or not: a
// page built for another mode then grew the window. Only the shown page
// counts (none while the mode changes), so the window keeps the size it
// was given.
void EquationEditorWindow::fitEditorStackToPage(QWidget *current)
{
    for (int i = 0; i < m_editorStack->count(); ++i) {
        QWidget *page = m_editorStack->widget(i);
        // Ignored makes the layout disregard the page's height hint; the width policy stays
        // Expanding for shown and hidden pages alike. With nullptr no page matches, so none asks
        // for height.
        page->setSizePolicy(QSizePolicy::Expanding, page == current ? QSizePolicy::Expanding : QSizePolicy::Ignored);
    }
    // A hidden page's new policy reaches no layout by itself.
    m_editorStack->layout()->invalidate();
    // Tells the enclosing layout to ask the stack for its size again.
    m_editorStack->updateGeometry();
}

// The three ensure methods share one pattern: return if built, set the flag, create the page, add
// it to the stack and register it. The flag is set before the work, so a call arriving during
// construction returns instead of building a second page.
void EquationEditorWindow::ensureLatexInstantPage()
{
    if (m_latexPageBuilt)
        return;
    m_latexPageBuilt = true;
    m_latexPage = new EditAndPreviewPanel(m_editorStack);
    m_editorStack->addWidget(m_latexPage);
    // The same object is passed twice because it is both a widget and an EquationPage; the
    // compiler converts the pointer to each base, so the two stored values need not be the same
    // address.
    keepPage(EquationEditorMode::LaTeX, m_latexPage, m_latexPage);
}

void EquationEditorWindow::ensureLatexEnginePage()
{
    if (m_latexEnginePageBuilt)
        return;
    m_latexEnginePageBuilt = true;
    // Stays null until this line has run, which is why onUiLanguageChanged tests it.
    m_latexEnginePage = new LaTeXEnginePanel(m_editorStack);
    m_editorStack->addWidget(m_latexEnginePage);
    keepPage(EquationEditorMode::LaTeXEngine, m_latexEnginePage, m_latexEnginePage);
}

// Builds three parts in three places: the palette in the palette stack, the tool bar in its host
// and the editor in the editor stack.
void EquationEditorWindow::ensureVisualPage()
{
    if (m_visualPageBuilt)
        return;
    m_visualPageBuilt = true;
    m_visualPalette = new VisualTemplateContainerPanel(m_paletteStack);
    m_paletteStack->addWidget(m_visualPalette);
    m_visualToolBar = new VisualEquationToolBar(m_visualToolBarHost);
    m_visualToolBarHost->layout()->addWidget(m_visualToolBar);
    m_visualPage = new VisualEquationEditorPanel(m_editorStack);
    m_editorStack->addWidget(m_visualPage);
    keepPage(EquationEditorMode::Visual, m_visualPage, m_visualPage);
    // Has to come last, because it connects the palette, the tool bar and the editor that were
    // just created.
    wireVisualPage();
}

void EquationEditorWindow::keepPage(EquationEditorMode mode, QWidget *widget, EquationPage *page)
{
    m_pages[std::size_t(mode)] = {widget, page};
}

// Only looks the page up and never builds it: a mode that has not been visited, or an index past
// the table, gives null. Use ensurePage where the page must exist.
EquationPage *EquationEditorWindow::page(EquationEditorMode mode) const
{
    const auto index = std::size_t(mode);
    return index < m_pages.size() ? m_pages[index].page : nullptr;
}

// The one place that knows which page serves which mode.
EquationPage *EquationEditorWindow::ensurePage(EquationEditorMode mode)
{
    // A value outside the enumeration builds nothing and is left to the range check in page().
    switch (mode) {
    case EquationEditorMode::LaTeX: ensureLatexInstantPage(); break;
    case EquationEditorMode::LaTeXEngine: ensureLatexEnginePage(); break;
    case EquationEditorMode::Visual: ensureVisualPage(); break;
    }
    return page(mode);
}

// Called once, when the visual page is built; a second call would double the connections, and one
// undo click would then undo twice. Handlers whose effect shows elsewhere in the bar, such as size
// changes and undo, end with syncVisualToolBar; the others only pass the value on to the editor.
void EquationEditorWindow::wireVisualPage()
{
    connect(m_visualPalette, &VisualTemplateContainerPanel::visualActionTriggered, this,
            &EquationEditorWindow::onVisualActionTriggered);
    connect(m_visualPage, &VisualEquationEditorPanel::cursorSelectionChanged, this,
            &EquationEditorWindow::syncVisualToolBar);

    VisualEquationToolBar *bar = m_visualToolBar;
    connect(bar, &VisualEquationToolBar::equationFontSizeChanged, this, [this](float size) {
        if (!m_visualPage)
            return;
        m_visualPage->setEquationFontSize(double(size));
        // Shows the size the editor really holds after the change.
        syncVisualToolBar();
    });
    connect(bar, &VisualEquationToolBar::foregroundColorChanged, this, [this](const QColor &color) {
        if (m_visualPage)
            m_visualPage->setForegroundColor(color);
    });
    connect(bar, &VisualEquationToolBar::fontFamilyChanged, this, [this](const QString &family) {
        if (!m_visualToolBar || !m_visualPage)
            return;
        // Availability goes first because setting it can uncheck a style button, and applyFont
        // then reads those buttons. With bold checked and a family that has no bold, the bold
        // button is cleared and the font is applied without it.
        const FontStyleAvailability offered = m_visualPage->fontStyleAvailability(family);
        m_visualToolBar->setFontStyleAvailability(offered.bold, offered.italic, offered.boldItalic);
        m_visualPage->applyFont(family, m_visualToolBar->isBoldChecked(), m_visualToolBar->isItalicChecked());
    });
    connect(bar, &VisualEquationToolBar::fontStyleChanged, this, [this](bool bold, bool italic) {
        // The family comes from the tool bar and the styles from the signal, so the editor gets a
        // complete font each time.
        if (m_visualPage && m_visualToolBar)
            m_visualPage->applyFont(m_visualToolBar->currentFontFamily(), bold, italic);
    });
    connect(bar, &VisualEquationToolBar::mathFontChanged, this, [this](const QString &name) {
        if (m_visualPage)
            m_visualPage->setMathFont(name);
    });
    connect(bar, &VisualEquationToolBar::equationLayoutModeChanged, this, [this](VisualEquationLayoutMode mode) {
        if (m_visualPage)
            m_visualPage->setLayoutMode(mode);
    });
    connect(bar, &VisualEquationToolBar::textRenderSchemaChanged, this,
            [this](VisualEquationTextRenderSchema schema) {
                if (m_visualPage)
                    m_visualPage->setTextRenderSchema(schema);
            });
    connect(bar, &VisualEquationToolBar::typeSizeActionRequested, this,
            [this](VisualEquationTypeSizeAction action, double customPointSize) {
                if (!m_visualPage)
                    return;
                // Both values are handed on unexamined; which actions use the custom point size is
                // up to the editor.
                m_visualPage->applyTypeSizeAction(action, customPointSize);
                syncVisualToolBar();
            });
    connect(bar, &VisualEquationToolBar::typeSizeDefineRequested, this, &EquationEditorWindow::defineVisualTypeSizes);
    connect(bar, &VisualEquationToolBar::copyFormulaRequested, this, [this] {
        // The format is read now: the format box's own signal is not followed.
        if (m_visualPage && m_visualToolBar)
            VisualEquationFormulaCopy::copyToClipboard(m_visualPage, m_visualToolBar->outputFormat(), this);
    });
    connect(bar, &VisualEquationToolBar::symbolsLookupRequested, this, &EquationEditorWindow::showSymbolLookup);
    connect(bar, &VisualEquationToolBar::zoomScaleChanged, this, [this](float scale) {
        if (m_visualPage)
            m_visualPage->setZoomScale(double(scale));
    });
    connect(bar, &VisualEquationToolBar::undoRequested, this, [this] {
        if (!m_visualPage)
            return;
        m_visualPage->undo();
        // Undo can change the font and size at the caret as well as whether another undo is
        // possible.
        syncVisualToolBar();
    });
}

// Lets the user edit the type sizes in a modal dialog and applies them only if it was accepted.
void EquationEditorWindow::defineVisualTypeSizes()
{
    if (!m_visualPage)
        return;
    // exec() runs its own event loop, in which the window and its child dialog can be destroyed.
    // The QPointer turns null then, where a plain pointer would dangle.
    QPointer<VisualEditorTypeSizeDefinitionDialog> dialog = new VisualEditorTypeSizeDefinitionDialog(this);
    dialog->setDefinitions(m_visualPage->typeSizeDefinitions());
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // A dialog that is gone may mean the window went with it, so this returns without touching a
    // member.
    if (!dialog)
        return;
    // Copied out before the dialog is deleted on the next line.
    const QStringList definitions = dialog->definitions();
    delete dialog;
    if (!accepted || !m_visualPage)
        return;
    m_visualPage->setTypeSizeDefinitions(definitions);
    // Sizes are kept relative to Full: setting the size again applies the new definitions.
    const double size = m_visualPage->equationFontSizeOrZero();
    // Zero means there is no size to set again, so only the definitions change.
    if (size > 0)
        m_visualPage->setEquationFontSize(size);
    syncVisualToolBar();
}

// The dialog is created at the first request and reused. The connection is made in the same
// branch, so a chosen symbol is inserted once however often the dialog has been opened.
void EquationEditorWindow::showSymbolLookup()
{
    if (!m_visualToolBar)
        return;
    if (!m_symbolLookup) {
        m_symbolLookup = new UnicodeSymbolLookupDialog(this);
        connect(m_symbolLookup, &UnicodeSymbolLookupDialog::symbolSelected, this, [this](const QString &text) {
            if (!m_visualPage)
                return;
            m_visualPage->insertText(text);
            // Gives the keyboard back to the editor so that typing can go on after the symbol.
            m_visualPage->focusEditor();
        });
    }
    // Done on each call, so the dialog is placed by the button's current position.
    m_symbolLookup->showBelow(m_visualToolBar->symbolsButton());
}

// Brings the visual tool bar's controls in line with the visual editor. The
// tool bar's setters emit nothing, so this never feeds back into the editor.
void EquationEditorWindow::syncVisualToolBar()
{
    // Callers such as loadOfficeEquation and onUiLanguageChanged run in any mode, so the visual
    // parts may not have been built yet.
    if (!m_visualToolBar || !m_visualPage)
        return;
    // Mid-composition the caret state is provisional.
    if (m_visualPage->isComposingInput())
        return;
    VisualEquationToolBar *bar = m_visualToolBar;
    // A style the new caret place lacks unchecks its button, whose handler
    // would ask the editor to drop that style: only the user's actions may.
    const QSignalBlocker quiet(bar);
    bar->showSizeInfo(m_visualPage->currentSizeInfo());
    const VisualEquationFontInfo font = m_visualPage->selectionFontInfo();
    if (font.valid) {
        // Availability is asked for the font at the selection, not for the family the bar still
        // shows from before.
        const FontStyleAvailability offered = m_visualPage->fontStyleAvailability(font.family);
        bar->setCurrentFontFamily(font.family, font.bold, font.italic, offered.bold, offered.italic,
                                  offered.boldItalic);
    } else {
        // Without one valid font, the styles offered are those of the family still in the box. It
        // has to be read before resetFontFamily clears that choice.
        const FontStyleAvailability offered = m_visualPage->fontStyleAvailability(bar->currentFontFamily());
        bar->setFontStyleAvailability(offered.bold, offered.italic, offered.boldItalic);
        bar->resetFontFamily();
    }
    bar->setEquationFontSize(float(m_visualPage->equationFontSize()));
    bar->setMathFont(m_visualPage->mathFontName());
    bar->setLayoutMode(m_visualPage->isDisplayLayout());
    bar->setTextRenderSchema(m_visualPage->rendersTextAsPath());
    bar->setZoomScale(float(m_visualPage->zoomScale()));
    bar->setForegroundColorButton(m_visualPage->foregroundColor());
    // This is what enables or disables the undo button; no other line of this class does it.
    bar->setUndoEnabled(m_visualPage->canUndo());
}

// Brings up the LaTeX page first, whatever the current mode, and then replaces its whole text.
void EquationEditorWindow::loadLatexEquation(const QString &latex)
{
    setEditorMode(EquationEditorMode::LaTeX);
    ensureLatexInstantPage();
    m_latexPage->textEdit()->setPlainText(latex);
}

// Opens a record in the kind of editor that its version number names, and the window stays in that
// mode afterwards. A record without a version is taken as LaTeX, and so is one whose editor is
// neither Visual nor LaTeXEngine.
void EquationEditorWindow::loadOfficeEquation(const OvexIM::Node::Equation &equation)
{
    const OfficeRecord::Editor editor = equation.has_version() ? OfficeRecord::editorOfVersion(equation.version())
                                                               : OfficeRecord::Editor::LaTeX;
    const EquationEditorMode mode = editor == OfficeRecord::Editor::Visual        ? EquationEditorMode::Visual
                                    : editor == OfficeRecord::Editor::LaTeXEngine ? EquationEditorMode::LaTeXEngine
                                                                                  : EquationEditorMode::LaTeX;
    // Switching first means the page is on screen before the record is loaded into it.
    setEditorMode(mode);
    if (EquationPage *page = ensurePage(mode))
        page->loadOfficeEquation(equation);
    // The visual tool bar follows a loaded visual record; its setters emit
    // nothing, so after another page's record it keeps what it shows.
    syncVisualToolBar();
}

// Every window hears the recognition controllers; a result goes only to the
// window that last opened the results, or to each when none did.
bool EquationEditorWindow::takesRecognitionResults() const
{
    const QWidget *target = ocrResultListTargetWindow();
    // With two windows open and the second as target, the first returns false and drops the
    // result.
    return !target || target == this;
}

// Text lands in math in the LaTeX modes: \text keeps its spaces there.
void EquationEditorWindow::insertRecognisedText(const QString &text)
{
    if (!takesRecognitionResults())
        return;
    // Both LaTeX modes share this path: the text is converted to LaTeX first and then inserted
    // like any other source.
    if (m_mode != EquationEditorMode::Visual) {
        insertLatex(recognisedTextAsLatex(text));
        return;
    }
    ensureVisualPage();
    // Every recognised line ends in a line feed, the last one too: in the
    // visual editor that one made an empty line after the text.
    QString lines = text;
    // Strips only the end, in any mix of line feeds and carriage returns: "a\nb\r\n" becomes
    // "a\nb", and the break between the lines stays.
    while (lines.endsWith(QLatin1Char('\n')) || lines.endsWith(QLatin1Char('\r')))
        lines.chop(1);
    m_visualPage->insertText(lines);
    m_visualPage->focusEditor();
}

// For LaTeX from the palette and for converted text. A page that does not accept LaTeX drops it
// silently, unlike insertRecognisedLatex, which tells the user.
void EquationEditorWindow::insertLatex(const QString &latex)
{
    EquationPage *page = ensurePage(m_mode);
    if (page && page->acceptsLatex())
        page->insertLatex(latex);
}

// The visual editor takes no LaTeX source: a recognised formula says so
// there rather than vanish without a word. It is a refusal, so it carries
// the warning badge, not the check mark of a success.
void EquationEditorWindow::insertRecognisedLatex(const QString &latex)
{
    if (!takesRecognitionResults())
        return;
    EquationPage *page = ensurePage(m_mode);
    if (page && page->acceptsLatex()) {
        // Recognised source is prepared for insertion first, a step that insertLatex leaves out.
        page->insertLatex(recognisedLatexForInsertion(latex));
        return;
    }
    // An empty result in the visual mode gives no warning, as there was nothing to insert.
    if (!latex.isEmpty())
        showWarningAlert(this, tr("Insert"),
                         tr("The visual editor cannot take LaTeX. Switch to the LaTeX mode to insert it."));
}

// Hands over both the stored data and the LaTeX form, so no check of the mode or of acceptsLatex
// is needed here.
void EquationEditorWindow::insertTemplate(const EquationTemplateEntry &entry)
{
    if (EquationPage *page = ensurePage(m_mode))
        page->insertTemplate(entry.data, entry.latex);
}

void EquationEditorWindow::refreshTemplatePanel()
{
    // The store is shared: the other windows' panels must not keep what changed.
    if (m_templatePanel)
        EquationTemplatePanel::reloadEveryPanel();
}

void EquationEditorWindow::onAddTemplateRequested()
{
    if (!m_templatePanel)
        return;
    // Makes sure the current mode's page exists. The other page pointers passed below may still be
    // null.
    ensurePage(m_mode);
    EquationTemplateAdd::beginAddTemplate(m_mode, m_latexPage, m_latexEnginePage, m_visualPage,
                                          m_templatePanel->selectedGroupId(), this,
                                          [this] { refreshTemplatePanel(); });
}

// Works on the stored entry alone, so unlike adding a template it needs no page.
void EquationEditorWindow::onModifyTemplateRequested(const EquationTemplateEntry &entry)
{
    if (!m_templatePanel)
        return;
    EquationTemplateAdd::beginModifyTemplate(entry, m_templatePanel->selectedGroupId(), this,
                                             [this] { refreshTemplatePanel(); });
}

void EquationEditorWindow::onDeleteTemplateRequested(const EquationTemplateEntry &entry)
{
    // The panels are reloaded only if the deletion reports success.
    if (EquationTemplateAdd::deleteTemplate(entry))
        refreshTemplatePanel();
}

void EquationEditorWindow::onAddGroupRequested()
{
    if (!m_templatePanel)
        return;
    EquationTemplateAdd::beginAddGroup(m_mode, this, [this](qint64 groupId) {
        if (groupId > 0)
            m_templatePanel->selectGroup(groupId);
        refreshTemplatePanel();
    });
}

// The group's id and present name are passed on, and the panels reload through the callback, not
// when this method returns.
void EquationEditorWindow::onModifyGroupRequested(const EquationTemplateGroupInfo &group)
{
    if (!m_templatePanel)
        return;
    EquationTemplateAdd::beginModifyGroup(group.id, group.name, m_mode, this, [this] { refreshTemplatePanel(); });
}

void EquationEditorWindow::onDeleteGroupRequested(const EquationTemplateGroupInfo &group)
{
    // The panel check comes first, so without a panel nothing is deleted.
    if (m_templatePanel && EquationTemplateAdd::deleteGroup(group.id))
        refreshTemplatePanel();
}

// Actions that arrive while another mode is active are ignored, so a hidden visual equation is not
// changed.
void EquationEditorWindow::onVisualActionTriggered(int action)
{
    if (m_mode == EquationEditorMode::Visual && m_visualPage)
        m_visualPage->performVisualAction(action);
}

// Resets the database connection before anything reads it again: reloadGroups further down must
// already get the groups of the new language. Parts made on demand are retranslated only if they
// exist.
void EquationEditorWindow::onUiLanguageChanged()
{
    // The template database follows the interface language.
    EquationTemplateStore::instance().resetConnection();
    retranslateTitle();
    m_modeSwitchBar->retranslate();
    m_editorToolBar->retranslate();
    AppLocale::broadcastLanguageChange(this);
    if (m_templatePanel)
        m_templatePanel->reloadGroups();
    if (m_visualToolBar)
        m_visualToolBar->retranslateUi();
    if (m_latexEnginePage)
        m_latexEnginePage->retranslate();
    // Comes after retranslateUi, so the controls show the editor's state again whatever the new
    // texts did to them.
    syncVisualToolBar();
}

// Called by the constructor and at each language change; the label must exist by then.
void EquationEditorWindow::retranslateTitle()
{
    setWindowTitle(tr("Tarvequillo"));
    m_titleLabel->setText(tr("Tarvequillo"));
}

// With no current page there is nothing to export, so the answer is false.
bool EquationEditorWindow::hasExportableResult() const
{
    const EquationPage *page = currentPage();
    return page && page->hasExportableResult();
}

// A missing page counts as empty, so callers need no separate check for it.
bool EquationEditorWindow::isEditorEmpty() const
{
    const EquationPage *page = currentPage();
    return !page || page->isEmpty();
}
