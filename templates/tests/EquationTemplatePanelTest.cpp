/*
 * Drives an EquationTemplatePanel with clicks, search text and context menus, and checks the rows,
 * placeholders and signals that result. The fixture gives each test a fresh sandboxed store and a
 * shown panel in LaTeX mode. Its helpers read the panel's list layout and tell template rows from
 * a placeholder by object name. The store is one shared instance, so a change made directly in it
 * reaches a panel's rows only when that panel is rebuilt, by a reload or a group switch.
 */
#include "TemplateTestSupport.h"

#include "ui/TarvequilloSearchField.h"
#include "templates/EquationTemplatePanel.h"
#include "templates/TemplateGroupCollectionView.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class EquationTemplatePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store must hold the fresh seed before the panel is built on it. A fatal failure here
        // makes GoogleTest skip the test body.
        ASSERT_TRUE(sandbox.restartStore());
        panel = std::make_unique<EquationTemplatePanel>();
        // A fixed width and a shown panel give the strip a real layout, which the tests on button
        // positions rely on.
        panel->resize(228, 700);
        panel->show();
        panel->setEditorMode(EquationEditorMode::LaTeX);
    }

    QStringList rowNames() const { return rowNames(*panel); }

    // Takes the panel as an argument so that a test can also read a second one. Layout items
    // without a widget, such as spacers, and the placeholder are passed over.
    static QStringList rowNames(const EquationTemplatePanel &shown)
    {
        QStringList names;
        for (int i = 0; i < shown.listLayout()->count(); ++i) {
            QWidget *row = shown.listLayout()->itemAt(i)->widget();
            if (row && row->objectName() == QLatin1String("templateListRow"))
                names << row->findChild<QLabel *>(QStringLiteral("templateRowName"))->text();
        }
        return names;
    }

    // Returns a null string when the list shows no placeholder. The cast relies on that object
    // name being given to a QLabel.
    QString placeholder() const
    {
        for (int i = 0; i < panel->listLayout()->count(); ++i) {
            QWidget *w = panel->listLayout()->itemAt(i)->widget();
            if (w && w->objectName() == QLatin1String("templateListPlaceholder"))
                return static_cast<QLabel *>(w)->text();
        }
        return {};
    }

    // The index counts layout items, not templates, so row(0) is the first template only while no
    // placeholder stands there.
    QWidget *row(int index) const { return panel->listLayout()->itemAt(index)->widget(); }

    // Sends a context-menu event and returns the texts of the menu it opens.
    static QStringList menuTexts(QWidget *target, QPoint at, const QString &choose = {})
    {
        QStringList texts;
        // The timer must run before the event is sent: sendEvent() is expected to return only once
        // the menu is closed, and the poll fires inside the menu's own event loop to read and
        // close it. If no menu opens, the list comes back empty.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before an action is triggered, so that an event loop started by its handler
            // cannot enter this callback again.
            poll.stop();
            for (QAction *action : menu->actions()) {
                texts << action->text();
                if (action->text() == choose)
                    action->trigger();
            }
            // trigger() alone does not close the menu; without this the call that opened it would
            // keep waiting.
            menu->close();
        });
        poll.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        return texts;
    }

    TemplateSandbox sandbox;
    std::unique_ptr<EquationTemplatePanel> panel;
};

// Encodes a white image in memory. The height is a plain 20, as the tests compare widths only.
QByteArray pngOfWidth(int width)
{
    QImage image(width, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The seed gives LaTeX mode the groups 1 to 4, so the button at position 3 stands for group 4.
TEST_F(EquationTemplatePanelTest, ShowsTheSeededGroupsWithTheFirstSelected)
{
    const QList<QPushButton *> &buttons = panel->groupView()->buttons();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons.first()->text(), QStringLiteral("Elementary School"));
    EXPECT_EQ(panel->selectedGroupId(), 1);
    EXPECT_EQ(panel->groupView()->currentGroupId(), QStringLiteral("1"));
    EXPECT_EQ(buttons.first()->styleSheet(), TemplateGroupCollectionView::groupButtonStyleSheet(true));
    EXPECT_EQ(rowNames().size(), 22);
    EXPECT_FALSE(row(0)->findChild<QLabel *>(QStringLiteral("templateRowImage"))->pixmap().isNull());

    QSignalSpy inserted(panel.get(), &EquationTemplatePanel::templateInsertRequested);
    buttons.at(3)->click();
    EXPECT_EQ(panel->selectedGroupId(), 4);
    EXPECT_EQ(rowNames().size(), 10);
    QTest::mouseClick(row(0), Qt::LeftButton);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_FALSE(inserted.first().first().value<EquationTemplateEntry>().latex.isEmpty());
    // The count staying at 1 shows that a right click does not insert.
    QTest::mouseClick(row(0), Qt::RightButton);
    EXPECT_EQ(inserted.size(), 1);
}

TEST_F(EquationTemplatePanelTest, SearchIgnoresCaseAndBlanksAndLastsUntilTheModeChanges)
{
    // The outer blanks and the capitals must not count: "frac" is what has to be found in
    // "Fraction addition".
    panel->searchField()->setText(QStringLiteral("  FRAC "));
    EXPECT_TRUE(rowNames().contains(QStringLiteral("Fraction addition")));
    for (const QString &name : rowNames())
        EXPECT_TRUE(name.contains(QStringLiteral("fraction"), Qt::CaseInsensitive)) << qPrintable(name);

    panel->groupView()->buttons().at(3)->click(); // no fraction among them
    // The field keeps the raw text, blanks included, and the filter goes on working on the newly
    // chosen group, which therefore shows no rows.
    EXPECT_EQ(panel->searchField()->text(), QStringLiteral("  FRAC "));
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_EQ(placeholder(), QStringLiteral("No matching templates"));

    // A mode change empties the field and selects the first group of the new mode. The engine
    // groups follow the four LaTeX ones, hence id 5 and a full, unfiltered list of 22.
    panel->setEditorMode(EquationEditorMode::LaTeXEngine);
    EXPECT_TRUE(panel->searchField()->text().isEmpty());
    EXPECT_EQ(panel->selectedGroupId(), 5);
    EXPECT_EQ(rowNames().size(), 22);
}

// Two texts are told apart: "No formula templates" when no group is selected, and "No matching
// templates" when the selected group has no row to show.
TEST_F(EquationTemplatePanelTest, EmptyModesGroupsAndSelectionsSayWhy)
{
    panel->setEditorMode(EquationEditorMode::Visual);
    EXPECT_TRUE(panel->groupView()->buttons().isEmpty());
    EXPECT_EQ(placeholder(), QStringLiteral("No formula templates"));
    EXPECT_EQ(menuTexts(panel->groupView(), {20, 20}), QStringList{QStringLiteral("Add Group")});

    const qint64 empty = EquationTemplateStore::instance().addGroup(QStringLiteral("Empty"), EquationEditorMode::Visual);
    // Selected before the strip has a button for it; the reload that adds the button must keep the
    // selection.
    panel->selectGroup(empty);
    panel->reloadGroups();
    EXPECT_EQ(panel->selectedGroupId(), empty);
    EXPECT_EQ(placeholder(), QStringLiteral("No matching templates"));

    // Id 0 stands for no selection, which the strip reports as an empty id.
    panel->selectGroup(0);
    EXPECT_EQ(placeholder(), QStringLiteral("No formula templates"));
    EXPECT_TRUE(panel->groupView()->currentGroupId().isEmpty());

    // The selected group deleted: the first one left takes over, then none.
    panel->setEditorMode(EquationEditorMode::LaTeX);
    // Position 2 is group 3, the one deleted next, so the reload finds its selection gone and
    // falls back to group 1.
    panel->groupView()->buttons().at(2)->click();
    ASSERT_TRUE(EquationTemplateStore::instance().deleteGroup(3));
    panel->reloadGroups();
    EXPECT_EQ(panel->selectedGroupId(), 1);
    for (qint64 id : {1, 2, 4})
        ASSERT_TRUE(EquationTemplateStore::instance().deleteGroup(id));
    panel->reloadGroups();
    EXPECT_EQ(panel->selectedGroupId(), 0);
    EXPECT_EQ(placeholder(), QStringLiteral("No formula templates"));
}

// Two windows, two panels on one store: what one deletes the other must not
// keep offering.
TEST_F(EquationTemplatePanelTest, ATemplateDeletedElsewhereLeavesEveryPanel)
{
    EquationTemplatePanel other;
    other.setEditorMode(EquationEditorMode::LaTeX);
    // Group 1 is the one both panels show, being the first of the mode.
    const QList<EquationTemplateEntry> entries = EquationTemplateStore::instance().templates(1);
    ASSERT_FALSE(entries.isEmpty());
    const QString gone = entries.first().name;
    // Without this check, the row's absence at the end would prove nothing.
    ASSERT_TRUE(rowNames(other).contains(gone));
    ASSERT_TRUE(EquationTemplateStore::instance().deleteTemplate(entries.first().id));

    // Any rebuild reads the store: a group switch and back.
    panel->groupView()->buttons().at(1)->click();
    panel->groupView()->buttons().at(0)->click();
    EXPECT_FALSE(rowNames().contains(gone));
    EXPECT_EQ(rowNames().size(), entries.size() - 1);

    // The writer's reload reaches the panel that did nothing.
    ASSERT_TRUE(rowNames(other).contains(gone));
    EquationTemplatePanel::reloadEveryPanel();
    EXPECT_FALSE(rowNames(other).contains(gone));
    EXPECT_EQ(rowNames(other).size(), entries.size() - 1);
}

// The texts of the menu depend on the point it is opened at. Nothing in this test answers the
// three request signals, so the buttons stay where they are from one menu to the next.
TEST_F(EquationTemplatePanelTest, GroupStripMenusOfferGroupActionsOnlyOnAButton)
{
    QSignalSpy modify(panel.get(), &EquationTemplatePanel::modifyGroupRequested);
    QSignalSpy remove(panel.get(), &EquationTemplatePanel::deleteGroupRequested);
    QSignalSpy add(panel.get(), &EquationTemplatePanel::addGroupRequested);
    QPushButton *second = panel->groupView()->buttons().at(1);
    QWidget *view = panel->groupView();
    QPushButton *first = panel->groupView()->buttons().at(0);
    // Until the layout has run, the buttons share one position and their geometry is of no use.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->pos() != first->pos(); })); // laid out
    QWidget *content = second->parentWidget();
    // The buttons' geometry is relative to their parent, but the event goes to the view, so the
    // point has to be mapped.
    const QPoint onButton = content->mapTo(view, second->geometry().center());
    // Right of the first button on its row: between buttons, on none.
    const QPoint gap = content->mapTo(view, QPoint(content->width() - 3, first->geometry().center().y()));
    // Button widths depend on the font, so the gap is checked against each button before it is
    // used.
    for (QPushButton *button : panel->groupView()->buttons())
        ASSERT_FALSE(button->geometry().contains(content->mapFrom(view, gap)));

    EXPECT_EQ(menuTexts(view, gap, QStringLiteral("Add Group")), QStringList{QStringLiteral("Add Group")});
    EXPECT_EQ(add.size(), 1);
    EXPECT_EQ(menuTexts(view, onButton, QStringLiteral("Modify")),
              (QStringList{QStringLiteral("Add Group"), QStringLiteral("Modify"), QStringLiteral("Delete")}));
    ASSERT_EQ(modify.size(), 1);
    EXPECT_EQ(modify.first().first().value<EquationTemplateGroupInfo>().name, QStringLiteral("Junior High School"));
    menuTexts(view, onButton, QStringLiteral("Delete"));
    ASSERT_EQ(remove.size(), 1);
    // Id 2 is the second button's group: the signal carries the group under the pointer, not the
    // selected one, which is still group 1.
    EXPECT_EQ(remove.first().first().value<EquationTemplateGroupInfo>().id, 2);
}

// A name wider than the strip pushed its row past the strip's right edge,
// cutting it and the names beside it off.
TEST_F(EquationTemplatePanelTest, AGroupNameTooLongForTheStripEndsInAnEllipsisWithTheWholeNameInItsTip)
{
    const QString longName = QStringLiteral("Formulas from my university lecture notes on analysis");
    ASSERT_GT(EquationTemplateStore::instance().addGroup(longName, EquationEditorMode::LaTeX), 0);
    panel->reloadGroups();
    const QList<QPushButton *> &buttons = panel->groupView()->buttons();
    // The four seeded groups and the long one.
    ASSERT_EQ(buttons.size(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttons.at(1)->pos() != buttons.at(0)->pos(); })); // laid out
    auto *scroll = panel->groupView()->findChild<QScrollArea *>();
    for (QPushButton *button : buttons) {
        // Measured in the viewport, so a button that could be reached only by scrolling fails as
        // well.
        const QRect shown(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << qPrintable(button->text());
        // Only the shortened name has a tip; the others must have none. The std::string form makes
        // a failure print readable text.
        EXPECT_EQ(button->toolTip().toStdString(), (button == buttons.last() ? longName : QString()).toStdString());
    }
    EXPECT_EQ(buttons.first()->text(), QStringLiteral("Elementary School"));
    EXPECT_TRUE(buttons.last()->text().endsWith(QChar(0x2026))) << qPrintable(buttons.last()->text());
    // Without its last character, the ellipsis, the text must be an unchanged beginning of the
    // full name.
    EXPECT_TRUE(longName.startsWith(buttons.last()->text().chopped(1)));
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

TEST_F(EquationTemplatePanelTest, RowsShowThumbnailsAtMost204WideOrTheirSummary)
{
    // A 400 px image is reduced to 204, while one of 150 keeps its size. The summary shows only
    // when there are no image bytes at all: bytes that fail to decode give neither image nor
    // summary.
    const struct
    {
        const char *what;
        QByteArray image;
        QString summary;
        int shownWidth; // -1: no image shown
        bool summaryShown;
    } cases[] = {
        {"narrow thumbnail", pngOfWidth(150), QStringLiteral("s"), 150, false},
        {"wide thumbnail", pngOfWidth(400), QStringLiteral("s"), 204, false},
        {"bytes that do not decode", QByteArray("no png"), QStringLiteral("s"), -1, false},
        {"no image", QByteArray(), QStringLiteral("a/b"), -1, true},
    };
    for (const auto &c : cases) {
        EquationTemplateEntry entry{1, QStringLiteral("name"), QStringLiteral("x"), c.summary, c.image, QByteArray("d")};
        // The row is created without being put in the panel's list, so the test owns and deletes
        // it.
        std::unique_ptr<QWidget> row(panel->createTemplateRow(entry));
        auto *image = row->findChild<QLabel *>(QStringLiteral("templateRowImage"));
        if (c.shownWidth > 0) {
            ASSERT_TRUE(image) << c.what;
            EXPECT_EQ(image->pixmap().width(), c.shownWidth) << c.what;
            // At a ratio of 1 the pixmap's width in pixels is also its width on screen.
            EXPECT_EQ(image->pixmap().devicePixelRatio(), 1.0) << c.what;
        } else if (image) {
            // isVisible() would be false for any child here, as the row itself is not shown;
            // isHidden() tells whether the label was hidden explicitly.
            EXPECT_TRUE(image->isHidden()) << c.what;
        }
        EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("templateRowSummary")) != nullptr, c.summaryShown) << c.what;
    }
}

TEST_F(EquationTemplatePanelTest, RowClicksAndMenusBecomeSignals)
{
    QSignalSpy inserted(panel.get(), &EquationTemplatePanel::templateInsertRequested);
    QSignalSpy modify(panel.get(), &EquationTemplatePanel::modifyTemplateRequested);
    QSignalSpy remove(panel.get(), &EquationTemplatePanel::deleteTemplateRequested);
    // An entry without LaTeX has nothing to insert, so a click on its row must stay silent.
    std::unique_ptr<QWidget> hollow(panel->createTemplateRow({3, QStringLiteral("hollow"), {}, {}, {}, {}}));
    QTest::mouseClick(hollow.get(), Qt::LeftButton);
    EXPECT_TRUE(inserted.isEmpty());

    std::unique_ptr<QWidget> row(panel->createTemplateRow({4, QStringLiteral("r"), QStringLiteral("x"), {}, {}, {}}));
    row->show();
    EXPECT_EQ(menuTexts(row.get(), {5, 5}, QStringLiteral("Modify")),
              (QStringList{QStringLiteral("Modify"), QStringLiteral("Delete")}));
    menuTexts(row.get(), {5, 5}, QStringLiteral("Delete"));
    // Two menus were opened and one action chosen in each, so each signal comes exactly once.
    ASSERT_EQ(modify.size(), 1);
    ASSERT_EQ(remove.size(), 1);
    EXPECT_EQ(remove.first().first().value<EquationTemplateEntry>().id, 4);
}
