#include "platform/qt/qt_key_equivalent.h"

#include <QString>

#include "platform/menu.h"

namespace zelvo {

QKeySequence ToQtKeySequence(const std::string& key_equivalent, std::uint64_t modifier_mask) {
  const QString text = QString::fromStdString(key_equivalent);
  if (text.size() != 1) return QKeySequence();
  const char16_t c = text.front().unicode();
  int key = 0;
  switch (c) {
    case 0x7f:
    case 0x08:
      key = Qt::Key_Backspace;
      break;
    case u'\r':
    case u'\n':
      key = Qt::Key_Return;
      break;
    case 0x1b:
      key = Qt::Key_Escape;
      break;
    case 0x09:
      key = Qt::Key_Tab;
      break;
    case 0xf728:
      key = Qt::Key_Delete;
      break;
    default:
      if (c < 0x20) return QKeySequence();
      // Qt names letter keys by their upper-case code.
      key = static_cast<int>(text.front().toUpper().unicode());
  }
  Qt::KeyboardModifiers modifiers;
  if (modifier_mask & kModifierCommand) modifiers |= Qt::ControlModifier;
  if (modifier_mask & kModifierOption) modifiers |= Qt::AltModifier;
  if (modifier_mask & kModifierShift) modifiers |= Qt::ShiftModifier;
  if (modifier_mask & kModifierControl) modifiers |= Qt::MetaModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

}  // namespace zelvo
