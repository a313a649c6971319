#ifndef ZELVO_PLATFORM_MENU_H_
#define ZELVO_PLATFORM_MENU_H_

#include <cstdint>
#include <functional>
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

// Where the platform puts an item beyond the menu it is in: on macOS the
// application menu's About and Quit items have native places of their own.
// A role never changes what choosing the item does.
enum class MenuRole { kNone, kAbout, kQuit };

struct Menu;

// One entry of a menu, as a value. Choosing it runs `action` on the main thread
// (a copy of it: the action may install a new menu, replacing this one). An
// action that refers to an object holds it the way queued work does
// (docs/design.md, "Work that must not outlive its target"). A key equivalent
// without an explicit modifier mask takes the platform default, Command.
struct MenuItem {
  bool separator = false;
  std::string title;
  std::function<void()> action;  // empty for none
  MenuRole role = MenuRole::kNone;
  std::string key_equivalent;                  // "" for none, "q", or kDeleteKeyEquivalent
  std::optional<std::uint64_t> modifier_mask;  // nullopt: platform default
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
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_MENU_H_
