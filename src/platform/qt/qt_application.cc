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
#include <string>
#include <utility>

#include "platform/exit_cleanup.h"
#include "platform/qt/app_menu_translator.h"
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

bool UsesMenuBar(QtApplication::MenuPlace place) {
  switch (place) {
    case QtApplication::MenuPlace::kMenuBar:
      return true;
    case QtApplication::MenuPlace::kPopup:
      return false;
    case QtApplication::MenuPlace::kNative:
      break;
  }
#ifdef __APPLE__
  return true;
#else
  return false;
#endif
}

// What must match for a menu to update the installed one in place: every
// item's kind, role and key equivalent, in order; titles and actions may differ.
void AppendShape(const Menu& menu, std::string* shape) {
  shape->push_back('[');
  for (const MenuItem& item : menu.items) {
    if (item.separator) {
      *shape += "-;";
    } else if (item.submenu) {
      *shape += item.title.empty() ? "u" : "t";
      AppendShape(*item.submenu, shape);
      shape->push_back(';');
    } else {
      *shape += "a" + std::to_string(static_cast<int>(item.role)) + "," +
                std::to_string(item.key_equivalent.size()) + ":" + item.key_equivalent + "," +
                std::to_string(item.EffectiveModifierMask()) + ";";
    }
  }
  shape->push_back(']');
}

std::string ShapeOf(const Menu& menu) {
  std::string shape;
  AppendShape(menu, &shape);
  return shape;
}

// The first item with `role`, searched through the submenus; null for none.
const MenuItem* FindRole(const Menu& menu, MenuRole role) {
  for (const MenuItem& item : menu.items) {
    if (item.submenu) {
      if (const MenuItem* found = FindRole(*item.submenu, role)) return found;
    } else if (!item.separator && item.role == role) {
      return &item;
    }
  }
  return nullptr;
}

}  // namespace

QtApplication::QtApplication(ApplicationIdentity identity, const QtImageLibrary* images,
                             std::function<void(int)> exit_process, MenuPlace menu_place)
    : identity_(std::move(identity)),
      images_(images),
      exit_process_(exit_process ? std::move(exit_process) : ExitProcess),
      use_menu_bar_(UsesMenuBar(menu_place)),
      icon_pending_(images != nullptr && !identity_.icon_names.empty()),
      deferred_(std::make_unique<QObject>()) {
  // The delegate decides what the last window's closing means.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  if (use_menu_bar_) {
    translator_ = std::make_unique<AppMenuTranslator>(QString::fromStdString(identity_.name));
    QCoreApplication::installTranslator(translator_.get());
  }
}

QtApplication::~QtApplication() {
  ClearMenu(/*now=*/true);
  delete menu_bar_;
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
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
  if (use_menu_bar_) {
    // Where Qt's Cocoa menu puts the item: About and Quit on the native
    // application menu's own places, the others in it after About.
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
  }
  auto run = std::make_shared<std::function<void()>>(item.action);
  // A copy runs: the action may install a new menu, which replaces this
  // function in place or deletes this action later (ClearMenu).
  QObject::connect(action, &QAction::triggered, action, [run] {
    const std::function<void()> action = *run;
    if (action) action();
  });
  actions_.push_back(action);
  runs_.push_back(std::move(run));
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
      menus_.push_back(sub);
      AddItems(sub, *item.submenu, false);
    } else {
      into->addAction(MakeAction(item, into));
    }
  }
}

void QtApplication::UpdateItems(const Menu& menu, std::size_t* action_index,
                                std::size_t* menu_index, bool inline_untitled_submenus) {
  // The same walk as AddItems, over the objects it made.
  for (const MenuItem& item : menu.items) {
    if (item.separator) continue;
    if (item.submenu && item.title.empty() && inline_untitled_submenus) {
      UpdateItems(*item.submenu, action_index, menu_index, false);
    } else if (item.submenu) {
      menus_[(*menu_index)++]->setTitle(MenuText(item.title));
      UpdateItems(*item.submenu, action_index, menu_index, false);
    } else {
      *runs_[*action_index] = item.action;
      actions_[(*action_index)++]->setText(MenuText(item.title));
    }
  }
}

void QtApplication::UpdateInPlace(const Menu& menu) {
  std::size_t action_index = 0;
  std::size_t menu_index = 0;
  if (use_menu_bar_) {
    for (const MenuItem& item : menu.items) {
      if (!item.submenu) continue;
      menus_[menu_index++]->setTitle(MenuText(item.title.empty() ? identity_.name : item.title));
      UpdateItems(*item.submenu, &action_index, &menu_index, false);
    }
  } else {
    UpdateItems(menu, &action_index, &menu_index, true);
  }
}

void QtApplication::SetAppMenuTitles(const Menu& menu) {
  if (!translator_) return;
  const MenuItem* about = FindRole(menu, MenuRole::kAbout);
  const MenuItem* quit = FindRole(menu, MenuRole::kQuit);
  translator_->SetTitles(about != nullptr ? QString::fromStdString(about->title) : QString(),
                         quit != nullptr ? QString::fromStdString(quit->title) : QString());
}

void QtApplication::SetMainMenu(const Menu& menu) {
  // Before any item is (re)made: Qt asks the translator as it syncs them.
  SetAppMenuTitles(menu);
  std::string shape = ShapeOf(menu);
  if (!menu_shape_.empty() && shape == menu_shape_) {
    UpdateInPlace(menu);
    return;
  }
  ClearMenu(/*now=*/false);
  menu_shape_ = std::move(shape);
  if (use_menu_bar_) {
    if (menu_bar_ == nullptr) menu_bar_ = new QMenuBar(nullptr);  // the native, global one
    for (const MenuItem& item : menu.items) {
      if (!item.submenu) continue;
      QMenu* sub = menu_bar_->addMenu(MenuText(item.title.empty() ? identity_.name : item.title));
      menus_.push_back(sub);
      AddItems(sub, *item.submenu, false);
    }
  } else {
    popup_ = new QMenu();
    AddItems(popup_, menu, true);
  }
  for (QtWindow* window : windows_) {
    for (QAction* action : actions_) window->widget()->addAction(action);
  }
}

void QtApplication::ClearMenu(bool now) {
  for (QtWindow* window : windows_) {
    for (QAction* action : actions_) window->widget()->removeAction(action);
  }
  actions_.clear();
  runs_.clear();
  menu_shape_.clear();
  // The menu bar stays; its menus (and with them their actions) go.
  std::vector<QMenu*> gone;
  if (popup_ != nullptr) gone.push_back(popup_);
  if (menu_bar_ != nullptr) {
    menu_bar_->clear();
    for (QMenu* menu : menu_bar_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
      gone.push_back(menu);
    }
  }
  for (QMenu* menu : gone) {
    if (now) {
      delete menu;
    } else {
      // Later: the old menu may be the one whose action is running.
      menu->deleteLater();
    }
  }
  menus_.clear();
  popup_ = nullptr;
}

bool QtApplication::HasMenuBar() const { return use_menu_bar_; }

void QtApplication::PopUpMainMenu(const QPoint& global_position) {
  if (!use_menu_bar_ && popup_ != nullptr && !popup_->isEmpty()) popup_->popup(global_position);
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
