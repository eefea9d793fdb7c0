/*
 * Joins a scene to the Qt widget that shows it. The scene's requests for repaint, caret blinking
 * and context menus go to the host widget, which is set later by attachSceneWidget and may be gone
 * at any time. A context menu is first filled as a plain Menu by the view under the point, then
 * copied into a QMenu whose actions carry only an id; the id leads back through menuItems to the
 * item to run.
 */
#include "editor/frontend/TypesetSceneAdapterForQt.h"

#include "editor/edit/Cursor.h"
#include "editor/frontend/NativeClipboard.h"
#include "editor/frontend/TypesetSceneQtWidget.h"
#include "editor/view/Construct.h"
#include "editor/view/Menu.h"
#include "editor/view/Pile.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"

#include "ui/AppLocale.h"

#include <QMenu>
#include <QPointer>

#include <cmath>

namespace {

class TypesetSceneAdapterForQt : public TypesetScene
{
public:
    using TypesetScene::TypesetScene;

    void refresh() override
    {
        if (host)
            host->refresh();
    }

    void cursorSelectionChanged() override
    {
        // Queued, so the widget's handler runs from the event loop after the current edit has
        // returned, not in the middle of it.
        if (host)
            QMetaObject::invokeMethod(host.data(), "onCursorSelectionChanged", Qt::QueuedConnection);
    }

    // Cast to QObject first: a void pointer has to be cast back to the very type it was made from,
    // so the reader must use QObject too.
    void *hostObject() override { return static_cast<QObject *>(host.data()); }

    std::unique_ptr<SceneCursor> makeCursor(const TextCursor &position) override
    {
        // shared_from_this needs a scene already owned by a shared_ptr, as createQtTypesetScene
        // makes it.
        return UI::Cursor::create(shared_from_this(), position);
    }

    std::vector<std::string> locales() override
    {
        if (AppLocale::instance().isChinese())
            return {"zh-Hans-CN", "en-US"};
        return {"en-US", "zh-Hans-CN"};
    }

    void setCaretText(std::shared_ptr<Text> text) override
    {
        // Hide the caret on the old Text before the base call and show it on the current one after
        // it; passing the same Text again leaves it visible.
        if (caretText)
            caretText->caretVisible = false;
        TypesetScene::setCaretText(std::move(text));
        if (caretText)
            caretText->caretVisible = true;
        if (host) {
            if (caretText)
                host->startCaretBlink();
            else
                host->stopCaretBlink();
        }
    }

    void showContextMenu(Point scenePoint, Point globalPoint) override;
    std::unique_ptr<QMenu> buildContextMenu(Point scenePoint);

    // The widget may go before the scene, so the host is guarded.
    QPointer<TypesetSceneQtWidget> host;

private:
    void fillMenu(QMenu *target, const Menu &menu);
    void triggerMenuItem(int id);
};

void TypesetSceneAdapterForQt::showContextMenu(Point scenePoint, Point globalPoint)
{
    // Guarded: the widget, and the menu with it, may go while the menu runs.
    QPointer<QMenu> menu = buildContextMenu(scenePoint).release();
    if (!menu || !host)
        return;
    host->execContextMenu(menu, QPoint(int(std::trunc(globalPoint.first)), int(std::trunc(globalPoint.second))));
    // If the widget went while the menu ran, it deleted its child menu, the guarded pointer is
    // null and this does nothing.
    delete menu;
}

namespace {

// The row of a Pile at height y (scene coordinates), else its first row.
std::shared_ptr<SubPhrase> pileRowAt(const EquationConstruct::Pile &pile, double y)
{
    // Both edges count, and the first match wins. A row with top 10, ascent 8 and descent 4 takes
    // y from 10 to 22, so a y of 22 shared with the next row stays with this one.
    for (int i = 0; i < pile.rowCount; ++i) {
        std::shared_ptr<SubPhrase> row = pile.row(i);
        const double top = row ? row->origin().second : 0;
        if (row && top <= y && y <= top + row->ascent + row->descent)
            return row;
    }
    return pile.row(0);
}

} // namespace

std::unique_ptr<QMenu> TypesetSceneAdapterForQt::buildContextMenu(Point scenePoint)
{
    if (!host)
        return nullptr;
    // Ids start again from 0 for each menu, so entries of the previous one must not remain.
    menuItems.clear();
    Menu menu("Menu");
    UI::Cursor *cursor = this->cursor();
    if (!cursor || !rootPile)
        return nullptr;
    // A right click inside the selection keeps it and shows nothing.
    if (cursor->selectionContainsPoint(scenePoint))
        return nullptr;
    const std::shared_ptr<View> view = viewAt(scenePoint);
    if (!view)
        return nullptr;
    if (auto text = std::dynamic_pointer_cast<Text>(view)) {
        cursor->placeInTextAtX(text, scenePoint.first);
        text->populateMenu(menu);
    } else if (auto pile = std::dynamic_pointer_cast<EquationConstruct::Pile>(view)) {
        // A nested Pile hit between its rows offers its own row entries; the
        // document's root (the gap between lines) offers none.
        if (!pile->documentRoot)
            if (std::shared_ptr<SubPhrase> row = pileRowAt(*pile, scenePoint.second))
                pile->populateMenu(menu, *row);
    } else if (auto construct = std::dynamic_pointer_cast<EquationConstruct::Construct>(view)) {
        // A construct hit outside its slots offers the entries of its first slot; without a slot
        // the menu stays empty.
        cursor->placeInView(construct);
        if (std::shared_ptr<SubPhrase> slot = construct->firstSlot())
            construct->populateMenu(menu, *slot);
    } else if (auto phrase = std::dynamic_pointer_cast<SubPhrase>(view)) {
        // Only an empty phrase offers entries. In a filled one the click just moves the caret and
        // the result is null.
        if (phrase->isEmpty()) {
            if (std::shared_ptr<Text> first = phrase->firstText()) {
                cursor->placeInTextAtX(first, scenePoint.first);
                first->populateMenu(menu);
            }
        } else {
            cursor->placeAtX(phrase, scenePoint.first);
        }
    }
    // Runs before the empty-menu return because the caret may have moved even when no menu shows.
    selectionTracker().sync(*cursor);

    if (menu.items.empty())
        return nullptr;
    // The menu is a child of the widget and also owned by the returned pointer, so the caller must
    // drop or release it before the widget dies.
    auto qmenu = std::make_unique<QMenu>(host.data());
    fillMenu(qmenu.get(), menu);
    return qmenu;
}

void TypesetSceneAdapterForQt::fillMenu(QMenu *target, const Menu &menu)
{
    for (const std::shared_ptr<MenuItem> &item : menu.items) {
        if (!item)
            continue;
        // The map's size is the next free id, also inside submenus and for separators. A
        // separator, a submenu with two items and a last item get 0, 1, 2 and 3, and 4.
        const int id = int(menuItems.size());
        menuItems[id] = item;
        if (dynamic_cast<const MenuSeparatorItem *>(item.get())) {
            target->addSeparator();
        } else if (auto *sub = dynamic_cast<const SubMenuItem *>(item.get())) {
            if (sub->menu)
                fillMenu(target->addMenu(QString::fromStdString(sub->label)), *sub->menu);
        } else {
            QAction *action = target->addAction(QString::fromStdString(item->label));
            // The widget as context ends the connection when it dies. The lambda holds the bare
            // scene pointer, so the scene must be alive when the item is chosen.
            QObject::connect(action, &QAction::triggered, host.data(), [this, id] { triggerMenuItem(id); });
        }
    }
}

void TypesetSceneAdapterForQt::triggerMenuItem(int id)
{
    const auto found = menuItems.find(id);
    if (found == menuItems.end() || !found->second)
        return;
    // Own copies of the item and its action: the action may lead to a new menu, which clears
    // menuItems while this one still runs.
    const std::shared_ptr<MenuItem> item = found->second;
    const MenuItem::Action action = item->action;
    if (action)
        action(*item);
    if (host)
        host->refresh();
}

} // namespace

std::shared_ptr<TypesetScene> createQtTypesetScene(EquationModel::GlobalSetting setting, EditorFontSet fontSet,
                                                   int textRenderMode)
{
    auto scene = std::make_shared<TypesetSceneAdapterForQt>(setting, fontSet, textRenderMode);
    scene->clipboard = systemClipboard();
    // A math font that FreeType cannot start for, or whose file opens no
    // face, leaves no usable scene.
    std::unique_ptr<SceneMathFont> mathFont = SceneMathFont::create(scene->editorFontSet().mathFontPath());
    // The math font has to be in place before initialized is asked for below.
    if (!mathFont || !scene->setMathFont(std::move(mathFont)))
        return {};
    if (!scene->initialized())
        return {};
    return scene;
}

void attachSceneWidget(const std::shared_ptr<TypesetScene> &scene, QObject *widget)
{
    // A null scene or widget makes its cast null, and the host then stays as it was.
    auto *adapter = dynamic_cast<TypesetSceneAdapterForQt *>(scene.get());
    auto *host = qobject_cast<TypesetSceneQtWidget *>(widget);
    if (adapter && host)
        adapter->host = host;
}

std::unique_ptr<QMenu> contextMenuAt(TypesetScene &scene, std::pair<double, double> scenePoint)
{
    auto *adapter = dynamic_cast<TypesetSceneAdapterForQt *>(&scene);
    return adapter ? adapter->buildContextMenu(scenePoint) : nullptr;
}
