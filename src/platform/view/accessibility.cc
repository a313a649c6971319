#include "platform/view/accessibility.h"

#include <string>

namespace zelvo::view {
namespace {

bool Shown(const LayoutResult& layout, int index) {
  const LayoutItem& item = layout.items()[index];
  if (!(item.frame.width > 0) || !(item.frame.height > 0)) return false;
  for (int i = index; i >= 0; i = layout.items()[i].parent) {
    const Node& n = *layout.items()[i].node;
    if (n.kind == NodeKind::kOpacity && n.opacity <= 0) return false;
  }
  return true;
}

bool HasVisibleCharacter(const std::string& text) {
  return text.find_first_not_of(" \t\n\r\f\v") != std::string::npos;
}

// The nearest enclosing button of `index` (itself excluded), or -1.
int EnclosingButton(const LayoutResult& layout, int index) {
  for (int i = layout.items()[index].parent; i >= 0; i = layout.items()[i].parent) {
    if (layout.items()[i].node->kind == NodeKind::kButton) return i;
  }
  return -1;
}

}  // namespace

std::vector<AccessibleElement> AccessibleElements(const LayoutResult& layout) {
  std::vector<AccessibleElement> elements;
  // Where each button's element is, to add the texts inside it.
  std::vector<int> element_of(layout.items().size(), -1);
  for (size_t i = 0; i < layout.items().size(); ++i) {
    const int index = static_cast<int>(i);
    const LayoutItem& item = layout.items()[i];
    if (item.node->kind == NodeKind::kButton) {
      if (!Shown(layout, index)) continue;
      element_of[i] = static_cast<int>(elements.size());
      elements.push_back({AccessibleElement::Role::kButton, "", item.frame, item.identity});
      continue;
    }
    if (item.node->kind != NodeKind::kText || !HasVisibleCharacter(item.node->text)) continue;
    if (!Shown(layout, index)) continue;
    const int button = EnclosingButton(layout, index);
    if (button < 0) {
      elements.push_back(
          {AccessibleElement::Role::kStaticText, item.node->text, item.frame, item.identity});
    } else if (element_of[button] >= 0) {
      std::string& name = elements[element_of[button]].name;
      if (!name.empty()) name += ' ';
      name += item.node->text;
    }
  }
  return elements;
}

int AccessibleButton(const LayoutResult& layout, std::uint64_t id) {
  for (size_t i = 0; i < layout.items().size(); ++i) {
    const LayoutItem& item = layout.items()[i];
    if (item.node->kind == NodeKind::kButton && item.identity == id &&
        Shown(layout, static_cast<int>(i))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace zelvo::view
