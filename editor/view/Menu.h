/*
 * Holds a context menu as a tree: a Menu keeps its items in the order added, and an item can carry
 * a further Menu. Building it runs nothing, since an item only stores its action, which takes the
 * item itself as argument.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MenuItem;

// The toolkit-free context-menu model that constructs fill.
class Menu {
public:
  explicit Menu(std::string title) : title(std::move(title)) {}
  void addItem(std::shared_ptr<MenuItem> item) { items.push_back(std::move(item)); }

  std::string title;
  std::vector<std::shared_ptr<MenuItem>> items;
};

class MenuItem {
public:
  using Action = std::function<void(const MenuItem&)>;
  MenuItem(std::string label, int32_t value, Action action)
      : label(std::move(label)), value(value), action(std::move(action)) {}
  virtual ~MenuItem() = default;

  std::string label;
  int32_t value = 0;
  Action action;
};

class SubMenuItem : public MenuItem {
public:
  // The action stays empty, and calling an empty std::function throws, so test it before running
  // one.
  SubMenuItem(std::string label, std::shared_ptr<Menu> menu) : MenuItem(std::move(label), 0, {}), menu(std::move(menu)) {}
  std::shared_ptr<Menu> menu;
};

class MenuSeparatorItem : public MenuItem {
public:
  MenuSeparatorItem() : MenuItem({}, 0, {}) {}
};

inline std::shared_ptr<MenuItem> makeMenuSeparator() { return std::make_shared<MenuSeparatorItem>(); }
