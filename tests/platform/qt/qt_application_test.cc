#include "platform/qt/qt_application.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/installer_identity.h"
#include "build_config.h"
#include "l10n/installer_language.h"
#include "platform/qt/app_menu_translator.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_key_equivalent.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/title_bar_controls.h"
#include "testing/recording_content_view.h"

namespace zelvo {
namespace {

using ::zelvo::testing::RecordingContentView;

class RecordingDelegate : public ApplicationDelegate {
 public:
  void ApplicationDidFinishLaunching() override {
    log.push_back("launched");
    if (on_launch) on_launch();
  }
  bool ApplicationShouldTerminateAfterLastWindowClosed() override {
    log.push_back("asked");
    return terminate_after_last_window;
  }
  int ApplicationExitStatus() override { return exit_status; }
  bool terminate_after_last_window = true;
  int exit_status = 0;
  std::function<void()> on_launch;
  std::vector<std::string> log;
};

// An application whose Terminate is recorded instead of ending the test run.
class QtApplicationTest : public ::testing::Test {
 protected:
  QtApplicationTest()
      : app_(InstallerIdentity(), &images_, [this](int status) {
          exits_.push_back(status);
          // Only a running loop may be told to end: an exit() outside one would
          // end the next loop at once, a later test's alert included.
          if (loop_running_) QCoreApplication::exit(status);
        }) {
    app_.SetDelegate(&delegate_);
  }

  // The installer's window: 520 × 520, titled, closable, miniaturizable, full size.
  std::unique_ptr<Window> ShowWindow(std::shared_ptr<ContentView> content = nullptr) {
    auto window = app_.CreateWindow(AppDelegate::MakeWindowSpec(InstallerLanguage::kEn));
    if (content) window->SetContentView(content);
    window->Center();
    window->MakeKeyAndOrderFront();
    QWidget* widget = Widget(*window);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(widget));
    widget->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(widget));
    return window;
  }

  static QWidget* Widget(Window& window) { return static_cast<QtWindow&>(window).widget(); }

  // The installer's main menu; its uninstall item writes "uninstall" to the
  // delegate's log.
  Menu AppMenu() {
    return AppDelegate::MakeMainMenu(
        InstallerLanguage::kEn,
        {.about =
             [this] {
               app_.OrderFrontStandardAboutPanel(InstallerAboutPanel(InstallerLanguage::kEn));
             },
         .uninstall = [this] { delegate_.log.push_back("uninstall"); },
         .quit = [this] { app_.Terminate(); }});
  }

  QtImageLibrary images_;
  RecordingDelegate delegate_;
  std::vector<int> exits_;
  bool loop_running_ = false;
  QtApplication app_;
};

TEST_F(QtApplicationTest, RunLaunchesTheDelegateFromTheLoopAndTerminateEndsWithZero) {
  std::unique_ptr<Window> window;
  delegate_.on_launch = [&] {
    loop_running_ = true;
    window = app_.CreateWindow(AppDelegate::MakeWindowSpec(InstallerLanguage::kEn));
    window->MakeKeyAndOrderFront();
    app_.Terminate();
  };
  EXPECT_EQ(app_.Run(), 0);
  EXPECT_EQ(delegate_.log, (std::vector<std::string>{"launched"}));
  EXPECT_EQ(exits_, (std::vector<int>{0}));
  EXPECT_FALSE(Widget(*window)->isVisible());  // windows go before the process
}

TEST_F(QtApplicationTest, TerminateEndsWithTheDelegatesExitStatusAndRunReturnsIt) {
  delegate_.exit_status = 3;
  delegate_.on_launch = [&] {
    loop_running_ = true;
    app_.Terminate();
  };
  EXPECT_EQ(app_.Run(), 3);
  EXPECT_EQ(exits_, (std::vector<int>{3}));
  // Without a delegate: 0.
  app_.SetDelegate(nullptr);
  loop_running_ = false;
  app_.Terminate();
  EXPECT_EQ(exits_, (std::vector<int>{3, 0}));
}

TEST_F(QtApplicationTest, OrderingAMinimizedWindowFrontRestoresIt) {
  std::unique_ptr<Window> window = ShowWindow();
  QWidget* widget = Widget(*window);
  widget->setWindowState(Qt::WindowMinimized);
  ASSERT_TRUE(widget->isMinimized());
  window->MakeKeyAndOrderFront();
  EXPECT_FALSE(widget->isMinimized());
  EXPECT_TRUE(widget->isVisible());
}

TEST_F(QtApplicationTest, KeyEquivalentsFireTheirActionsWhileTheWindowIsActive) {
  app_.SetMainMenu(AppMenu());
  auto window = ShowWindow();
  QWidget* widget = Widget(*window);
  QTest::keyClick(widget, Qt::Key_Backspace, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(delegate_.log, (std::vector<std::string>{"uninstall"}));
  QTest::keyClick(widget, Qt::Key_Backspace, Qt::ControlModifier);  // not the shortcut
  QTest::keyClick(widget, Qt::Key_Q);
  EXPECT_EQ(delegate_.log.size(), 1u);
  EXPECT_TRUE(exits_.empty());
  QTest::keyClick(widget, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(exits_, (std::vector<int>{0}));
}

TEST_F(QtApplicationTest, ANewMenuReplacesTheOldShortcutsAsAWhole) {
  app_.SetMainMenu(AppMenu());
  auto window = ShowWindow();
  MenuItem quit;
  quit.title = "Quit";
  quit.action = [this] { app_.Terminate(); };
  quit.key_equivalent = "w";
  Menu only_quit;
  only_quit.AddItem(quit);
  app_.SetMainMenu(only_quit);
  QTest::keyClick(Widget(*window), Qt::Key_Backspace, Qt::ControlModifier | Qt::AltModifier);
  QTest::keyClick(Widget(*window), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(delegate_.log.empty());
  EXPECT_TRUE(exits_.empty());
  QTest::keyClick(Widget(*window), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(exits_.size(), 1u);
}

TEST_F(QtApplicationTest, AWindowMadeAfterTheMenuHasItsShortcutsToo) {
  auto early = ShowWindow();
  app_.SetMainMenu(AppMenu());
  early.reset();
  auto late = ShowWindow();
  QTest::keyClick(Widget(*late), Qt::Key_Backspace, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(delegate_.log, (std::vector<std::string>{"uninstall"}));
}

TEST_F(QtApplicationTest, ThePopupListsTheApplicationMenuWithShortcuts) {
  app_.SetMainMenu(AppMenu());
  ASSERT_NE(app_.popup_menu(), nullptr);
  std::vector<std::string> rows;
  for (QAction* action : app_.popup_menu()->actions()) {
    rows.push_back(action->isSeparator()
                       ? "-"
                       : action->text().toStdString() + " [" +
                             action->shortcut().toString(QKeySequence::PortableText).toStdString() +
                             "]");
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"About Zelvo Installer []", "-",
                                            "Uninstall Zelvo CLI… [Ctrl+Alt+Backspace]", "-",
                                            "Quit Zelvo Installer [Ctrl+Q]"}));
  // Choosing from the popup: About goes to the application.
  app_.popup_menu()->actions()[0]->trigger();
  ASSERT_NE(app_.about_panel(), nullptr);
  EXPECT_TRUE(app_.about_panel()->isVisible());
}

// The menu as macOS builds it, with Qt's Cocoa menu: a menu bar whose one menu
// is the application menu, About and Quit by their roles. The native merge
// itself needs a Mac; what Qt is given is seen here.
class QtMenuBarTest : public ::testing::Test {
 protected:
  Menu AppMenu(InstallerLanguage language) {
    return AppDelegate::MakeMainMenu(
        language, {.about = [this, language] { log_.push_back("about " + Code(language)); },
                   .uninstall = [this, language] { log_.push_back("uninstall " + Code(language)); },
                   .quit = [this, language] { log_.push_back("quit " + Code(language)); }});
  }
  static std::string Code(InstallerLanguage language) {
    return language == InstallerLanguage::kZh ? "zh" : "en";
  }

  // Each item of the menu bar's menus: its title, its role and the title Qt's
  // Cocoa menu gives an About or Quit item (what the translators answer for
  // "About %1" and "Quit %1", the bundle's name put in).
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    // What Qt's menu titles a merged item with: `source` translated, the name put in.
    auto merged = [](const char* role, const char* source) {
      return std::string(" (") + role + ": " +
             QCoreApplication::translate(AppMenuTranslator::kContext, source)
                 .arg(QStringLiteral("Zelvo Installer"))
                 .toStdString() +
             ")";
    };
    for (QAction* top : app_.menu_bar()->actions()) {
      rows.push_back("menu " + top->text().toStdString());
      for (QAction* action : top->menu()->actions()) {
        std::string row = action->isSeparator() ? "-" : action->text().toStdString();
        switch (action->menuRole()) {
          case QAction::AboutRole:
            row += merged("about", AppMenuTranslator::kAbout);
            break;
          case QAction::QuitRole:
            row += merged("quit", AppMenuTranslator::kQuit);
            break;
          case QAction::ApplicationSpecificRole:
            row += " (app)";
            break;
          default:
            break;
        }
        rows.push_back(row);
      }
    }
    return rows;
  }

  std::vector<std::string> log_;
  QtApplication app_{InstallerIdentity(), nullptr, [](int) {}, QtApplication::MenuPlace::kMenuBar};
};

TEST_F(QtMenuBarTest, TheApplicationMenuFollowsTheLanguageInBothDirectionsInPlace) {
  const std::vector<std::string> zh = {"menu Zelvo Installer",
                                       "关于 Zelvo Installer (about: 关于 Zelvo Installer)",
                                       "-",
                                       "卸载 Zelvo CLI… (app)",
                                       "-",
                                       "退出 Zelvo Installer (quit: 退出 Zelvo Installer)"};
  const std::vector<std::string> en = {"menu Zelvo Installer",
                                       "About Zelvo Installer (about: About Zelvo Installer)",
                                       "-",
                                       "Uninstall Zelvo CLI… (app)",
                                       "-",
                                       "Quit Zelvo Installer (quit: Quit Zelvo Installer)"};
  EXPECT_TRUE(app_.HasMenuBar());
  app_.SetMainMenu(AppMenu(InstallerLanguage::kZh));
  QMenuBar* const bar = app_.menu_bar();
  ASSERT_NE(bar, nullptr);
  const std::vector<QAction*> actions = app_.menu_actions();
  EXPECT_EQ(Rows(), zh);

  app_.SetMainMenu(AppMenu(InstallerLanguage::kEn));
  EXPECT_EQ(Rows(), en);
  app_.SetMainMenu(AppMenu(InstallerLanguage::kZh));
  EXPECT_EQ(Rows(), zh);
  // One menu bar, the same items: only their titles and actions changed.
  EXPECT_EQ(app_.menu_bar(), bar);
  EXPECT_EQ(app_.menu_actions(), actions);
  EXPECT_EQ(app_.popup_menu(), nullptr);

  // The items run the actions of the menu installed last, keys unchanged.
  app_.SetMainMenu(AppMenu(InstallerLanguage::kEn));
  for (QAction* action : app_.menu_actions()) action->trigger();
  EXPECT_EQ(log_, (std::vector<std::string>{"about en", "uninstall en", "quit en"}));
  EXPECT_EQ(actions[1]->shortcut(),
            ToQtKeySequence(kDeleteKeyEquivalent, kModifierCommand | kModifierOption));
}

TEST_F(QtMenuBarTest, AMenuOfAnotherShapeReplacesTheItemsButKeepsTheMenuBar) {
  app_.SetMainMenu(AppMenu(InstallerLanguage::kEn));
  QMenuBar* const bar = app_.menu_bar();
  Menu other;
  auto items = std::make_shared<Menu>();
  MenuItem quit;
  quit.title = "Quit Zelvo Installer";
  quit.role = MenuRole::kQuit;
  quit.key_equivalent = "q";
  quit.action = [this] { log_.push_back("other quit"); };
  items->AddItem(quit);
  MenuItem app_item;
  app_item.submenu = items;
  other.AddItem(app_item);
  app_.SetMainMenu(other);
  EXPECT_EQ(app_.menu_bar(), bar);
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"menu Zelvo Installer",
                                      "Quit Zelvo Installer (quit: Quit Zelvo Installer)"}));
  // With no About item, Qt's own text stands.
  EXPECT_EQ(QCoreApplication::translate(AppMenuTranslator::kContext, AppMenuTranslator::kAbout),
            QString::fromLatin1(AppMenuTranslator::kAbout));
  ASSERT_EQ(app_.menu_actions().size(), 1u);
  app_.menu_actions()[0]->trigger();
  EXPECT_EQ(log_, (std::vector<std::string>{"other quit"}));
}

TEST(AppMenuTranslatorTest, AnswersAboutAndQuitOnlyAndOnlyWithTheNameInTheTitle) {
  AppMenuTranslator translator(QStringLiteral("Zelvo Installer"));
  const char* context = AppMenuTranslator::kContext;
  translator.SetTitles(QStringLiteral("关于 Zelvo Installer"),
                       QStringLiteral("退出 Zelvo Installer"));
  EXPECT_EQ(translator.translate(context, "About %1", nullptr, -1), QStringLiteral("关于 %1"));
  EXPECT_EQ(translator.translate(context, "Quit %1", nullptr, -1), QStringLiteral("退出 %1"));
  // Qt's other application-menu texts and other contexts are left to Qt.
  for (const char* text : {"Hide %1", "Services", "Show All", "Preferences..."}) {
    EXPECT_TRUE(translator.translate(context, text, nullptr, -1).isNull()) << text;
  }
  EXPECT_TRUE(translator.translate("QMenuBar", "About %1", nullptr, -1).isNull());
  EXPECT_TRUE(translator.translate(nullptr, "About %1", nullptr, -1).isNull());
  // A title without the name, or with a '%' that QString::arg would read:
  // no answer rather than a wrong one.
  translator.SetTitles(QStringLiteral("关于"), QStringLiteral("退出 100% Zelvo Installer"));
  EXPECT_TRUE(translator.translate(context, "About %1", nullptr, -1).isNull());
  EXPECT_TRUE(translator.translate(context, "Quit %1", nullptr, -1).isNull());
}

TEST_F(QtApplicationTest, RightClickAndF10OpenTheMenu) {
  app_.SetMainMenu(AppMenu());
  auto window = ShowWindow();
  QWidget* widget = Widget(*window);
  QContextMenuEvent right_click(QContextMenuEvent::Mouse, QPoint(300, 300),
                                widget->mapToGlobal(QPoint(300, 300)));
  QCoreApplication::sendEvent(widget, &right_click);
  EXPECT_TRUE(app_.popup_menu()->isVisible());
  app_.popup_menu()->hide();
  QTest::keyClick(widget, Qt::Key_F10);
  EXPECT_TRUE(app_.popup_menu()->isVisible());
  app_.popup_menu()->hide();
}

// Every text on the panel is the one the product gives, in its language; shown
// again, the one panel takes the new language's texts.
TEST_F(QtApplicationTest, AboutPanelShowsIconNameAndTheProductsTexts) {
  struct Case {
    InstallerLanguage language;
    const char* title;
    QString details;
    const char* button;
  };
  const Case cases[] = {
      {InstallerLanguage::kEn, "About Zelvo Installer",
       QString("Version %1\n© 2026 Zelvo").arg(ZELVO_VERSION), "OK"},
      {InstallerLanguage::kZh, "关于 Zelvo Installer",
       QString("版本 %1\n© 2026 Zelvo").arg(ZELVO_VERSION), "确定"},
  };
  QMessageBox* first = nullptr;
  for (const Case& c : cases) {
    app_.OrderFrontStandardAboutPanel(InstallerAboutPanel(c.language));
    QMessageBox* about = app_.about_panel();
    ASSERT_NE(about, nullptr);
    if (first == nullptr) first = about;
    EXPECT_EQ(about, first);  // one panel, brought to the front again
    EXPECT_EQ(about->windowTitle(), QString(c.title));
    EXPECT_EQ(about->text(), "Zelvo Installer");
    EXPECT_EQ(about->informativeText(), c.details);
    ASSERT_EQ(about->buttons().size(), 1);
    EXPECT_EQ(about->buttons()[0]->text(), QString(c.button));
    EXPECT_FALSE(about->iconPixmap().isNull());
    EXPECT_FALSE(about->isModal());
  }
  first->close();
}

TEST_F(QtApplicationTest, ClosingTheLastWindowAsksTheDelegate) {
  for (bool answer : {false, true}) {
    delegate_.log.clear();
    delegate_.terminate_after_last_window = answer;
    auto window = ShowWindow();
    QWidget* widget = Widget(*window);
    QTest::mouseClick(
        widget, Qt::LeftButton, Qt::NoModifier,
        TitleBarControls::RectOf(TitleBarControls::Control::kClose).center().toPoint());
    QCoreApplication::processEvents();
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(delegate_.log, (std::vector<std::string>{"asked"}));
    EXPECT_EQ(exits_.size(), answer ? 1u : 0u);
  }
}

TEST_F(QtApplicationTest, ClosingOneOfTwoWindowsAsksNobody) {
  auto first = ShowWindow();
  auto second = ShowWindow();
  static_cast<QtWindow&>(*second).PerformClose();
  QCoreApplication::processEvents();
  EXPECT_TRUE(delegate_.log.empty());
  EXPECT_TRUE(exits_.empty());
}

TEST_F(QtApplicationTest, TheWindowIsFramelessFixedAndNamedForTheWindowSystem) {
  auto content = std::make_shared<RecordingContentView>();
  auto window = ShowWindow(content);
  QWidget* widget = Widget(*window);
  EXPECT_TRUE(widget->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(widget->windowTitle(), "Zelvo Installer");
  EXPECT_EQ(window->Title(), "Zelvo Installer");
  EXPECT_EQ(widget->size(), QSize(520, 520));
  EXPECT_EQ(widget->minimumSize(), QSize(520, 520));
  EXPECT_EQ(widget->maximumSize(), QSize(520, 520));
  // The content runs under the strip and learns how tall the strip is.
  ASSERT_FALSE(content->frames.empty());
  EXPECT_EQ(content->frames.back(), (RecordingContentView::Frame{{520, 520}, kTitleBarHeight}));
}

TEST_F(QtApplicationTest, PressesAndKeysReachTheContent) {
  auto content = std::make_shared<RecordingContentView>();
  auto window = ShowWindow(content);
  QWidget* widget = Widget(*window);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(260, 300));
  QTest::keyClick(widget, Qt::Key_Return);
  QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), /*autorep=*/true);
  QCoreApplication::sendEvent(widget, &held);  // a held key presses once
  QTest::keyClick(widget, Qt::Key_Escape);
  EXPECT_EQ(content->log,
            (std::vector<std::string>{"down 260,300", "up 260,300", "return", "escape"}));
  // The disabled zoom control takes its press and does nothing.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                    TitleBarControls::RectOf(TitleBarControls::Control::kZoom).center().toPoint());
  EXPECT_EQ(content->log.size(), 4u);
  EXPECT_TRUE(widget->isVisible());
}

TEST_F(QtApplicationTest, TabShiftTabAndSpaceReachTheContentOnce) {
  auto content = std::make_shared<RecordingContentView>();
  auto window = ShowWindow(content);
  QWidget* widget = Widget(*window);
  QTest::keyClick(widget, Qt::Key_Tab);
  QTest::keyClick(widget, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(widget, Qt::Key_Tab, Qt::ShiftModifier);  // as some keyboards send it
  QTest::keyClick(widget, Qt::Key_Space);
  // A held Space presses once; a held Tab goes on moving.
  QKeyEvent held_space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                       /*autorep=*/true);
  QCoreApplication::sendEvent(widget, &held_space);
  QKeyEvent held_tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QString(), /*autorep=*/true);
  QCoreApplication::sendEvent(widget, &held_tab);
  // Chords are not the content's.
  QTest::keyClick(widget, Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(content->log, (std::vector<std::string>{"tab", "backtab", "backtab", "space", "tab"}));
  EXPECT_TRUE(widget->hasFocus()) << "Qt's own focus stays on the window";
}

TEST_F(QtApplicationTest, TheContentOpensTheMenuUnderItsControlWithoutAMenuBar) {
  ASSERT_FALSE(app_.HasMenuBar());
  app_.SetMainMenu(AppMenu());
  auto content = std::make_shared<RecordingContentView>();
  auto window = ShowWindow(content);
  QWidget* widget = Widget(*window);
  ASSERT_TRUE(content->show_menu);
  content->show_menu({492, 0, 28, 28});
  QMenu* menu = app_.popup_menu();
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
  // Below the control, its right edge at the control's (the window's) right edge.
  const QRect at = menu->geometry();
  EXPECT_EQ(at.top(), widget->mapToGlobal(QPoint(0, 28)).y());
  EXPECT_EQ(at.left() + menu->sizeHint().width(), widget->mapToGlobal(QPoint(520, 0)).x());
  QStringList titles;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) titles << action->text();
  }
  EXPECT_EQ(titles,
            (QStringList{"About Zelvo Installer", "Uninstall Zelvo CLI…", "Quit Zelvo Installer"}));
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
  // The window goes, the handler stays harmless.
  auto show_menu = content->show_menu;
  window.reset();
  show_menu({492, 0, 28, 28});
  QCoreApplication::processEvents();
  EXPECT_FALSE(menu->isVisible());
}

// A background press moves the window only once the pointer has gone
// kMoveThreshold pixels; then the window system is asked first, and only where
// it refuses does the window follow the pointer itself.
TEST_F(QtApplicationTest, ADragPastTheThresholdAsksTheWindowSystemThenMovesByHand) {
  struct Case {
    const char* name;
    bool system_accepts;
    QPoint first_move;  // from the press
    int asked_after_first;
    QPoint moved_after_first;
  };
  const int t = QtWindow::kMoveThreshold;
  const Case cases[] = {
      {"below the threshold", false, QPoint(t - 2, 1), 0, QPoint(0, 0)},
      {"at the threshold, refused", false, QPoint(t, 0), 1, QPoint(t, 0)},
      {"past it, refused", false, QPoint(30, 40), 1, QPoint(30, 40)},
      {"past it, accepted", true, QPoint(30, 40), 1, QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto content = std::make_shared<RecordingContentView>();
    content->takes_press = false;  // the background
    auto window = ShowWindow(content);
    QWidget* widget = Widget(*window);
    int asked = 0;
    static_cast<QtWindow&>(*window).SetSystemMove([&](QWindow* handle) {
      EXPECT_EQ(handle, widget->windowHandle());
      ++asked;
      return c.system_accepts;
    });
    const QPoint before = widget->pos();
    const QPoint press(100, 400);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(widget, press + c.first_move);
    EXPECT_EQ(asked, c.asked_after_first);
    EXPECT_EQ(widget->pos(), before + c.moved_after_first);
    if (c.system_accepts) {
      // The window manager has the drag and keeps its release: further motion
      // with the button still down neither moves the window by hand nor asks
      // again.
      QMouseEvent motion(QEvent::MouseMove, QPointF(200, 450),
                         widget->mapToGlobal(QPointF(200, 450)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
      QCoreApplication::sendEvent(widget, &motion);
      EXPECT_EQ(widget->pos(), before);
      EXPECT_EQ(asked, 1);
      // A release that does come late changes nothing either.
      QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(200, 450));
      EXPECT_EQ(widget->pos(), before);
    } else {
      QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, press + c.first_move);
      QTest::mouseMove(widget, press + QPoint(60, 60));  // after the release: nothing
      EXPECT_EQ(widget->pos(), before + c.moved_after_first);
    }
    EXPECT_EQ(content->log, (std::vector<std::string>{"down 100,400"}));
  }
}

TEST_F(QtApplicationTest, AfterASystemMoveTheNextClickIsAPlainClick) {
  auto content = std::make_shared<RecordingContentView>();
  auto window = ShowWindow(content);
  QWidget* widget = Widget(*window);
  static_cast<QtWindow&>(*window).SetSystemMove([](QWindow*) { return true; });
  content->takes_press = false;
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 400));
  QTest::mouseMove(widget, QPoint(140, 400));
  // No release comes. The next press lands on a control of the content: it is
  // the content's, from press to release, and the window stays where it is.
  content->takes_press = true;
  const QPoint before = widget->pos();
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(260, 300));
  QTest::mouseMove(widget, QPoint(300, 330));
  EXPECT_EQ(widget->pos(), before);
  EXPECT_EQ(content->log, (std::vector<std::string>{"down 100,400", "down 260,300", "up 260,300"}));
}

TEST_F(QtApplicationTest, DraggingTheBackgroundMovesTheWindow) {
  auto content = std::make_shared<RecordingContentView>();
  content->takes_press = false;  // the background
  auto window = ShowWindow(content);
  QWidget* widget = Widget(*window);
  const QPoint before = widget->pos();
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 400));
  QTest::mouseMove(widget, QPoint(130, 440));
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(130, 440));
  EXPECT_EQ(widget->pos(), before + QPoint(30, 40));
  EXPECT_EQ(content->log, (std::vector<std::string>{"down 100,400"}));
}

TEST_F(QtApplicationTest, ContentIsPaintedThroughTheHookAndTheControlsOnTop) {
  int paints = 0;
  app_.SetContentPainter([&](QPainter& painter, ContentView&) {
    ++paints;
    painter.fillRect(QRect(0, 0, 520, 520), QColor(0x10, 0x20, 0x30));
  });
  auto content = std::make_shared<RecordingContentView>();
  auto window = ShowWindow(content);
  QWidget* widget = Widget(*window);
  const QImage image = widget->grab().toImage();
  EXPECT_EQ(image.pixelColor(260, 260), QColor(0x10, 0x20, 0x30));
  const QPoint close =
      TitleBarControls::RectOf(TitleBarControls::Control::kClose).center().toPoint();
  const QPoint zoom = TitleBarControls::RectOf(TitleBarControls::Control::kZoom).center().toPoint();
  EXPECT_EQ(image.pixelColor(close), QColor(0xff, 0x5f, 0x57));
  EXPECT_EQ(image.pixelColor(zoom), QColor(0x5c, 0x5c, 0x60));  // disabled: not resizable
  // The content asks to be drawn again; the window repaints.
  const int before = paints;
  ASSERT_TRUE(content->needs_display);
  content->needs_display();
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints > before; }, 5000));
}

TEST_F(QtApplicationTest, TheIconGoesToTheWindowSystemAfterTheFirstFrame) {
  QGuiApplication::setWindowIcon(QIcon());  // process-wide: an earlier test's may be there
  std::vector<bool> icon_while_painting;
  app_.SetContentPainter([&](QPainter&, ContentView&) {
    icon_while_painting.push_back(!QGuiApplication::windowIcon().isNull());
  });
  auto window = ShowWindow(std::make_shared<RecordingContentView>());
  ASSERT_FALSE(icon_while_painting.empty());
  EXPECT_FALSE(icon_while_painting.front());
  ASSERT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::windowIcon().isNull(); }, 5000));
  const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
  for (int side : {16, 32, 64, 128, 256}) {
    EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
  }
}

TEST_F(QtApplicationTest, ActivateBringsTheWindowForward) {
  auto window = ShowWindow();
  app_.ActivateIgnoringOtherApps(true);
  EXPECT_TRUE(Widget(*window)->isActiveWindow());
  app_.SetActivationPolicy(ActivationPolicy::kRegular);
  EXPECT_EQ(app_.activation_policy(), ActivationPolicy::kRegular);
}

struct KeyMapCase {
  std::string key;
  std::uint64_t mask;
  const char* expected;  // QKeySequence::PortableText
};

TEST(QtKeyEquivalentTest, MapsTheDesktopsModifiersAndKeys) {
  const KeyMapCase cases[] = {
      {"q", kModifierCommand, "Ctrl+Q"},
      {kDeleteKeyEquivalent, kModifierCommand | kModifierOption, "Ctrl+Alt+Backspace"},
      {"Q", kModifierCommand | kModifierShift, "Ctrl+Shift+Q"},
      {"a", kModifierControl, "Meta+A"},
      {",", kModifierCommand, "Ctrl+,"},
      {"\r", 0, "Return"},
      {"\x1b", 0, "Esc"},
      {"", kModifierCommand, ""},
      {"ab", kModifierCommand, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToQtKeySequence(c.key, c.mask).toString(QKeySequence::PortableText).toStdString(),
              c.expected)
        << "key " << c.key;
  }
}

}  // namespace
}  // namespace zelvo
