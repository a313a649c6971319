#include "platform/qt/qt_application.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QObject>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/exit_cleanup.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_key_equivalent.h"

namespace zelvo {
namespace {

void ExitProcess(int status) {
  std::fflush(nullptr);
  // The run files and channels that no destructor will remove now.
  ExitCleanup::RemoveAllNow();
  // Not exit(): static destructors would run under live windows and worker
  // threads. The window system cleans up after a client that is gone.
  std::_Exit(status);
}

QString MenuText(const std::string& title) {
  // '&' marks a mnemonic in Qt; a title shows it as it is.
  return QString::fromStdString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

QtApplication::QtApplication(ApplicationIdentity identity, const QtImageLibrary* images,
                             std::function<void(int)> exit_process)
    : identity_(std::move(identity)),
      images_(images),
      exit_process_(exit_process ? std::move(exit_process) : ExitProcess),
      icon_pending_(images != nullptr && !identity_.icon_names.empty()),
      deferred_(std::make_unique<QObject>()) {
  // The delegate decides what the last window's closing means.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

QtApplication::~QtApplication() {
  ClearMenu(/*now=*/true);
  for (QtWindow* window : windows_) window->DetachFromApplication();
  delete about_;
}

void QtApplication::WindowPainted(QtWindow* /*window*/) {
  if (!icon_pending_) return;
  icon_pending_ = false;
  // After the frame has gone out: the icon is not part of it.
  QTimer::singleShot(0, deferred_.get(), [this] { SetWindowIcon(); });
}

void QtApplication::SetWindowIcon() {
  // The icon the window system shows for our windows (task bars, switchers).
  QIcon icon;
  for (int size : {16, 32, 64, 128, 256}) {
    const QImage image = images_->Render(identity_.icon_names.front(), QSize(size, size));
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  if (!icon.isNull()) QGuiApplication::setWindowIcon(icon);
}

int QtApplication::Run() {
  QTimer::singleShot(0, qApp, [this] {
    if (delegate_ != nullptr) delegate_->ApplicationDidFinishLaunching();
  });
  const int status = QApplication::exec();
  // Ended by a quit of Qt's own (the session ending): the delegate's status.
  if (status == 0 && delegate_ != nullptr) return delegate_->ApplicationExitStatus();
  return status;
}

void QtApplication::SetActivationPolicy(ActivationPolicy policy) {
  // Linux desktops have no Dock to show or hide the application in; the policy
  // is kept for those who ask.
  policy_ = policy;
}

QAction* QtApplication::MakeAction(const MenuItem& item, QObject* parent) {
  auto* action = new QAction(MenuText(item.title), parent);
  action->setShortcut(ToQtKeySequence(item.key_equivalent, item.EffectiveModifierMask()));
  action->setShortcutContext(Qt::WindowShortcut);
#ifdef __APPLE__
  switch (item.role) {
    case MenuRole::kAbout:
      action->setMenuRole(QAction::AboutRole);
      break;
    case MenuRole::kQuit:
      action->setMenuRole(QAction::QuitRole);
      break;
    case MenuRole::kNone:
      action->setMenuRole(QAction::ApplicationSpecificRole);
      break;
  }
#endif
  // A menu installed by the action deletes this one only later (ClearMenu).
  QObject::connect(action, &QAction::triggered, action, [run = item.action] {
    if (run) run();
  });
  actions_.push_back(action);
  return action;
}

void QtApplication::AddItems(QMenu* into, const Menu& menu, bool inline_untitled_submenus) {
  for (const MenuItem& item : menu.items) {
    if (item.separator) {
      into->addSeparator();
    } else if (item.submenu && item.title.empty() && inline_untitled_submenus) {
      // The main menu's application item has no title: its items are the popup.
      AddItems(into, *item.submenu, false);
    } else if (item.submenu) {
      QMenu* sub = into->addMenu(MenuText(item.title));
      AddItems(sub, *item.submenu, false);
    } else {
      into->addAction(MakeAction(item, into));
    }
  }
}

void QtApplication::SetMainMenu(const Menu& menu) {
  ClearMenu(/*now=*/false);
  popup_ = new QMenu();
#ifdef __APPLE__
  menu_bar_ = new QMenuBar(nullptr);  // the native, global menu bar
  for (const MenuItem& item : menu.items) {
    if (!item.submenu) continue;
    QMenu* sub = menu_bar_->addMenu(MenuText(item.title.empty() ? identity_.name : item.title));
    AddItems(sub, *item.submenu, false);
  }
#else
  AddItems(popup_, menu, true);
#endif
  for (QtWindow* window : windows_) {
    for (QAction* action : actions_) window->widget()->addAction(action);
  }
}

void QtApplication::ClearMenu(bool now) {
  for (QtWindow* window : windows_) {
    for (QAction* action : actions_) window->widget()->removeAction(action);
  }
  actions_.clear();
  if (now) {
    delete popup_;
    delete menu_bar_;
  } else {
    // Later: the old menu may be the one whose action is running.
    if (popup_ != nullptr) popup_->deleteLater();
    if (menu_bar_ != nullptr) menu_bar_->deleteLater();
  }
  popup_ = nullptr;
  menu_bar_ = nullptr;
}

bool QtApplication::HasMenuBar() const {
#ifdef __APPLE__
  return true;
#else
  return false;
#endif
}

void QtApplication::PopUpMainMenu(const QPoint& global_position) {
#ifndef __APPLE__
  if (popup_ != nullptr && !popup_->isEmpty()) popup_->popup(global_position);
#else
  (void)global_position;
#endif
}

void QtApplication::ActivateIgnoringOtherApps(bool /*flag*/) {
  for (QtWindow* window : windows_) {
    if (!window->IsVisible()) continue;
    window->widget()->raise();
    window->widget()->activateWindow();
  }
}

void QtApplication::Terminate() {
  if (terminating_) return;
  terminating_ = true;
  if (about_) about_->hide();
  for (QtWindow* window : windows_) window->Hide();
  exit_process_(delegate_ != nullptr ? delegate_->ApplicationExitStatus() : 0);
  terminating_ = false;
}

QMessageBox* QtApplication::about_panel() const { return about_; }

void QtApplication::OrderFrontStandardAboutPanel(const AboutPanelTexts& texts) {
  if (!about_) {
    about_ = new QMessageBox();
    about_->setAttribute(Qt::WA_DeleteOnClose);
    about_->setTextFormat(Qt::PlainText);
    about_->setText(QString::fromStdString(identity_.name));
    about_->setStandardButtons(QMessageBox::Ok);
    about_->setWindowModality(Qt::NonModal);
    if (images_ != nullptr) {
      for (const std::string& name : identity_.icon_names) {
        const QImage icon = images_->Render(name, QSize(64, 64));
        if (!icon.isNull()) {
          about_->setIconPixmap(QPixmap::fromImage(icon));
          break;
        }
      }
    }
  }
  // Every text is the product's: Qt's own "OK" would not follow the language.
  about_->setWindowTitle(QString::fromStdString(texts.title));
  about_->setInformativeText(QString::fromStdString(texts.details));
  about_->button(QMessageBox::Ok)->setText(QString::fromStdString(texts.button));
  about_->show();
  about_->raise();
  about_->activateWindow();
}

std::unique_ptr<Window> QtApplication::CreateWindow(const WindowSpec& window_spec) {
  auto window = std::make_unique<QtWindow>(this, window_spec);
  if (painter_) window->SetContentPainter(painter_);
  return window;
}

void QtApplication::SetContentPainter(QtWindow::ContentPainter painter) {
  painter_ = std::move(painter);
}

void QtApplication::WindowCreated(QtWindow* window) {
  windows_.push_back(window);
  for (QAction* action : actions_) window->widget()->addAction(action);
}

void QtApplication::WindowClosedByUser(QtWindow* window) {
  const bool another_open = std::any_of(windows_.begin(), windows_.end(),
                                        [&](QtWindow* w) { return w != window && w->IsVisible(); });
  if (another_open || terminating_ || delegate_ == nullptr) return;
  if (delegate_->ApplicationShouldTerminateAfterLastWindowClosed()) Terminate();
}

void QtApplication::WindowDestroyed(QtWindow* window) { std::erase(windows_, window); }

}  // namespace zelvo
