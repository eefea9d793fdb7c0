/*
 * Builds the LaTeX palette: a tool bar with a search field and category tabs above a scrolling
 * list of snippets. A tab click clears the search and a typed text replaces the category; both end
 * in refreshContent, which fills the list and fits its size. The available width decides between
 * normal and compact tabs, and so the height of the strip, which onHorizontalScrollNeeded hands on
 * to the tool bar and announces with preferredHeightChanged. The checked button of the tab group
 * decides the category shown, the tab colours and the Tab stop.
 */
#include "templates/TemplateCategoryTabBar.h"

#include "ui/AssetIcons.h"
#include "ui/AutoHideScrollArea.h"
#include "ui/TarvequilloSearchField.h"
#include "templates/LatexTemplateButton.h"
#include "templates/LatexTemplateSearch.h"
#include "templates/TemplateGroupListView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char *const kBackground = "rgb(237, 240, 250)";
const char *const kToolBarBackground = "rgb(246, 248, 254)";
// The height of a horizontal scroll bar in the widget kit's scroll-bar style.
constexpr int kScrollBarHeight = 11;
constexpr int kMinimumToolBarHeight = 68;
constexpr int kContentHeight = 136;
// The minimum tool bar and the content together: 68 + 136.
constexpr int kDefaultHeight = 204;

// Compact tabs keep 2 px beside their text instead of 4: with a wide
// interface font (DejaVu Sans) the twelve tabs would not fit otherwise.
QString tabStyleSheet(bool checked, bool compact)
{
    // "%2" stands before "%1" in the text, but arg() replaces the lowest number first: the first
    // call sets the colour, the second the padding.
    return QStringLiteral("QToolButton {"
                          "  background: transparent;"
                          "  border: none;"
                          "  padding: 2px %2px;"
                          "  font-size: 12px;"
                          "  color: %1;"
                          "}"
                          "QToolButton:hover { color: #374151; }")
        .arg(QLatin1String(checked ? "#017aff" : "#8e8e93"))
        .arg(compact ? 2 : 4);
}

QString tabLabel(int index)
{
    return QCoreApplication::translate("TemplateCategoryTabBar", templateCategoryTabs[index].label);
}

// A lone "&" would mark a shortcut ("Limit & Log"): it is doubled.
QString shownText(const QString &label)
{
    return QString(label).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The label broken at the space nearest its middle.
QString twoLines(const QString &text)
{
    // "Limit && Log" has 12 characters and spaces at 5 and 8; 5 is nearer to 6, so it becomes
    // "Limit" over "&& Log". On a tie the earlier space stays, and a text without spaces remains
    // one line.
    qsizetype best = -1;
    for (qsizetype i = text.indexOf(QLatin1Char(' ')); i >= 0; i = text.indexOf(QLatin1Char(' '), i + 1)) {
        if (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2))
            best = i;
    }
    return best < 0 ? text : text.left(best) + QLatin1Char('\n') + text.mid(best + 1);
}

// horizontalAdvance does not break lines, so each one is measured by itself.
int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

QFont tabFont(QFont font)
{
    // The same 12 px as in tabStyleSheet: with another size the measured widths would not fit the
    // text drawn.
    font.setPixelSize(12);
    return font;
}

constexpr int kTabWidth = 56;
constexpr int kCompactTabWidth = 52;

// A line of 40 px stays at the minimum, 56 or 52 on compact tabs; one of 50 px gives 60 or 57.
int tabWidth(const QFontMetrics &metrics, const QString &text, bool compact)
{
    // The style elides a line of a tab under its icon unless a few pixels
    // are left beyond the padding (4 px a side, 2 on compact tabs).
    return qMax(compact ? kCompactTabWidth : kTabWidth, widestLine(metrics, text) + (compact ? 7 : 10));
}

} // namespace

TemplateCategoryTabBar::TemplateCategoryTabBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("templateCategoryTabBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A subclass of QWidget does not paint a style sheet's background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setStyleSheet(
        QStringLiteral("QWidget#templateCategoryTabBar { background-color: %1; }").arg(QLatin1String(kBackground)));

    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(6);

    toolBar = new QFrame(this);
    toolBar->setObjectName(QStringLiteral("templateToolBar"));
    toolBar->setAttribute(Qt::WA_StyledBackground);
    toolBar->setStyleSheet(QStringLiteral("QFrame#templateToolBar {"
                                          "  background-color: %1;"
                                          "  border: none;"
                                          "  border-radius: 15px;"
                                          "}")
                               .arg(QLatin1String(kToolBarBackground)));
    auto *toolBarLayout = new QHBoxLayout(toolBar);
    toolBarLayout->setContentsMargins(10, 0, 10, 0);
    toolBarLayout->setSpacing(0);

    searchField = new TarvequilloSearchField(toolBar);
    searchField->setFixedWidth(80);
    connect(searchField, &TarvequilloSearchField::textChanged, this, &TemplateCategoryTabBar::onSearchTextChanged);
    searchField->installEventFilter(this);
    toolBarLayout->addWidget(searchField, 0, Qt::AlignVCenter);

    tabArea = new AutoHideScrollArea(toolBar);
    tabArea->setBackgroundColor(QLatin1String(kToolBarBackground));
    // The strip keeps the size updateTabStripSize gives it, and the area scrolls when that is too
    // wide; a resizable widget would be stretched to the viewport.
    tabArea->setWidgetResizable(false);
    tabArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The areas are no Tab stops; their contents are.
    tabArea->setFocusPolicy(Qt::NoFocus);

    auto *tabStrip = new QWidget(tabArea);
    tabStrip->setAttribute(Qt::WA_StyledBackground);
    tabStrip->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(kToolBarBackground)));
    auto *stripLayout = new QHBoxLayout(tabStrip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);

    tabGroup = new QButtonGroup(this);
    tabGroup->setExclusive(true);
    for (int i = 0; i < kLatexTemplateCategoryCount; ++i) {
        auto *tab = new QToolButton(tabStrip);
        tab->setObjectName(QStringLiteral("templateCategoryTab"));
        applyTabAppearance(tab, assetIconForWidget(QLatin1String(templateCategoryTabs[i].iconName), tabStrip),
                           tabLabel(i));
        tab->setCursor(Qt::PointingHandCursor);
        tab->setCheckable(true);
        tab->installEventFilter(this);
        // The button's id is its index in the tables and in tabButtons, which the rest of the
        // class relies on when it uses checkedId() as an index.
        tabGroup->addButton(tab, i);
        stripLayout->addWidget(tab);
        tabButtons.append(tab);
    }
    // Each tab has its fixed size by now, so the strip can be summed up before the scroll area
    // takes it.
    updateTabStripSize();

    tabArea->setAutoHideEnabled(true);
    tabArea->setWidget(tabStrip);
    connect(tabArea, &AutoHideScrollArea::horizontalScrollNeededChanged, this,
            &TemplateCategoryTabBar::onHorizontalScrollNeeded);
    tabArea->watchContentWidget();
    toolBarLayout->addWidget(tabArea, 1, Qt::AlignVCenter);
    mainLayout->addWidget(toolBar, 0);

    listView = new TemplateGroupListView(this);
    connect(listView, &TemplateGroupListView::templateClicked, this, &TemplateCategoryTabBar::latexInsertRequested);

    contentArea = new AutoHideScrollArea(this);
    contentArea->setBackgroundColor(QLatin1String(kBackground));
    contentArea->setAutoHideEnabled(true);
    contentArea->setWidgetResizable(false);
    contentArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    contentArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    contentArea->setFocusPolicy(Qt::NoFocus);
    contentArea->setWidget(listView);

    auto *host = new QWidget(this);
    host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *hostLayout = new QHBoxLayout(host);
    hostLayout->setContentsMargins(2, 0, 2, 0);
    hostLayout->setSpacing(0);
    hostLayout->addWidget(contentArea, 1);
    mainLayout->addWidget(host, 1);

    connect(tabGroup, &QButtonGroup::idClicked, this, &TemplateCategoryTabBar::onTabClicked);

    // setChecked does not emit idClicked, so onTabClicked does not run here; the styles and the
    // first category are set directly.
    tabButtons.first()->setChecked(true);
    updateTabStyles();
    refreshContent();
    emit preferredHeightChanged(preferredHeight());
}

void TemplateCategoryTabBar::applyTabAppearance(QToolButton *button, const QIcon &icon, const QString &label)
{
    // The style measures the doubled "&" when it elides, so the width is taken
    // from that text too. Compact tabs all take two lines' height.
    const QString text = compactTabs ? twoLines(shownText(label)) : shownText(label);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(icon);
    button->setIconSize(QSize(48, 48));
    button->setText(text);
    const QFont font = tabFont(button->font());
    button->setFont(font);
    const QFontMetrics metrics(font);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The 54 px hold the 48 px icon, the 2 px padding above and below, and 2 px to spare. With a
    // font height of 15 a normal tab is 69 px high and a compact one 84.
    button->setFixedSize(tabWidth(metrics, text, compactTabs), metrics.height() * (compactTabs ? 2 : 1) + 54);
}

// The icon is taken back from the button while the label is translated afresh, so this serves both
// a change of language and a switch to or from compact tabs.
void TemplateCategoryTabBar::applyAllTabAppearances()
{
    const int count = qMin(static_cast<int>(tabButtons.size()), kLatexTemplateCategoryCount);
    for (int i = 0; i < count; ++i)
        applyTabAppearance(tabButtons[i], tabButtons[i]->icon(), tabLabel(i));
}

void TemplateCategoryTabBar::fitTabsToWidth()
{
    if (!tabArea || tabButtons.isEmpty() || !tabArea->widget())
        return;
    const QFontMetrics metrics(tabFont(tabButtons.first()->font()));
    // The tabs are measured in their normal form even while they are compact. The choice then
    // depends on the width alone and cannot flip back and forth with its own result.
    int natural = 0;
    const int count = qMin(static_cast<int>(tabButtons.size()), kLatexTemplateCategoryCount);
    for (int i = 0; i < count; ++i)
        natural += tabWidth(metrics, shownText(tabLabel(i)), false);
    // The tab area's own width may lag behind: it is what the bar leaves
    // beside the search field.
    const QMargins margins = toolBar->layout()->contentsMargins();
    // With the field at 80 px and margins of 10 each, a bar of 800 px leaves 700, enough for
    // twelve tabs of 56 (672). At 760 px only 660 are left, and the tabs turn compact: twelve of
    // 52 take 624.
    const int available = width() - searchField->width() - margins.left() - margins.right();
    const bool compact = natural > available;
    // Most of the work is needed only on a switch, so a resize within the same mode ends here.
    if (compact == compactTabs)
        return;
    compactTabs = compact;
    // compactTabs must be set before this, as label, width and padding all read it. The strip
    // comes after the tabs because it adds up their new sizes.
    applyAllTabAppearances();
    updateTabStyles();
    updateTabStripSize();
    tabArea->watchContentWidget();
    // The strip's height changed: so do the tool bar's and the palette's.
    onHorizontalScrollNeeded(tabArea->widget()->width() > available);
}

void TemplateCategoryTabBar::updateTabStripSize()
{
    // The strip is found through its tabs, so this also works in the constructor, before the
    // scroll area holds it.
    QWidget *strip = tabButtons.isEmpty() ? nullptr : tabButtons.first()->parentWidget();
    if (!strip)
        return;
    int width = 0;
    int height = 0;
    for (QToolButton *tab : std::as_const(tabButtons)) {
        width += tab->width();
        height = qMax(height, tab->height());
    }
    strip->setFixedSize(qMax(width, 1), qMax(height, 1));
}

// The checked tab is blue, and it is the group's one stop for Tab.
void TemplateCategoryTabBar::updateTabStyles()
{
    const int checked = tabGroup->checkedId();
    for (int i = 0; i < tabButtons.size(); ++i) {
        tabButtons[i]->setStyleSheet(tabStyleSheet(i == checked, compactTabs));
        tabButtons[i]->setFocusPolicy(i == checked ? Qt::TabFocus : Qt::NoFocus);
    }
}

void TemplateCategoryTabBar::onHorizontalScrollNeeded(bool needed)
{
    if (!tabArea || !toolBar)
        return;
    const int stripHeight = tabArea->widget() ? tabArea->widget()->height() : 0;
    // A strip of 69 px with a scroll bar makes the area and the tool bar 80 px high; a strip of 60
    // px without one leaves the tool bar at its minimum of 68.
    const int h = stripHeight + (needed ? kScrollBarHeight : 0);
    tabArea->setFixedHeight(h);
    toolBar->setFixedHeight(qMax(h, kMinimumToolBarHeight));
    // Sent after the heights are set, since preferredHeight reads the tool bar's current height.
    emit preferredHeightChanged(preferredHeight());
}

int TemplateCategoryTabBar::preferredHeight() const
{
    return toolBar ? toolBar->height() + kContentHeight : kDefaultHeight;
}

void TemplateCategoryTabBar::refreshContent()
{
    if (!listView)
        return;
    // A search of nothing but spaces counts as none and shows the checked tab's category.
    if (searchText.trimmed().isEmpty())
        listView->showCategory(latexTemplateCategoryAt(tabGroup->checkedId()));
    else
        listView->showItems(searchLatexTemplates(searchText));
    if (contentArea) {
        // The new content starts at its beginning, not at the position the previous one was
        // scrolled to.
        contentArea->horizontalScrollBar()->setValue(0);
        contentArea->verticalScrollBar()->setValue(0);
    }
    fitListView();
    // Once more after the queued layout requests.
    QTimer::singleShot(0, this, &TemplateCategoryTabBar::fitListView);
}

void TemplateCategoryTabBar::fitListView()
{
    if (!listView || !contentArea)
        return;
    const QSize hint = listView->sizeHint();
    // An empty hint leaves the list at its last size.
    if (!hint.isEmpty()) {
        const int v = contentArea->viewport()->height();
        // The width is the hint's, so a long category scrolls sideways. The height fills the
        // viewport: 120 px hinted in a viewport of 130 gives 130. Before the viewport has a
        // height, the hint is used as it is.
        listView->resize(hint.width(), v < 1 ? hint.height() : qMax(v, hint.height()));
    }
    contentArea->watchContentWidget();
}

void TemplateCategoryTabBar::onTabClicked(int id)
{
    if (QAbstractButton *tab = tabGroup->button(id))
        tab->setChecked(true);
    updateTabStyles();
    // The field is cleared with its signals blocked, because textChanged would fill the list a
    // second time through onSearchTextChanged. The stored text therefore has to be emptied here.
    searchText.clear();
    {
        const QSignalBlocker quiet(searchField);
        searchField->clear();
    }
    refreshContent();
    emit currentIndexChanged(id);
}

void TemplateCategoryTabBar::onSearchTextChanged(const QString &text)
{
    // The checked tab is left alone during a search, so its category returns once the field is
    // emptied.
    searchText = text;
    refreshContent();
}

bool TemplateCategoryTabBar::moveTabByKey(int key)
{
    // The step starts from the tab with the keyboard focus; if no tab has it, false leaves the key
    // to its usual handling.
    const int current = tabButtons.indexOf(qobject_cast<QToolButton *>(QApplication::focusWidget()));
    if (current < 0)
        return false;
    const int step = (key == Qt::Key_Left || key == Qt::Key_Up) ? -1 : 1;
    const int next = current + step;
    // At either end the key is used up without wrapping round.
    if (next < 0 || next >= tabButtons.size())
        return true;
    QToolButton *tab = tabButtons[next];
    // click() takes the same way as the mouse, through onTabClicked, so the tab is already the
    // group's Tab stop when it receives the focus.
    tab->click();
    tab->setFocus(Qt::TabFocusReason);
    tabArea->ensureWidgetVisible(tab, 0, 0);
    return true;
}

bool TemplateCategoryTabBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
        // The list's answer decides: on false, the search field still gets the key itself.
        if (watched == searchField && key == Qt::Key_Down)
            return listView->focusFirstButton();
        if (arrow && tabButtons.contains(watched))
            return moveTabByKey(key);
    }
    return QWidget::eventFilter(watched, event);
}

void TemplateCategoryTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The tabs come first, as a switch of mode changes the tool bar's height and with it the room
    // left for the list.
    fitTabsToWidth();
    tabArea->watchContentWidget();
    fitListView();
}

void TemplateCategoryTabBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitTabsToWidth();
    tabArea->watchContentWidget();
    fitListView();
    // Sent on each show, even when the height is the same as before.
    emit preferredHeightChanged(preferredHeight());
}

void TemplateCategoryTabBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // New labels change the tab widths, so the strip is summed up again before fitTabsToWidth
        // checks whether the mode still suits; that call returns early if it does.
        applyAllTabAppearances();
        if (tabArea->widget()) {
            updateTabStripSize();
            fitTabsToWidth();
            tabArea->watchContentWidget();
        }
        updateTabStyles();
    }
    QWidget::changeEvent(event);
}
