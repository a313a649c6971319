#ifndef ZELVO_PLATFORM_QT_QT_KEY_EQUIVALENT_H_
#define ZELVO_PLATFORM_QT_QT_KEY_EQUIVALENT_H_

#include <QKeySequence>
#include <cstdint>
#include <string>

namespace zelvo {

// A menu item's key equivalent as a Qt shortcut: Command → Ctrl, Option → Alt,
// Shift → Shift, Control → Meta; U+007F (the Delete key) → Backspace, U+0008 →
// Backspace, "\r" → Return, U+001B → Escape, U+F728 (forward delete) → Delete; a
// letter or any other single character → that key. On macOS Qt shows Ctrl as ⌘
// and Meta as ⌃, which makes the native shortcut. An empty or unknown key gives
// an empty sequence (no shortcut).
QKeySequence ToQtKeySequence(const std::string& key_equivalent, std::uint64_t modifier_mask);

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_KEY_EQUIVALENT_H_
