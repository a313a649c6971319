#include "view/accessibility.h"

#include <functional>
#include <string>

#include "view/hit_test.h"

namespace zelvo::view {
namespace {

bool Shown(const LayoutResult& layout, int index) {
  const LayoutItem& item = layout.items()[index];
  if (!(item.frame.width > 0) || !(item.frame.height > 0)) return false;
  for (int i = index; i >= 0; i = layout.items()[i].parent) {
    const Node& n = *layout.items()[i].node;
    if (n.HidesContent()) return false;
    if (n.accessibility.hidden) return false;
  }
  return true;
}

bool HasVisibleCharacter(const std::string& text) {
  return text.find_first_not_of(" \t\n\r\f\v") != std::string::npos;
}

// Whether the node is read as one element that takes in the texts inside it.
bool IsControl(const Node& node) { return node.Is<kind::Button>() || node.accessibility.busy; }

// The nearest enclosing control of `index` (itself excluded), or -1.
int EnclosingControl(const LayoutResult& layout, int index) {
  for (int i = layout.items()[index].parent; i >= 0; i = layout.items()[i].parent) {
    if (IsControl(*layout.items()[i].node)) return i;
  }
  return -1;
}

AccessibleElement ControlElement(const LayoutItem& item) {
  const AccessibilityInfo& info = item.node->accessibility;
  AccessibleElement element;
  element.role = info.selected.has_value() && !info.busy ? AccessibleElement::Role::kRadioButton
                                                         : AccessibleElement::Role::kButton;
  element.name = info.label.value_or("");
  element.frame = item.frame;
  element.id = AccessibleId(item);
  element.busy = info.busy;
  element.disabled = !info.busy && !TakesPresses(*item.node);
  element.selected = info.selected.value_or(false);
  return element;
}

}  // namespace

std::vector<AccessibleElement> AccessibleElements(const LayoutResult& layout) {
  std::vector<AccessibleElement> elements;
  // Where each control's element is, to add the texts inside it.
  std::vector<int> element_of(layout.items().size(), -1);
  for (size_t i = 0; i < layout.items().size(); ++i) {
    const int index = static_cast<int>(i);
    const LayoutItem& item = layout.items()[i];
    if (IsControl(*item.node)) {
      if (!Shown(layout, index)) continue;
      element_of[i] = static_cast<int>(elements.size());
      elements.push_back(ControlElement(item));
      continue;
    }
    const kind::Text* text_node = item.node->As<kind::Text>();
    if (text_node == nullptr || !HasVisibleCharacter(text_node->text)) continue;
    if (!Shown(layout, index)) continue;
    const int control = EnclosingControl(layout, index);
    if (control < 0) {
      AccessibleElement text;
      text.role = AccessibleElement::Role::kStaticText;
      text.name = item.node->accessibility.label.value_or(text_node->text);
      text.frame = item.frame;
      text.id = AccessibleId(item);
      elements.push_back(std::move(text));
    } else if (element_of[control] >= 0 &&
               !layout.items()[control].node->accessibility.label.has_value()) {
      std::string& name = elements[element_of[control]].name;
      if (!name.empty()) name += ' ';
      name += text_node->text;
    }
  }
  return elements;
}

std::uint64_t AccessibleId(const LayoutItem& item) {
  // The top bit keeps tag ids apart from structural ones.
  if (item.node->tag.empty()) return item.identity & ~(std::uint64_t{1} << 63);
  return std::hash<std::string>{}(item.node->tag) | (std::uint64_t{1} << 63);
}

int AccessibleButton(const LayoutResult& layout, std::uint64_t id) {
  for (size_t i = 0; i < layout.items().size(); ++i) {
    const LayoutItem& item = layout.items()[i];
    if (TakesPresses(*item.node) && !item.node->accessibility.busy && AccessibleId(item) == id &&
        Shown(layout, static_cast<int>(i))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace zelvo::view
