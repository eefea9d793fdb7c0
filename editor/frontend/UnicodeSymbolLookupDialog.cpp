/*
 * Shows a popup for finding and picking Unicode symbols from a table, either by category or by
 * searching names. Category buttons and edits in the search field all end in rebuildContent, which
 * throws the old widgets away and lays out new sections from the current search text, category and
 * recent picks. With a search text the category and the recent list are ignored; without one, the
 * recent symbols come first and the category's headings follow. A clicked symbol goes through
 * pickSymbol, which updates the recent list in memory and in the settings, emits symbolSelected
 * and rebuilds. The popup is built once and can then be placed and shown repeatedly with
 * showBelow.
 */
#include "editor/frontend/UnicodeSymbolLookupDialog.h"

#include "ui/AutoHideScrollArea.h"
#include "ui/FlowLayout.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds a string list of the symbols themselves, oldest first, in the same order as the recent
// member.
const char recentKey[] = "equationEditor/recentUnicodeCodes";

// The numbers must agree with the table's category values: rebuildContent compares them with the
// index of the clicked button. An index without its own case gets the last label.
QString categoryText(int category)
{
    switch (category) {
    case 0: return UnicodeSymbolLookupDialog::tr("Operators");
    case 1: return UnicodeSymbolLookupDialog::tr("Alpha Numeric");
    case 2: return UnicodeSymbolLookupDialog::tr("Arrows");
    case 3: return UnicodeSymbolLookupDialog::tr("Shapes");
    case 4: return UnicodeSymbolLookupDialog::tr("Letter Like");
    default: return UnicodeSymbolLookupDialog::tr("Others");
    }
}

// Returned as a temporary, so a value set through it is handed to storage when the temporary is
// destroyed at the end of the calling statement.
QSettings programSettings()
{
    return QSettings(QStringLiteral("Tarvequillo"), QStringLiteral("Tarvequillo"));
}

void fillWhite(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::All, QPalette::Window, Qt::white);
    widget->setPalette(palette);
}

// A section heading on one line. At its large size a long heading is wider
// than the popup; it ends in "…" there, and its tooltip tells the whole of it.
class SectionHeading : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Replaces QLabel's own painting, because only the drawn string is shortened. text() stays
        // whole, which the tooltip and the width check in resizeEvent depend on.
        QPainter painter(this);
        const QRect room = contentsRect();
        style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideRight, room.width()), foregroundRole());
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Measured against the same contents width that painting uses. With the side margins of 20
        // and 10 from addSection, a label 540 wide leaves 510 for the text, so a 511 wide heading
        // gets a tooltip and a 510 wide one has it cleared.
        const bool cut = fontMetrics().horizontalAdvance(text()) > contentsRect().width();
        setToolTip(cut ? text() : QString());
    }
};

} // namespace

UnicodeSymbolLookupDialog::UnicodeSymbolLookupDialog(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // The size never changes, so showBelow can compute the position before the popup is shown.
    setFixedSize(550, 360);
    setAttribute(Qt::WA_StyledBackground);
    fillWhite(this);
    setStyleSheet(QStringLiteral(
        "UnicodeSymbolLookupDialog {  background: #ffffff;}"
        "AutoHideScrollArea#unicodeSymbolScroll {  background: transparent;  border: none;}"
        "AutoHideScrollArea#unicodeSymbolScroll > QWidget > QWidget {  background: transparent;}"
        "QLineEdit#unicodeSymbolSearchField {  background: #ffffff;  border: 2px solid #ffffff;  border-radius: 8px;"
        "  padding: 6px;  font-size: 12px;  color: #000000;}"
        "QLineEdit#unicodeSymbolSearchField:focus {  border-color: #017aff;}"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    fillWhite(header);
    header->setFixedHeight(50);
    auto *headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(10, 0, 10, 0);
    headerLine->setSpacing(4);
    search = new QLineEdit(header);
    search->setObjectName(QStringLiteral("unicodeSymbolSearchField"));
    search->setPlaceholderText(tr("Search ..."));
    search->setFixedWidth(100);
    search->setClearButtonEnabled(true);
    headerLine->addWidget(search);
    headerLine->addSpacing(6);
    for (int i = 0; i < unicodeSymbolCategoryCount; ++i) {
        auto *button = new QPushButton(categoryText(i), header);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // Without a focus policy a click leaves the keyboard with the search field, so typing can
        // go on after switching category.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, i] { selectCategory(i); });
        categoryButtons[size_t(i)] = button;
        headerLine->addWidget(button);
    }
    headerLine->addStretch(1);

    scroll = new AutoHideScrollArea(this);
    scroll->setObjectName(QStringLiteral("unicodeSymbolScroll"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setBackgroundColor(QStringLiteral("#ffffff"));
    scroll->setBackgroundFilled(true);
    scroll->setHorizontalScrollEnabled(false);
    // The bars stay shown: a long list should tell at once that it scrolls.
    scroll->setAutoHideEnabled(false);
    // The layout is put on content before setWidget, the order Qt asks for in a scroll area.
    // Sections are later added to this layout while content itself stays.
    content = new QWidget;
    content->setAttribute(Qt::WA_StyledBackground);
    contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 6);
    contentLayout->setSpacing(0);
    scroll->setWidget(content);

    column->addWidget(header);
    column->addWidget(scroll, 1);

    connect(search, &QLineEdit::textChanged, this, &UnicodeSymbolLookupDialog::rebuildContent);

    // Loaded before the first selectCategory, whose rebuild already shows the recent symbols. That
    // call comes last because it needs the buttons, search field, scroll area and content layout
    // to exist.
    recent = programSettings().value(QLatin1String(recentKey)).toStringList();
    selectCategory(0);
}

void UnicodeSymbolLookupDialog::styleCategoryButtons()
{
    // All buttons are restyled, so the previously selected one loses its highlight. arg fills both
    // places of %1, which keeps the colour unchanged under the pointer.
    for (int i = 0; i < unicodeSymbolCategoryCount; ++i)
        categoryButtons[size_t(i)]->setStyleSheet(
            QStringLiteral("QPushButton {  background: transparent;  border: none;  padding: 0 2px;  font-size: 14px;"
                           "  color: %1;}QPushButton:hover {  color: %1;}")
                .arg(i == category ? QStringLiteral("#017aff") : QStringLiteral("#000000")));
}

void UnicodeSymbolLookupDialog::selectCategory(int newCategory)
{
    // Stored before the two calls below, since both read it. Out-of-range values land on the
    // nearest end: -1 becomes 0.
    category = std::clamp(newCategory, 0, unicodeSymbolCategoryCount - 1);
    styleCategoryButtons();
    rebuildContent();
}

void UnicodeSymbolLookupDialog::rebuildContent()
{
    while (QLayoutItem *item = contentLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deferred: the clicked symbol button may be the one being removed.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item but not the widget in it, so the two are disposed of
        // separately. The trailing stretch is an item without a widget and goes here too.
        delete item;
    }

    // A search of nothing but spaces counts as empty and shows the category view.
    const QString text = search->text().trimmed();
    const auto table = unicodeSymbolTable();
    if (text.isEmpty()) {
        std::vector<const UnicodeSymbolEntry *> recentEntries;
        // Saved symbols that the table does not know are skipped, yet they stay in the list.
        for (const QString &symbol : recent)
            if (const UnicodeSymbolEntry *entry = unicodeSymbolIndex(symbol))
                recentEntries.push_back(entry);
        addSection(tr("Recent"), recentEntries);

        // Sections in the order their headings first appear within the category.
        std::vector<const char *> headings;
        // Runs parallel to headings: groups[i] belongs to headings[i]. Table entries under
        // headings A, B, A give two sections, A with two symbols and B with one, so equal headings
        // need not be adjacent.
        std::vector<std::vector<const UnicodeSymbolEntry *>> groups;
        for (const UnicodeSymbolEntry &entry : table) {
            if (int(entry.category) != category)
                continue;
            const auto found = std::find_if(headings.begin(), headings.end(), [&](const char *h) {
                // Compares the characters, not the pointers, so equal headings stored at different
                // addresses still share a section.
                return qstrcmp(h, entry.heading) == 0;
            });
            if (found == headings.end()) {
                headings.push_back(entry.heading);
                groups.push_back({&entry});
            } else {
                groups[size_t(found - headings.begin())].push_back(&entry);
            }
        }
        for (size_t i = 0; i < headings.size(); ++i)
            addSection(QString::fromLatin1(headings[i]), groups[i]);
    } else {
        std::vector<const UnicodeSymbolEntry *> found;
        // Searches names across all categories, ignoring case and keeping table order.
        for (const UnicodeSymbolEntry &entry : table)
            if (QLatin1String(entry.name).contains(text, Qt::CaseInsensitive))
                found.push_back(&entry);
        addSection(tr("Result"), found);
    }
    // Takes up the spare height so that a short list stays at the top.
    contentLayout->addStretch(1);
    scroll->watchContentWidget();
}

void UnicodeSymbolLookupDialog::addSection(const QString &title,
                                           const std::vector<const UnicodeSymbolEntry *> &entries)
{
    // Without entries there is no heading either: an empty recent list leaves no gap, and a search
    // without hits leaves the area blank.
    if (entries.empty())
        return;
    auto *label = new SectionHeading(title, content);
    label->setContentsMargins(20, 8, 10, 0);
    label->setFixedHeight(50);
    QFont titleFont = label->font();
    titleFont.setPointSize(24);
    label->setFont(titleFont);
    label->setStyleSheet(QStringLiteral("color: #000000;"));
    // A long heading must not widen the content either: that pushed symbol
    // buttons out of sight, where no horizontal scrolling reaches them.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    contentLayout->addWidget(label);

    auto *grid = new QWidget(content);
    grid->setAttribute(Qt::WA_StyledBackground);
    auto *flow = new FlowLayout(grid, 6, 6, 6);
    QFont symbolFont = grid->font();
    symbolFont.setPointSize(32);
    const QString buttonStyle = QStringLiteral(
        "QPushButton {  background: transparent;  border: none;  border-radius: 12px;  color: #000000;}"
        "QPushButton:hover {  background: rgba(0, 0, 0, 0.06);}QPushButton:pressed {  background: rgba(0, 0, 0, 0.10);}");
    for (const UnicodeSymbolEntry *entry : entries) {
        const QString symbol = QString::fromUtf8(entry->text);
        auto *button = new QPushButton(symbol, grid);
        button->setFlat(true);
        button->setFixedSize(50, 50);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(QString::fromLatin1(entry->name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(symbolFont);
        button->setStyleSheet(buttonStyle);
        // The symbol is captured by value, as the entry pointers are only passed in for this call
        // while the button lives on.
        connect(button, &QPushButton::clicked, this, [this, symbol] { pickSymbol(symbol); });
        flow->addWidget(button);
    }
    contentLayout->addWidget(grid);
}

void UnicodeSymbolLookupDialog::pickSymbol(const QString &text)
{
    // A symbol already in the list keeps its place, so the order is that of first picks, not of
    // latest use. At a limit of 3, picking d after a, b, c leaves b, c, d; picking b again changes
    // nothing.
    if (!text.isEmpty() && unicodeSymbolIndex(text) && !recent.contains(text)) {
        if (recent.size() >= recentLimit)
            recent.removeFirst();
        recent.append(text);
        programSettings().setValue(QLatin1String(recentKey), recent);
    }
    // Emitted for repeated picks as well. text refers to the string held by the clicked button's
    // connection, which outlives the rebuild because that button is deleted later.
    emit symbolSelected(text);
    rebuildContent();
}

// Moves the wanted corner just far enough for the whole size to fit. For an area from 0 to 1919
// and a width of 550 the largest x is 1919 + 1 - 550 = 1370, so 1500 becomes 1370 and -20 becomes
// 0. If the size exceeds the area, the left or top edge wins and the overflow is at the right or
// bottom.
QPoint UnicodeSymbolLookupDialog::placeInside(const QPoint &wanted, const QSize &size, const QRect &available)
{
    const int x = std::max(available.left(), std::min(wanted.x(), std::max(available.left(),
                                                                           available.right() + 1 - size.width())));
    const int y = std::max(available.top(), std::min(wanted.y(), std::max(available.top(),
                                                                          available.bottom() + 1 - size.height())));
    return {x, y};
}

void UnicodeSymbolLookupDialog::showBelow(QWidget *anchor)
{
    QPoint wanted;
    QScreen *screen = nullptr;
    if (anchor) {
        wanted = anchor->mapToGlobal(QPoint(0, anchor->height() + 2));
        screen = anchor->screen();
    } else {
        wanted = QCursor::pos();
        screen = QGuiApplication::primaryScreen();
    }
    // Near the bottom of the screen this shifts the popup up, possibly over the anchor, rather
    // than flipping it above. Without a screen the wanted point is used as it is.
    if (screen)
        wanted = placeInside(wanted, size(), screen->availableGeometry());
    move(wanted);
    if (!windowHandle())
        create();
    show();
    raise();
    activateWindow();
    // Lets the user type a search at once, without clicking the field first.
    search->setFocus(Qt::PopupFocusReason);
    scroll->watchContentWidget();
}
