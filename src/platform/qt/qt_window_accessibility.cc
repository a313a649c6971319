#include "platform/qt/qt_window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/qt/qt_window.h"

namespace zelvo {
namespace {

bool Pressable(const AccessibleElement& element) {
  return element.role != AccessibleElement::Role::kStaticText && !element.busy && !element.disabled;
}

QAccessible::State StateOf(const AccessibleElement& element) {
  QAccessible::State state;
  if (element.busy) {
    state.busy = true;
    state.disabled = true;
  } else if (element.disabled) {
    state.disabled = true;
  } else if (element.role != AccessibleElement::Role::kStaticText) {
    state.focusable = true;
    state.focused = element.focused;
    state.pressed = element.pressed;
  }
  if (element.role == AccessibleElement::Role::kRadioButton) {
    state.checkable = true;
    state.selectable = true;
    state.checked = element.selected;
    state.selected = element.selected;
  }
  return state;
}

std::vector<AccessibleElement> ElementsOf(QWidget* widget) {
  QtWindow* window = QtWindow::FromWidget(widget);
  if (window == nullptr) return {};
  std::shared_ptr<ContentView> content = window->content();
  return content ? content->AccessibleElements() : std::vector<AccessibleElement>{};
}

// One element of the content. Holds only the window's widget and the element's
// id; everything else is read from the content when asked.
class ElementInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  ElementInterface(QWidget* widget, std::uint64_t id) : widget_(widget), id_(id) {}

  std::uint64_t id() const { return id_; }

  bool isValid() const override { return Current().has_value(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return widget_ ? widget_->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return widget_ ? QAccessible::queryAccessibleInterface(widget_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return {};
    const std::optional<AccessibleElement> element = Current();
    return element ? QString::fromStdString(element->name) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    const std::optional<AccessibleElement> element = Current();
    if (!element) return {};
    // The content fills the window from its top-left.
    const Rect& frame = element->frame;
    const QPointF origin = widget_->mapToGlobal(QPointF(frame.x, frame.y));
    return QRectF(origin, QSizeF(frame.width, frame.height)).toAlignedRect();
  }

  QAccessible::Role role() const override {
    switch (Current().value_or(AccessibleElement{}).role) {
      case AccessibleElement::Role::kButton:
        return QAccessible::Button;
      case AccessibleElement::Role::kRadioButton:
        return QAccessible::RadioButton;
      case AccessibleElement::Role::kStaticText:
        break;
    }
    return QAccessible::StaticText;
  }

  QAccessible::State state() const override {
    const std::optional<AccessibleElement> element = Current();
    if (!element) {
      QAccessible::State gone;
      gone.invisible = true;
      gone.disabled = true;
      return gone;
    }
    return StateOf(*element);
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // QAccessibleActionInterface: buttons press, texts do nothing.
  QStringList actionNames() const override {
    const std::optional<AccessibleElement> element = Current();
    if (!element || !Pressable(*element)) return {};
    return {pressAction()};
  }
  void doAction(const QString& name) override {
    if (name != pressAction() || !widget_) return;
    // Later, from the event loop: the press may open an alert that runs until
    // it is answered, and the caller (a screen reader waiting for the reply)
    // must not wait for that.
    QPointer<QWidget> widget = widget_;
    const std::uint64_t id = id_;
    QMetaObject::invokeMethod(
        widget_.data(),
        [widget, id] {
          QtWindow* window = widget ? QtWindow::FromWidget(widget.data()) : nullptr;
          if (window == nullptr) return;
          // Held: the press may replace the content.
          if (std::shared_ptr<ContentView> content = window->content()) {
            content->PressAccessibleElement(id);
          }
        },
        Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // The element as the window shows it now; nothing once it is gone.
  std::optional<AccessibleElement> Current() const {
    if (!widget_) return std::nullopt;
    for (const AccessibleElement& element : ElementsOf(widget_.data())) {
      if (element.id == id_) return element;
    }
    return std::nullopt;
  }

  QPointer<QWidget> widget_;
  const std::uint64_t id_;
};

// The window: a widget whose children are the content's elements, and whose
// show-menu action opens the menu that a right-click opens.
class WindowInterface final : public QAccessibleWidget {
 public:
  // Listeners hear of changes from what the window shows when they first ask.
  explicit WindowInterface(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::Window), last_(ElementsOf(widget)) {}

  QStringList actionNames() const override {
    return QAccessibleWidget::actionNames() << showMenuAction();
  }
  void doAction(const QString& name) override {
    if (name != showMenuAction()) {
      QAccessibleWidget::doAction(name);
      return;
    }
    // Posted, like the press of an element: the menu's choices may open alerts.
    const QPoint at(8, 8);
    QCoreApplication::postEvent(widget(), new QContextMenuEvent(QContextMenuEvent::Keyboard, at,
                                                                widget()->mapToGlobal(at)));
  }

  ~WindowInterface() override {
    for (const auto& [id, accessible_id] : children_) {
      if (QAccessible::accessibleInterface(accessible_id) != nullptr) {
        QAccessible::deleteAccessibleInterface(accessible_id);
      }
    }
  }

  int childCount() const override { return static_cast<int>(ElementsOf(widget()).size()); }

  QAccessibleInterface* child(int index) const override {
    const std::vector<AccessibleElement> elements = ElementsOf(widget());
    if (index < 0 || index >= static_cast<int>(elements.size())) return nullptr;
    return ChildFor(elements[index].id);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* element = dynamic_cast<const ElementInterface*>(child);
    if (element == nullptr) return -1;
    const std::vector<AccessibleElement> elements = ElementsOf(widget());
    for (size_t i = 0; i < elements.size(); ++i) {
      if (elements[i].id == element->id()) return static_cast<int>(i);
    }
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = childCount() - 1; i >= 0; --i) {
      QAccessibleInterface* c = child(i);
      if (c != nullptr && c->rect().contains(x, y)) return c;
    }
    return nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    for (const AccessibleElement& element : ElementsOf(widget())) {
      if (element.focused) return ChildFor(element.id);
    }
    return nullptr;
  }

  // Tells the listeners what changed since the last call.
  void Refresh() {
    std::vector<AccessibleElement> now = ElementsOf(widget());
    const QtWindowAccessibility::Changes changes = QtWindowAccessibility::Compare(last_, now);
    last_ = std::move(now);
    for (const std::uint64_t id : changes.renamed) {
      QAccessibleEvent event(ChildFor(id), QAccessible::NameChanged);
      QAccessible::updateAccessibility(&event);
    }
    for (const auto& [id, changed] : changes.restated) {
      QAccessibleStateChangeEvent event(ChildFor(id), changed);
      QAccessible::updateAccessibility(&event);
    }
    if (changes.focused) {
      // Screen readers follow the focus by this event.
      QAccessibleEvent event(ChildFor(*changes.focused), QAccessible::Focus);
      QAccessible::updateAccessibility(&event);
    }
    if (changes.reordered) {
      QAccessibleEvent event(widget(), QAccessible::ObjectReorder);
      QAccessible::updateAccessibility(&event);
    }
  }

 private:
  QAccessibleInterface* ChildFor(std::uint64_t id) const {
    auto it = children_.find(id);
    if (it != children_.end()) {
      if (QAccessibleInterface* known = QAccessible::accessibleInterface(it->second)) return known;
    }
    auto* made = new ElementInterface(widget(), id);
    children_[id] = QAccessible::registerAccessibleInterface(made);
    return made;
  }

  // By element id; the cache owns the interfaces. Bounded by the places of
  // the tree that ever held a button or a text.
  mutable std::map<std::uint64_t, QAccessible::Id> children_;
  std::vector<AccessibleElement> last_;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (QtWindow::FromWidget(widget) == nullptr) return nullptr;
  return new WindowInterface(widget);
}

}  // namespace

void QtWindowAccessibility::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(&Factory);
}

QtWindowAccessibility::Changes QtWindowAccessibility::Compare(
    const std::vector<AccessibleElement>& before, const std::vector<AccessibleElement>& now) {
  Changes changes;
  changes.reordered = now.size() != before.size();
  for (size_t i = 0; i < now.size() && !changes.reordered; ++i) {
    changes.reordered = now[i].id != before[i].id || now[i].role != before[i].role;
  }
  for (const AccessibleElement& element : now) {
    if (!element.focused) continue;
    bool was_focused = false;
    for (const AccessibleElement& old : before) was_focused |= old.id == element.id && old.focused;
    if (!was_focused) changes.focused = element.id;
  }
  for (const AccessibleElement& element : now) {
    for (const AccessibleElement& old : before) {
      if (old.id != element.id) continue;
      if (old.name != element.name) changes.renamed.push_back(element.id);
      const QAccessible::State was = StateOf(old);
      const QAccessible::State is = StateOf(element);
      QAccessible::State changed;
      changed.busy = was.busy != is.busy;
      changed.disabled = was.disabled != is.disabled;
      changed.checked = was.checked != is.checked;
      changed.selected = was.selected != is.selected;
      changed.focused = was.focused != is.focused;
      changed.pressed = was.pressed != is.pressed;
      if (changed != QAccessible::State()) changes.restated.emplace_back(element.id, changed);
    }
  }
  return changes;
}

void QtWindowAccessibility::ContentChanged(QWidget* window_widget) {
  if (!QAccessible::isActive() || window_widget == nullptr) return;
  auto* window =
      dynamic_cast<WindowInterface*>(QAccessible::queryAccessibleInterface(window_widget));
  if (window != nullptr) window->Refresh();
}

}  // namespace zelvo
