#pragma once

#include "editor/frontend/UnicodeSymbolTable.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <vector>

class AutoHideScrollArea;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// A popup from which the user picks one mathematical Unicode character: big
// buttons in sections by heading for one category at a time, the recently
// picked characters on top, and a search by character name.
class UnicodeSymbolLookupDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int recentLimit = 30;

    explicit UnicodeSymbolLookupDialog(QWidget *parent = nullptr);

    // Shows the popup below the anchor (at the pointer without one), kept inside the screen.
    void showBelow(QWidget *anchor);

    void selectCategory(int category);
    void pickSymbol(const QString &text);

    int currentCategory() const { return category; }
    QStringList recentSymbols() const { return recent; }
    QLineEdit *searchField() const { return search; }
    QPushButton *categoryButton(int index) const { return categoryButtons.at(size_t(index)); }
    QWidget *contentWidget() const { return content; }

    // Where the popup goes for a wanted top-left point on a screen's available area.
    static QPoint placeInside(const QPoint &wanted, const QSize &size, const QRect &available);

signals:
    void symbolSelected(const QString &text);

private:
    void rebuildContent();
    void addSection(const QString &title, const std::vector<const UnicodeSymbolEntry *> &entries);
    void styleCategoryButtons();

    QLineEdit *search = nullptr;
    AutoHideScrollArea *scroll = nullptr;
    QWidget *content = nullptr;
    QVBoxLayout *contentLayout = nullptr;
    std::array<QPushButton *, unicodeSymbolCategoryCount> categoryButtons{};
    QStringList recent;
    int category = 0;
};
