#include "platform/qt/qt_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window_accessibility.h"
#include "platform/qt/title_bar_controls.h"

namespace zelvo {
namespace {

int ToPixels(double points) { return static_cast<int>(std::lround(points)); }

}  // namespace

// The widget that is the window. It forwards what it sees to its QtWindow.
class QtWindow::Host final : public QWidget {
 public:
  explicit Host(QtWindow* owner)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
        owner_(owner),
        controls_(owner->window_spec_.closable, owner->window_spec_.miniaturizable) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // hover over the strip's controls
  }

  QtWindow* owner() const { return owner_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (owner_->content_ && owner_->painter_) owner_->painter_(painter, *owner_->content_);
    controls_.Paint(painter, isActiveWindow(), hovering_controls_);
    if (owner_->application_ != nullptr) owner_->application_->WindowPainted(owner_);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPointF p = event->position();
    pressed_control_ = controls_.WorkingControlAt(p);
    if (pressed_control_) return;
    // A control that does not work takes the press and does nothing.
    if (TitleBarControls::Area().contains(p)) return;
    content_took_press_ = false;
    if (owner_->content_) {
      // Held: the content may replace itself while handling the press.
      auto content = owner_->content_;
      content_took_press_ = content->MouseDown(p.x(), p.y());
    }
    if (content_took_press_) return;
    // The background: the window moves once the pointer has gone a few pixels.
    move_pending_ = true;
    press_global_ = event->globalPosition();
    drag_offset_ = press_global_ - QPointF(pos());
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (move_pending_ && (event->buttons() & Qt::LeftButton) &&
        (event->globalPosition() - press_global_).manhattanLength() >= QtWindow::kMoveThreshold) {
      move_pending_ = false;
      StartMove();
    }
    if (dragging_) {
      move((event->globalPosition() - drag_offset_).toPoint());
      return;
    }
    const bool hover = TitleBarControls::Area().contains(event->position());
    if (hover != hovering_controls_) {
      hovering_controls_ = hover;
      update(
          QRect(0, 0, ToPixels(TitleBarControls::Area().right()) + 2, ToPixels(kTitleBarHeight)));
    }
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const QPointF p = event->position();
    if (pressed_control_) {
      const TitleBarControls::Control control = *pressed_control_;
      pressed_control_.reset();
      if (controls_.WorkingControlAt(p) == control) PerformControl(control);
      return;
    }
    dragging_ = false;
    move_pending_ = false;
    if (content_took_press_) {
      content_took_press_ = false;
      if (owner_->content_) {
        auto content = owner_->content_;
        content->MouseUp(p.x(), p.y());
      }
    }
  }

  void leaveEvent(QEvent* event) override {
    if (hovering_controls_) {
      hovering_controls_ = false;
      update();
    }
    QWidget::leaveEvent(event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if (key == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
      if (owner_->application_ != nullptr) {
        owner_->application_->PopUpMainMenu(mapToGlobal(QPoint(8, ToPixels(kTitleBarHeight))));
      }
      return;
    }
    const Key mapped = MapKey(*event);
    // A held key presses once: its repeats would press the same button again.
    // Tab may repeat: it only moves the focus.
    if (mapped != Key::kOther && mapped != Key::kTab && mapped != Key::kBacktab &&
        event->isAutoRepeat()) {
      return;
    }
    if (mapped != Key::kOther && owner_->content_) {
      auto content = owner_->content_;
      if (content->KeyDown(mapped)) return;
    }
    QWidget::keyPressEvent(event);
  }

  // Tab and Shift+Tab belong to the content, which has no widgets for Qt to
  // move its focus between.
  bool focusNextPrevChild(bool) override { return false; }

  void contextMenuEvent(QContextMenuEvent* event) override {
    if (owner_->application_ != nullptr) owner_->application_->PopUpMainMenu(event->globalPos());
  }

  void closeEvent(QCloseEvent* event) override {
    // By the close control or the window manager: the window goes away and the
    // application decides what that means.
    event->accept();
    QPointer<Host> alive(this);
    QMetaObject::invokeMethod(
        this,
        [alive] {
          if (alive) alive->owner_->UserClosed();
        },
        Qt::QueuedConnection);
  }

  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ActivationChange) update();  // controls grey when inactive
    QWidget::changeEvent(event);
  }

 private:
  void PerformControl(TitleBarControls::Control control) {
    if (control == TitleBarControls::Control::kClose) owner_->PerformClose();
    if (control == TitleBarControls::Control::kMinimize) showMinimized();
  }

  static Key MapKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    switch (event.key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return Key::kReturn;
      case Qt::Key_Escape:
        return Key::kEscape;
      case Qt::Key_Tab:
        if (modifiers != Qt::NoModifier) return Key::kOther;
        return event.modifiers() & Qt::ShiftModifier ? Key::kBacktab : Key::kTab;
      case Qt::Key_Backtab:
        return modifiers == Qt::NoModifier ? Key::kBacktab : Key::kOther;
      case Qt::Key_Space:
        return event.modifiers() == Qt::NoModifier ? Key::kSpace : Key::kOther;
      default:
        return Key::kOther;
    }
  }

  void StartMove() {
    // The compositor or window manager moves the window where there is one;
    // under a bare X server (or offscreen) the window follows the pointer by hand.
    const bool system = owner_->system_move_
                            ? owner_->system_move_(windowHandle())
                            : windowHandle() != nullptr && windowHandle()->startSystemMove();
    if (!system) {
      dragging_ = true;
      return;
    }
    // The window manager has the pointer now and keeps its release (Qt 6.4 may
    // never hear of it): the press is over here, nothing stays held.
    ResetPress();
  }

  void ResetPress() {
    pressed_control_.reset();
    content_took_press_ = false;
    dragging_ = false;
    move_pending_ = false;
  }

  QtWindow* owner_;
  const TitleBarControls controls_;
  std::optional<TitleBarControls::Control> pressed_control_;
  bool content_took_press_ = false;
  bool dragging_ = false;
  bool move_pending_ = false;  // a background press that may yet move the window
  bool hovering_controls_ = false;
  QPointF press_global_;
  QPointF drag_offset_;
};

QtWindow::QtWindow(QtApplication* application, const WindowSpec& window_spec)
    : application_(application), window_spec_(window_spec), host_(std::make_unique<Host>(this)) {
  QtWindowAccessibility::Install();
  host_->setWindowTitle(QString::fromStdString(window_spec_.title));
  // Nobody can resize it: the content size is the window's size.
  host_->setFixedSize(ToPixels(window_spec_.content_size.width),
                      ToPixels(window_spec_.content_size.height));
  if (application_ != nullptr) application_->WindowCreated(this);
}

QtWindow::~QtWindow() {
  if (content_) {
    content_->SetNeedsDisplayHandler(nullptr);
    content_->SetShowMenuHandler(nullptr);
  }
  if (application_ != nullptr) application_->WindowDestroyed(this);
  host_->hide();
}

void QtWindow::SetTitle(const std::string& title) {
  host_->setWindowTitle(QString::fromStdString(title));
}

std::string QtWindow::Title() const { return host_->windowTitle().toStdString(); }

void QtWindow::SetContentView(std::shared_ptr<ContentView> view) {
  if (content_) {
    content_->SetNeedsDisplayHandler(nullptr);
    content_->SetShowMenuHandler(nullptr);
  }
  content_ = std::move(view);
  if (content_) {
    content_->SetFrameSize(window_spec_.content_size, kTitleBarHeight);
    QPointer<QWidget> widget(host_.get());
    content_->SetNeedsDisplayHandler([widget] {
      if (!widget) return;
      widget->update();
      QtWindowAccessibility::ContentChanged(widget);
    });
    if (application_ != nullptr && !application_->HasMenuBar()) {
      content_->SetShowMenuHandler([widget](Rect anchor) {
        QtWindow* window = widget ? FromWidget(widget.data()) : nullptr;
        if (window == nullptr || window->application_ == nullptr) return;
        // Under the anchor, right edges aligned: the control sits at the
        // window's right end and the menu opens inwards.
        QMenu* menu = window->application_->popup_menu();
        const int width = menu != nullptr ? menu->sizeHint().width() : 0;
        const QPoint at(ToPixels(anchor.x + anchor.width) - width,
                        ToPixels(anchor.y + anchor.height));
        window->application_->PopUpMainMenu(widget->mapToGlobal(at));
      });
    }
  }
  host_->update();
}

void QtWindow::Center() {
  QScreen* screen = host_->screen() != nullptr ? host_->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  host_->move(available.center() - QPoint(host_->width() / 2, host_->height() / 2));
}

void QtWindow::MakeKeyAndOrderFront() {
  // A minimized window comes back first (a later launch brings it forward).
  if (host_->isMinimized()) host_->setWindowState(host_->windowState() & ~Qt::WindowMinimized);
  host_->show();
  host_->raise();
  host_->activateWindow();
}

void QtWindow::SetContentPainter(ContentPainter painter) {
  painter_ = std::move(painter);
  host_->update();
}

void QtWindow::SetSystemMove(SystemMove system_move) { system_move_ = std::move(system_move); }

void QtWindow::PerformClose() { host_->close(); }

void QtWindow::Hide() { host_->hide(); }

bool QtWindow::IsVisible() const { return host_->isVisible(); }

QWidget* QtWindow::widget() const { return host_.get(); }

QtWindow* QtWindow::FromWidget(const QObject* object) {
  const auto* host = dynamic_cast<const Host*>(object);
  return host != nullptr ? host->owner() : nullptr;
}

void QtWindow::UserClosed() {
  if (application_ != nullptr) application_->WindowClosedByUser(this);
}

}  // namespace zelvo
