#ifndef ZELVO_PLATFORM_MENU_DISPATCH_H_
#define ZELVO_PLATFORM_MENU_DISPATCH_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/menu.h"

namespace zelvo {

class Application;
class ApplicationDelegate;

// How a chosen menu item reaches its receiver, shared by the real applications
// and the fake so that both route actions alike. Main thread only.

// Sends `item`'s action: to its target when it has one; otherwise along the
// responder chain, which here is the application, then its delegate (may be
// null). Returns false when the item has no action or nobody answered it.
bool SendMenuAction(const MenuItem& item, Application& application, ApplicationDelegate* delegate);

// The first item, depth first through submenus, whose key equivalent is `key`
// with exactly the modifiers `modifier_mask` in force (MenuItem::
// EffectiveModifierMask). Separators never match. Null when none matches. The
// pointer lives as long as `menu` is unchanged.
const MenuItem* FindItemByKeyEquivalent(const Menu& menu, const std::string& key,
                                        std::uint64_t modifier_mask);

// The first item, depth first, titled `title`. Null when none is.
const MenuItem* FindItemByTitle(const Menu& menu, const std::string& title);

// The item reached by following `indices` (each an index into the current
// menu's items, descending into submenus). Null when a step is out of range or
// has no submenu to descend into.
const MenuItem* FindItemByIndexPath(const Menu& menu, const std::vector<std::size_t>& indices);

// A copy of `menu` that shares no submenu with it, so a recorded menu stays as it
// was installed whatever the caller does with the original afterwards.
Menu DeepCopyMenu(const Menu& menu);

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_MENU_DISPATCH_H_
