#include "platform/qt/qt_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_window_accessibility.h"

namespace zelvo {
namespace {

constexpr double kControlDiameter = 12;
constexpr double kFirstControlCenterX = 14;
constexpr double kControlSpacing = 20;

QRectF ControlRect(int index) {
  const double cx = kFirstControlCenterX + kControlSpacing * index;
  const double cy = kTitleBarHeight / 2;
  // The hit area is a little larger than the drawn circle.
  return QRectF(cx - 8, cy - 8, 16, 16);
}

int ToPixels(double points) { return static_cast<int>(std::lround(points)); }

}  // namespace

// The widget that is the window. It forwards what it sees to its QtWindow.
class QtWindow::Host final : public QWidget {
 public:
  explicit Host(QtWindow* owner)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), owner_(owner) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // hover over the strip's controls
  }

  QtWindow* owner() const { return owner_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = owner_->ContentTop();
    if (owner_->content_ && owner_->painter_) {
      painter.save();
      painter.translate(0, top);
      owner_->painter_(painter, *owner_->content_);
      painter.restore();
    }
    if (!owner_->transparent_titlebar_ || top > 0) {
      painter.fillRect(QRectF(0, 0, width(), kTitleBarHeight), QColor(0x2b, 0x2b, 0x2e));
    }
    if (owner_->title_visible_ && !owner_->transparent_titlebar_) {
      painter.setPen(QColor(0xdd, 0xdd, 0xdd));
      painter.drawText(QRectF(0, 0, width(), kTitleBarHeight), Qt::AlignCenter, windowTitle());
    }
    if (owner_->style_mask_ & kWindowStyleTitled) PaintControls(painter);
    if (owner_->application_ != nullptr) owner_->application_->WindowPainted(owner_);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPointF p = event->position();
    pressed_control_ = ControlAt(p);
    if (pressed_control_ >= 0) return;
    if (IsOnControls(p)) return;  // a disabled control takes the press and does nothing
    const double top = owner_->ContentTop();
    content_took_press_ = false;
    if (owner_->content_ && p.y() >= top) {
      // Held: the content may replace itself while handling the press.
      auto content = owner_->content_;
      content_took_press_ = content->MouseDown(p.x(), p.y() - top);
    }
    if (content_took_press_) return;
    if (owner_->movable_by_background_ || p.y() < kTitleBarHeight) StartMove(event);
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (dragging_) {
      move((event->globalPosition() - drag_offset_).toPoint());
      return;
    }
    const bool hover = IsOnControls(event->position());
    if (hover != hovering_controls_) {
      hovering_controls_ = hover;
      update(QRect(0, 0, ToPixels(ControlRect(2).right()) + 2, ToPixels(kTitleBarHeight)));
    }
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const QPointF p = event->position();
    if (pressed_control_ >= 0) {
      const int control = pressed_control_;
      pressed_control_ = -1;
      if (ControlAt(p) == control) PerformControl(control);
      return;
    }
    dragging_ = false;
    if (content_took_press_) {
      content_took_press_ = false;
      if (owner_->content_) {
        auto content = owner_->content_;
        content->MouseUp(p.x(), p.y() - owner_->ContentTop());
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
    Key mapped = Key::kOther;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) mapped = Key::kReturn;
    if (key == Qt::Key_Escape) mapped = Key::kEscape;
    // A held key presses once: its repeats would press the same button again.
    if (mapped != Key::kOther && event->isAutoRepeat()) return;
    if (mapped != Key::kOther && owner_->content_) {
      auto content = owner_->content_;
      if (content->KeyDown(mapped)) return;
    }
    QWidget::keyPressEvent(event);
  }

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
  bool ControlEnabled(int index) const {
    const std::uint64_t style = owner_->style_mask_;
    if (index == 0) return style & kWindowStyleClosable;
    if (index == 1) return style & kWindowStyleMiniaturizable;
    return style & kWindowStyleResizable;
  }

  bool IsOnControls(QPointF p) const {
    if (!(owner_->style_mask_ & kWindowStyleTitled)) return false;
    return ControlRect(0).united(ControlRect(2)).contains(p);
  }

  // The enabled control under `p`, or -1.
  int ControlAt(QPointF p) const {
    if (!(owner_->style_mask_ & kWindowStyleTitled)) return -1;
    for (int i = 0; i < 3; ++i) {
      if (ControlEnabled(i) && ControlRect(i).contains(p)) return i;
    }
    return -1;
  }

  void PerformControl(int control) {
    if (control == 0) owner_->PerformClose();
    if (control == 1) showMinimized();
    // Zoom never acts: a resizable window keeps its size limits.
  }

  void StartMove(QMouseEvent* event) {
    // The window manager moves the window where there is one; under a bare X
    // server (or offscreen) the window follows the pointer by hand.
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    drag_offset_ = event->globalPosition() - QPointF(pos());
  }

  void PaintControls(QPainter& painter) {
    static const QColor kColors[3] = {QColor(0xff, 0x5f, 0x57), QColor(0xfe, 0xbc, 0x2e),
                                      QColor(0x28, 0xc8, 0x40)};
    const bool active = isActiveWindow();
    for (int i = 0; i < 3; ++i) {
      const QRectF hit = ControlRect(i);
      const QRectF circle(hit.center().x() - kControlDiameter / 2,
                          hit.center().y() - kControlDiameter / 2, kControlDiameter,
                          kControlDiameter);
      QColor fill = kColors[i];
      if (!ControlEnabled(i) || !active) fill = QColor(0x5c, 0x5c, 0x60);
      painter.setPen(QPen(fill.darker(125), 0.5));
      painter.setBrush(fill);
      painter.drawEllipse(circle);
      if (hovering_controls_ && ControlEnabled(i)) {
        painter.setPen(QPen(QColor(0, 0, 0, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = circle.center();
        if (i == 0) {
          painter.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
          painter.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
        } else if (i == 1) {
          painter.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
        } else {
          painter.drawLine(c + QPointF(0, -3.5), c + QPointF(0, 3.5));
          painter.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
        }
      }
    }
  }

  QtWindow* owner_;
  int pressed_control_ = -1;
  bool content_took_press_ = false;
  bool dragging_ = false;
  bool hovering_controls_ = false;
  QPointF drag_offset_;
};

QtWindow::QtWindow(QtApplication* application, Rect content_rect, std::uint64_t style_mask)
    : application_(application),
      style_mask_(style_mask),
      host_(std::make_unique<Host>(this)),
      content_size_{content_rect.width, content_rect.height} {
  QtWindowAccessibility::Install();
  host_->move(ToPixels(content_rect.x), ToPixels(content_rect.y));
  ApplySizeLimits();
  if (application_ != nullptr) application_->WindowCreated(this);
}

QtWindow::~QtWindow() {
  if (content_) content_->SetNeedsDisplayHandler(nullptr);
  if (application_ != nullptr) application_->WindowDestroyed(this);
  host_->hide();
}

void QtWindow::SetTitle(const std::string& title) {
  host_->setWindowTitle(QString::fromStdString(title));
}

std::string QtWindow::Title() const { return host_->windowTitle().toStdString(); }

void QtWindow::SetTitlebarAppearsTransparent(bool transparent) {
  transparent_titlebar_ = transparent;
  host_->update();
}

void QtWindow::SetTitleVisibility(TitleVisibility visibility) {
  title_visible_ = visibility == TitleVisibility::kVisible;
  host_->update();
}

void QtWindow::SetMovableByWindowBackground(bool movable) { movable_by_background_ = movable; }

void QtWindow::SetContentView(std::shared_ptr<ContentView> view) {
  if (content_) content_->SetNeedsDisplayHandler(nullptr);
  content_ = std::move(view);
  if (content_) {
    content_->SetFrameSize(content_size_, ContentTop() > 0 ? 0 : kTitleBarHeight);
    QPointer<QWidget> widget(host_.get());
    content_->SetNeedsDisplayHandler([widget] {
      if (!widget) return;
      widget->update();
      QtWindowAccessibility::ContentChanged(widget);
    });
  }
  host_->update();
}

void QtWindow::SetContentSize(Size size) {
  content_size_ = size;
  ApplySizeLimits();
  if (content_) content_->SetFrameSize(content_size_, ContentTop() > 0 ? 0 : kTitleBarHeight);
}

void QtWindow::SetContentMinSize(Size size) {
  min_size_ = size;
  ApplySizeLimits();
}

void QtWindow::SetContentMaxSize(Size size) {
  max_size_ = size;
  ApplySizeLimits();
}

void QtWindow::ApplySizeLimits() {
  const double top = ContentTop();
  const QSize size(ToPixels(content_size_.width), ToPixels(content_size_.height + top));
  if (!(style_mask_ & kWindowStyleResizable)) {
    // Nobody can resize it: the content size is the window's size.
    host_->setFixedSize(size);
    return;
  }
  const int max = QWIDGETSIZE_MAX;
  host_->setMinimumSize(ToPixels(min_size_.width), ToPixels(min_size_.height + top));
  host_->setMaximumSize(max_size_.width > 0 ? ToPixels(max_size_.width) : max,
                        max_size_.height > 0 ? ToPixels(max_size_.height + top) : max);
  host_->resize(size);
}

void QtWindow::Center() {
  QScreen* screen = host_->screen() != nullptr ? host_->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  host_->move(available.center() - QPoint(host_->width() / 2, host_->height() / 2));
}

void QtWindow::MakeKeyAndOrderFront() {
  host_->show();
  host_->raise();
  host_->activateWindow();
}

void QtWindow::SetContentPainter(ContentPainter painter) {
  painter_ = std::move(painter);
  host_->update();
}

void QtWindow::PerformClose() { host_->close(); }

void QtWindow::Hide() { host_->hide(); }

bool QtWindow::IsVisible() const { return host_->isVisible(); }

QWidget* QtWindow::widget() const { return host_.get(); }

QtWindow* QtWindow::FromWidget(const QObject* object) {
  const auto* host = dynamic_cast<const Host*>(object);
  return host != nullptr ? host->owner() : nullptr;
}

QRectF QtWindow::CloseControlRect() { return ControlRect(0); }
QRectF QtWindow::MinimizeControlRect() { return ControlRect(1); }
QRectF QtWindow::ZoomControlRect() { return ControlRect(2); }

double QtWindow::ContentTop() const {
  return (style_mask_ & kWindowStyleFullSizeContentView) ? 0 : kTitleBarHeight;
}

void QtWindow::UserClosed() {
  if (application_ != nullptr) application_->WindowClosedByUser(this);
}

}  // namespace zelvo
