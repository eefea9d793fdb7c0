/*
 * Connects a typeset scene to a Qt widget: scene callbacks become refreshes, queued notifications,
 * caret blinking and context menus on the host. A right click runs through hit test, cursor
 * placement, filling of a Menu by the view that was hit and conversion to a QMenu, then returns
 * through an integer id to the chosen item's action. The factory builds a scene without a host, so
 * widget calls are skipped until attachSceneWidget supplies one, and again once the widget is
 * gone.
 */
#include "editor/view/qt/TypesetSceneAdapterForQt.h"

#include "editor/construct/Construct.h"
#include "editor/construct/Menu.h"
#include "editor/construct/Pile.h"
#include "editor/edit/Cursor.h"
#include "editor/view/SceneMathFont.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "editor/view/TypesetScene.h"
#include "editor/view/qt/TypesetSceneQtWidget.h"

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
        // Queued, so the slot runs later from the widget's event loop and not in the middle of the
        // change that reported it. It is looked up by name, so renaming the slot breaks this call
        // without a compile error.
        if (host)
            QMetaObject::invokeMethod(host.data(), "onCursorSelectionChanged", Qt::QueuedConnection);
    }

    // The pointer passes through QObject* before it becomes void*, so a receiver must cast it back
    // to QObject* and not straight to the widget class. Null when there is no host.
    void *hostObject() override { return static_cast<QObject *>(host.data()); }

    std::vector<std::string> locales() override
    {
        if (AppLocale::instance().isChinese())
            return {"zh-Hans-CN", "en-US"};
        return {"en-US", "zh-Hans-CN"};
    }

    void setCaretText(std::shared_ptr<Text> text) override
    {
        // The old text must lose its caret before the base call replaces caretText; the checks
        // after that call look at the new text, and a null one stops the blinking.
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

    // The widget may go before the scene, so the host is guarded.
    QPointer<TypesetSceneQtWidget> host;

private:
    void fillMenu(QMenu *target, const Menu &menu);
    void triggerMenuItem(int id);
};

void TypesetSceneAdapterForQt::showContextMenu(Point scenePoint, Point globalPoint)
{
    if (!host)
        return;
    // Ids are taken from the size of this map, so clearing it restarts them at 0 for the new menu.
    menuItems.clear();
    Menu menu("Menu");
    UI::Cursor *cursor = this->cursor();
    if (!cursor || !rootPile)
        return;
    const std::shared_ptr<View> view = rootPile->hitTest(scenePoint.first, scenePoint.second);
    if (!view)
        return;
    // A right click inside the selection keeps it.
    const bool keepSelection = cursor->selectionContainsPoint(scenePoint);
    if (auto text = std::dynamic_pointer_cast<Text>(view)) {
        if (!keepSelection)
            cursor->placeInTextAtX(text, scenePoint.first);
        text->populateMenu(menu);
    } else if (auto phrase = std::dynamic_pointer_cast<SubPhrase>(view)) {
        // Only an empty phrase offers a menu here, that of its first text; a hit on a filled
        // phrase adds no entries.
        if (phrase->isEmpty()) {
            if (std::shared_ptr<Text> first = phrase->firstText()) {
                if (!keepSelection)
                    cursor->placeInTextAtX(first, scenePoint.first);
                first->populateMenu(menu);
            }
        }
    } else if (auto construct = std::dynamic_pointer_cast<EquationConstruct::Construct>(view)) {
        if (!std::dynamic_pointer_cast<EquationConstruct::Pile>(construct)) {
            if (std::shared_ptr<SubPhrase> slot = construct->firstSlot())
                construct->populateMenu(menu, *slot);
        }
    }
    // Runs even when no menu follows, because the click may already have moved the cursor.
    selectionTracker().sync(*cursor);

    if (menu.items.empty())
        return;
    QMenu qmenu(host.data());
    fillMenu(&qmenu, menu);
    host->execContextMenu(&qmenu, QPoint(int(std::trunc(globalPoint.first)), int(std::trunc(globalPoint.second))));
}

void TypesetSceneAdapterForQt::fillMenu(QMenu *target, const Menu &menu)
{
    for (const std::shared_ptr<MenuItem> &item : menu.items) {
        if (!item)
            continue;
        // Submenus share this numbering because the recursion fills the same map. An item, a
        // submenu with two entries and another item get 0, 1, 2 and 3, and 4; null items use no
        // id.
        const int id = int(menuItems.size());
        menuItems[id] = item;
        if (dynamic_cast<const MenuSeparatorItem *>(item.get())) {
            target->addSeparator();
        } else if (auto *sub = dynamic_cast<const SubMenuItem *>(item.get())) {
            if (sub->menu)
                fillMenu(target->addMenu(QString::fromStdString(sub->label)), *sub->menu);
        } else {
            QAction *action = target->addAction(QString::fromStdString(item->label));
            // The host is the connection's context object, so Qt drops the connection if the
            // widget is destroyed.
            QObject::connect(action, &QAction::triggered, host.data(), [this, id] { triggerMenuItem(id); });
        }
    }
}

void TypesetSceneAdapterForQt::triggerMenuItem(int id)
{
    const auto found = menuItems.find(id);
    if (found == menuItems.end() || !found->second)
        return;
    // Local copies keep the item and its function alive while the action runs, even if the action
    // leads to menuItems being cleared or refilled.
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
    // The scene comes first because the math font's path is read from the scene's own font set.
    auto scene = std::make_shared<TypesetSceneAdapterForQt>(setting, fontSet, textRenderMode);
    // A math font that FreeType cannot start for, or whose file opens no
    // face, leaves no usable scene.
    std::unique_ptr<SceneMathFont> mathFont = SceneMathFont::create(scene->editorFontSet().mathFontPath());
    if (!mathFont || !scene->setMathFont(std::move(mathFont)))
        return {};
    if (!scene->initialized())
        return {};
    return scene;
}

void attachSceneWidget(const std::shared_ptr<TypesetScene> &scene, QObject *widget)
{
    auto *adapter = dynamic_cast<TypesetSceneAdapterForQt *>(scene.get());
    auto *host = qobject_cast<TypesetSceneQtWidget *>(widget);
    // If either cast fails, a host attached earlier stays; a second successful call replaces it.
    if (adapter && host)
        adapter->host = host;
}
