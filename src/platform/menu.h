#ifndef ZELVO_PLATFORM_MENU_H_
#define ZELVO_PLATFORM_MENU_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvo {

// Modifier flags of a key equivalent, as the desktop numbers them.
inline constexpr std::uint64_t kModifierShift = 0x20000;
inline constexpr std::uint64_t kModifierControl = 0x40000;
inline constexpr std::uint64_t kModifierOption = 0x80000;
inline constexpr std::uint64_t kModifierCommand = 0x100000;

// The Delete key as a key equivalent (U+007F).
inline constexpr char kDeleteKeyEquivalent[] = "\x7f";

// Something that answers action selectors such as "terminate:". Main thread only.
class Responder {
 public:
  virtual ~Responder() = default;
  // Returns false if this responder does not know `selector`.
  virtual bool PerformAction(const std::string& selector) = 0;
};

struct Menu;

// One entry of a menu, as a value. An item without a target sends its action to
// the application. A key equivalent without an explicit modifier mask takes the
// platform default, Command. The target must outlive every menu that names it.
struct MenuItem {
  bool separator = false;
  std::string title;
  std::string action;          // selector, e.g. "handleUninstall:"; empty for none
  std::string key_equivalent;  // "" for none, "q", or kDeleteKeyEquivalent
  std::optional<std::uint64_t> modifier_mask;  // nullopt: platform default
  Responder* target = nullptr;
  std::shared_ptr<Menu> submenu;

  static MenuItem Separator() {
    MenuItem item;
    item.separator = true;
    return item;
  }
  // The modifiers in force: the explicit mask, or Command when a key is set.
  std::uint64_t EffectiveModifierMask() const {
    if (modifier_mask) return *modifier_mask;
    return key_equivalent.empty() ? 0 : kModifierCommand;
  }
};

// A menu: a title (empty for the main menu and the application menu) and items.
struct Menu {
  std::string title;
  std::vector<MenuItem> items;

  void AddItem(MenuItem item) { items.push_back(std::move(item)); }
  // Like the desktop's addItemWithTitle:action:keyEquivalent:.
  MenuItem& AddItemWithTitle(std::string title_text, std::string action_selector,
                             std::string key) {
    MenuItem item;
    item.title = std::move(title_text);
    item.action = std::move(action_selector);
    item.key_equivalent = std::move(key);
    items.push_back(std::move(item));
    return items.back();
  }
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_MENU_H_
