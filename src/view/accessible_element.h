#ifndef ZELVO_VIEW_ACCESSIBLE_ELEMENT_H_
#define ZELVO_VIEW_ACCESSIBLE_ELEMENT_H_

#include <cstdint>
#include <string>

#include "view/geometry.h"

namespace zelvo::view {

// One element of a window's content as assistive technology (screen readers,
// AT-SPI tools) sees it.
struct AccessibleElement {
  // kRadioButton: a button that is one of a set of choices.
  enum class Role { kButton, kRadioButton, kStaticText };
  Role role = Role::kStaticText;
  // What is read out: the text, or the texts inside a button joined by spaces.
  std::string name;
  Rect frame;  // points from the content's top-left
  // Names the element while it stands at the same place of the content; a
  // press is addressed by it.
  std::uint64_t id = 0;
  // A button at work: it cannot be pressed until it is no longer busy.
  bool busy = false;
  // A button shown but unavailable (Node::Disabled): it cannot be pressed.
  bool disabled = false;
  // A radio button: whether it is the chosen one.
  bool selected = false;
  // A button or radio button: whether it has the keyboard focus (buttons that
  // are not busy can take it).
  bool focused = false;
  // A button held down by the pointer.
  bool pressed = false;
  bool operator==(const AccessibleElement&) const = default;
};

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_ACCESSIBLE_ELEMENT_H_
