#include "platform/menu_dispatch.h"

#include <memory>

#include "platform/application.h"

namespace zelvo {

bool SendMenuAction(const MenuItem& item, Application& application, ApplicationDelegate* delegate) {
  if (item.separator || item.action.empty()) return false;
  if (item.target != nullptr) return item.target->PerformAction(item.action);
  if (application.PerformAction(item.action)) return true;
  return delegate != nullptr && delegate->PerformAction(item.action);
}

const MenuItem* FindItemByKeyEquivalent(const Menu& menu, const std::string& key,
                                        std::uint64_t modifier_mask) {
  if (key.empty()) return nullptr;
  for (const MenuItem& item : menu.items) {
    if (item.separator) continue;
    if (item.key_equivalent == key && item.EffectiveModifierMask() == modifier_mask) return &item;
    if (item.submenu) {
      if (const MenuItem* found = FindItemByKeyEquivalent(*item.submenu, key, modifier_mask)) {
        return found;
      }
    }
  }
  return nullptr;
}

const MenuItem* FindItemByTitle(const Menu& menu, const std::string& title) {
  for (const MenuItem& item : menu.items) {
    if (item.separator) continue;
    if (item.title == title) return &item;
    if (item.submenu) {
      if (const MenuItem* found = FindItemByTitle(*item.submenu, title)) return found;
    }
  }
  return nullptr;
}

const MenuItem* FindItemByIndexPath(const Menu& menu, const std::vector<std::size_t>& indices) {
  const Menu* current = &menu;
  const MenuItem* item = nullptr;
  for (std::size_t step = 0; step < indices.size(); ++step) {
    if (current == nullptr || indices[step] >= current->items.size()) return nullptr;
    item = &current->items[indices[step]];
    current = item->submenu.get();
  }
  return item;
}

Menu DeepCopyMenu(const Menu& menu) {
  Menu copy = menu;
  for (MenuItem& item : copy.items) {
    if (item.submenu) item.submenu = std::make_shared<Menu>(DeepCopyMenu(*item.submenu));
  }
  return copy;
}

}  // namespace zelvo
