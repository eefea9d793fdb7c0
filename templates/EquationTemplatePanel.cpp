/*
 * Shows one editor mode's template groups and the selected group's templates, and turns clicks and
 * menu choices into signals. The groups are held in m_groups and change only in reloadGroups();
 * the templates are read from the store at each rebuildTemplateList(). A changed mode, group or
 * search text ends in that rebuild, which drops the old rows and makes new ones through
 * createTemplateRow(). The constructor leaves the list at its placeholder, so setEditorMode() or
 * reloadGroups() has to run before groups appear. Live panels register in a shared list so that
 * reloadEveryPanel() can refresh them after a write.
 */
#include "templates/EquationTemplatePanel.h"

#include "ui/AutoHideScrollArea.h"
#include "ui/StyleSheets.h"
#include "ui/TarvequilloSearchField.h"
#include "templates/EquationTemplateStore.h"
#include "templates/TemplateAddButton.h"
#include "templates/TemplateGroupCollectionView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include <functional>

namespace {

// Translates in the panel's context, since TemplateListRow has no Q_OBJECT and so no tr() bound to
// a context of its own.
QString panelText(const char *text)
{
    return QCoreApplication::translate("EquationTemplatePanel", text);
}

// The framed area under the search row.
class TemplateListPanel : public QFrame
{
public:
    explicit TemplateListPanel(QWidget *parent)
        : QFrame(parent)
    {
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        applyRoundedMask(this, 8);
    }
};

// One template: its name over its thumbnail (or its summary).
class TemplateListRow : public QFrame
{
public:
    // A stored picture wins over the summary. If there are picture bytes but no thumbnail came of
    // them, the image label is hidden and the row shows the name alone; the summary is used only
    // when there is no picture at all.
    TemplateListRow(const EquationTemplateEntry &entry, const QPixmap &thumbnail)
        : m_image(entry.image)
    {
        setObjectName(QStringLiteral("templateListRow"));
        setAttribute(Qt::WA_StyledBackground, true);
        setAttribute(Qt::WA_Hover, true);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 6, 10, 8);
        layout->setSpacing(6);

        auto *name = new QLabel(entry.name, this);
        name->setObjectName(QStringLiteral("templateRowName"));
        name->setWordWrap(true);
        // Mouse events pass through the label, so a press on it reaches the row's own handlers.
        name->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        layout->addWidget(name);

        if (!entry.image.isEmpty()) {
            m_imageLabel = new QLabel(this);
            m_imageLabel->setObjectName(QStringLiteral("templateRowImage"));
            m_imageLabel->setScaledContents(false);
            m_imageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            m_imageLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            m_imageLabel->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            if (thumbnail.isNull()) {
                m_imageLabel->hide();
            } else {
                m_imageLabel->setPixmap(thumbnail);
                m_imageLabel->setFixedSize(thumbnail.size());
            }
            layout->addWidget(m_imageLabel);
        } else if (!entry.summary.isEmpty()) {
            auto *summary = new QLabel(entry.summary, this);
            summary->setObjectName(QStringLiteral("templateRowSummary"));
            summary->setWordWrap(true);
            summary->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            layout->addWidget(summary);
        }
    }

    std::function<void()> onClicked;
    std::function<void()> onModify;
    std::function<void()> onDelete;

protected:
    // Acts on the press, not the release. The callback may lead to a rebuilt list; the row is
    // still there afterwards because rebuildTemplateList() uses deleteLater().
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            if (onClicked)
                onClicked();
            event->accept();
            return;
        }
        QFrame::mousePressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu menu(this);
        QObject::connect(menu.addAction(panelText("Modify")), &QAction::triggered, &menu, [this] {
            if (onModify)
                onModify();
        });
        QObject::connect(menu.addAction(panelText("Delete")), &QAction::triggered, &menu, [this] {
            if (onDelete)
                onDelete();
        });
        stylePopupMenu(&menu);
        menu.exec(event->globalPos());
    }

private:
    QByteArray m_image;
    QLabel *m_imageLabel = nullptr;
};

// The row's picture: PNG bytes at most 204 pixels wide, at ratio 1.
QPixmap rowThumbnail(const QByteArray &image)
{
    QPixmap pixmap;
    pixmap.loadFromData(image, "PNG");
    // 204 is what the 228 wide column leaves a row: 228 less two layout margins of 10 and two
    // sheet margins of 2. A 408x100 picture becomes 204x50, a 150 wide one keeps its size, and
    // bytes that do not decode stay a null pixmap.
    if (!pixmap.isNull() && pixmap.width() > 204)
        pixmap = pixmap.scaledToWidth(204, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(1);
    return pixmap;
}

} // namespace

namespace {

// Every window has its own panel on the one store.
QList<EquationTemplatePanel *> &livePanels()
{
    // Holds bare pointers: the constructor adds a panel and the destructor must take it out, or
    // reloadEveryPanel() would call into a dead one.
    static QList<EquationTemplatePanel *> panels;
    return panels;
}

} // namespace

EquationTemplatePanel::EquationTemplatePanel(QWidget *parent)
    : QWidget(parent)
{
    livePanels().append(this);
    qRegisterMetaType<EquationTemplateEntry>();
    qRegisterMetaType<EquationTemplateGroupInfo>();
    setFixedWidth(228);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_groupView = new TemplateGroupCollectionView(this);
    layout->addWidget(m_groupView);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(2);
    m_searchField = new TarvequilloSearchField(this);
    m_addButton = new TemplateAddButton(this);
    searchRow->addWidget(m_searchField, 1, Qt::AlignVCenter);
    searchRow->addWidget(m_addButton, 0, Qt::AlignVCenter);
    layout->addLayout(searchRow);

    auto *listPanel = new TemplateListPanel(this);
    listPanel->setObjectName(QStringLiteral("templateListPanel"));
    listPanel->setAttribute(Qt::WA_StyledBackground, true);
    listPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *listPanelLayout = new QVBoxLayout(listPanel);
    listPanelLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new AutoHideScrollArea(listPanel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setBackgroundColor(QStringLiteral("#ffffff"));
    scroll->setAutoHideEnabled(true);
    scroll->setBackgroundFilled(false);
    m_listContent = new QWidget;
    m_listContent->setObjectName(QStringLiteral("templateListContent"));
    m_listContent->setAutoFillBackground(false);
    // The rows' looks live here, parsed once, not in a sheet per row: a group
    // switch builds dozens of rows.
    m_listContent->setStyleSheet(QStringLiteral(
        "QWidget#templateListContent { background: transparent; }"
        "QFrame#templateListRow {  background: rgb(248, 248, 250);  border-radius: 8px;  margin: 2px;}"
        "QFrame#templateListRow:hover { background: rgb(241, 242, 245); }"
        "QLabel#templateRowName { color: #6b7280; font-size: 12px; background: transparent; }"
        "QLabel#templateRowImage { background: transparent; }"
        "QLabel#templateRowSummary { font-size: 14px; color: #111827; background: transparent; }"
        "QLabel#templateListPlaceholder { color: #9ca3af; font-size: 12px; padding: 24px; }"));
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(2);
    // The content widget must have its layout by now: QScrollArea does not show a widget that gets
    // its layout later.
    scroll->setWidget(m_listContent);
    listPanelLayout->addWidget(scroll);
    layout->addWidget(listPanel, 1);

    connect(m_searchField, &QLineEdit::textChanged, this, &EquationTemplatePanel::onSearchTextChanged);
    connect(m_addButton, &QPushButton::clicked, this, &EquationTemplatePanel::addTemplateRequested);
    connect(m_groupView, &TemplateGroupCollectionView::groupSelected, this, &EquationTemplatePanel::onGroupSelected);
    connect(m_groupView, &TemplateGroupCollectionView::addGroupRequested, this,
            &EquationTemplatePanel::addGroupRequested);
    // The strip names a group by its id as text, while the signal carries the whole group. An id
    // that m_groups does not hold is dropped without a signal.
    connect(m_groupView, &TemplateGroupCollectionView::modifyGroupRequested, this, [this](const QString &id) {
        if (const EquationTemplateGroupInfo *group = groupById(id))
            emit modifyGroupRequested(*group);
    });
    connect(m_groupView, &TemplateGroupCollectionView::deleteGroupRequested, this, [this](const QString &id) {
        if (const EquationTemplateGroupInfo *group = groupById(id))
            emit deleteGroupRequested(*group);
    });
    rebuildTemplateList();
}

EquationTemplatePanel::~EquationTemplatePanel()
{
    livePanels().removeOne(this);
}

void EquationTemplatePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The groups take at most a third of the column; the templates keep the rest.
    m_groupView->setHeightLimit(height() / 3);
}

void EquationTemplatePanel::reloadEveryPanel()
{
    // A copy: a reload may lead to a panel going away.
    const QList<EquationTemplatePanel *> panels = livePanels();
    // The copy may hold pointers to panels gone since; contains() compares addresses only, so such
    // a pointer is not followed.
    for (EquationTemplatePanel *panel : panels)
        if (livePanels().contains(panel))
            panel->reloadGroups();
}

// The pointer leads into m_groups and is good only until reloadGroups() replaces that list. The
// text must be just what QString::number() writes: "07" does not find group 7.
const EquationTemplateGroupInfo *EquationTemplatePanel::groupById(const QString &groupId) const
{
    for (const EquationTemplateGroupInfo &group : m_groups)
        if (QString::number(group.id) == groupId)
            return &group;
    return nullptr;
}

void EquationTemplatePanel::setEditorMode(EquationEditorMode mode)
{
    m_editorMode = mode;
    m_selectedGroupId = 0;
    m_searchText.clear();
    {
        // Without the blocker, clear() would run onSearchTextChanged() and rebuild the list before
        // the new mode's groups are loaded. That is why m_searchText is cleared by hand above.
        const QSignalBlocker blocker(m_searchField);
        m_searchField->clear();
    }
    reloadGroups();
}

void EquationTemplatePanel::reloadGroups()
{
    m_thumbnailCache.clear();
    m_groups = EquationTemplateStore::instance().groups(m_editorMode);
    m_groupView->setGroups(m_groups);
    if (!m_groups.isEmpty()) {
        // The selection survives a reload while its group exists. With groups 3 and 7 and 7
        // selected, deleting 7 moves it to 3.
        if (!groupById(QString::number(m_selectedGroupId)))
            m_selectedGroupId = m_groups.first().id;
        m_groupView->setSelectedGroupId(QString::number(m_selectedGroupId));
    } else {
        m_selectedGroupId = 0;
    }
    rebuildTemplateList();
}

// The id is not looked up in m_groups, so a new group should be brought in by reloadGroups()
// before it is selected.
void EquationTemplatePanel::selectGroup(qint64 id)
{
    m_selectedGroupId = id;
    m_groupView->setSelectedGroupId(id < 1 ? QString() : QString::number(id));
    rebuildTemplateList();
}

void EquationTemplatePanel::onGroupSelected(const QString &groupId)
{
    bool ok = false;
    // Text that is no number, an empty string included, gives 0 and so the placeholder.
    const qint64 id = groupId.toLongLong(&ok);
    m_selectedGroupId = ok ? id : 0;
    rebuildTemplateList();
}

void EquationTemplatePanel::onSearchTextChanged(const QString &text)
{
    m_searchText = text.trimmed();
    rebuildTemplateList();
}

void EquationTemplatePanel::addPlaceholder(const char *text)
{
    auto *label = new QLabel(panelText(text), m_listContent);
    label->setObjectName(QStringLiteral("templateListPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    m_listLayout->addWidget(label);
}

void EquationTemplatePanel::rebuildTemplateList()
{
    // Deleted later: a row's own handler may have led here.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop; if not hidden, the old row would show beside the
            // new ones until then. takeAt() hands over the layout item but not the widget, hence
            // the two separate deletions.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (m_selectedGroupId <= 0) {
        addPlaceholder(QT_TRANSLATE_NOOP("EquationTemplatePanel", "No formula templates"));
        m_listLayout->addStretch();
        return;
    }
    int rows = 0;
    // Read afresh each time: another window may have changed the group since.
    const QList<EquationTemplateEntry> entries = EquationTemplateStore::instance().templates(m_selectedGroupId);
    for (const EquationTemplateEntry &entry : entries) {
        // Only the name is searched, for a part of it in either case: "area" keeps "Triangle
        // Area".
        if (!m_searchText.isEmpty() && !entry.name.contains(m_searchText, Qt::CaseInsensitive))
            continue;
        m_listLayout->addWidget(createTemplateRow(entry));
        ++rows;
    }
    // A group without templates gets this text too, even with no search.
    if (rows == 0)
        addPlaceholder(QT_TRANSLATE_NOOP("EquationTemplatePanel", "No matching templates"));
    m_listLayout->addStretch();
}

QWidget *EquationTemplatePanel::createTemplateRow(const EquationTemplateEntry &entry)
{
    QPixmap thumbnail;
    if (!entry.image.isEmpty()) {
        // The bytes are kept beside the pixmap because the id alone does not tell a changed
        // picture: the same id with other bytes is decoded again and replaced. A picture that does
        // not decode is kept as a null pixmap and not tried again until the cache is cleared.
        auto found = m_thumbnailCache.constFind(entry.id);
        if (found == m_thumbnailCache.constEnd() || found->first != entry.image)
            found = m_thumbnailCache.insert(entry.id, {entry.image, rowThumbnail(entry.image)});
        thumbnail = found->second;
    }
    auto *row = new TemplateListRow(entry, thumbnail);
    // The callbacks hold their own copy of the entry, since the list it came from is gone once
    // rebuildTemplateList() returns. A template with neither data nor LaTeX ignores the click.
    row->onClicked = [this, entry] {
        if (!entry.data.isEmpty() || !entry.latex.isEmpty())
            emit templateInsertRequested(entry);
    };
    row->onModify = [this, entry] { emit modifyTemplateRequested(entry); };
    row->onDelete = [this, entry] { emit deleteTemplateRequested(entry); };
    return row;
}
