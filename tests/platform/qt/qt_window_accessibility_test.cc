#include "platform/qt/qt_window_accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_run_loop.h"
#include "platform/qt/qt_text_measurer.h"
#include "platform/qt/qt_window.h"
#include "ui/hosting_view.h"
#include "view/view.h"

namespace zelvo {
namespace {

using view::Node;

// A window's content in outline: a heading, the install button with a title
// and a subtitle (a busy box in its place while busy), and the two-choice
// language toggle in the corner.
struct Screen {
  bool zh = false;
  bool busy = false;
  bool disabled = false;  // the install button, shown but unavailable
  int installs = 0;

  Node Body() {
    Node install = busy ? view::HStack(view::VAlign::kCenter, 8,
                                       {view::Spinner(view::Color::White()),
                                        view::Text(zh ? "正在安装..." : "Installing...")})
                              .Accessibility({.busy = true})
                        : view::Button(view::VStack(view::HAlign::kCenter, 2,
                                                    {view::Text(zh ? "安装" : "Install"),
                                                     view::Text(zh ? "一键" : "One click")}),
                                       [this] { ++installs; })
                              .DefaultActionShortcut();
    if (disabled) install = install.Disabled();
    Node toggle = view::HStack(view::VAlign::kCenter, 4,
                               {view::Button(view::Text("中"), [this] { zh = true; })
                                    .Accessibility({.label = "中文", .selected = zh}),
                                view::Button(view::Text("EN"), [this] {
                                  zh = false;
                                }).Accessibility({.label = "English", .selected = !zh})});
    return view::ZStack(
        view::Alignment::Center(),
        {view::Rectangle().Fill(view::Color::Black()).IgnoresSafeArea(),
         view::VStack(view::HAlign::kCenter, 16,
                      {view::Text(zh ? "安装器" : "Installer").Font(28), install.Tag("install")}),
         toggle.Padding(view::Edges::kTop, 14)
             .Padding(view::Edges::kTrailing, 18)
             .Frame(view::FlexibleFrame{.max_width = view::kInfinity,
                                        .max_height = view::kInfinity,
                                        .alignment = view::Alignment::TopTrailing()})});
  }
};

class QtWindowAccessibilityTest : public ::testing::Test {
 protected:
  QtWindowAccessibilityTest()
      : window_(nullptr, WindowSpec{.title = "Zelvo Installer", .content_size = {520, 520}}) {
    host_ =
        std::make_shared<view::HostingView>([this] { return screen_.Body(); }, loop_, measurer_);
    window_.SetTitle("Zelvo Installer");
    window_.SetContentView(host_);
    window_.MakeKeyAndOrderFront();
  }

  QAccessibleInterface* Root() const {
    return QAccessible::queryAccessibleInterface(window_.widget());
  }

  struct Seen {
    QAccessible::Role role;
    std::string name;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> Children() const {
    std::vector<Seen> out;
    QAccessibleInterface* root = Root();
    for (int i = 0; i < root->childCount(); ++i) {
      QAccessibleInterface* child = root->child(i);
      out.push_back({child->role(), child->text(QAccessible::Name).toStdString()});
    }
    return out;
  }
  QAccessibleInterface* ChildNamed(const std::string& name) const {
    QAccessibleInterface* root = Root();
    for (int i = 0; i < root->childCount(); ++i) {
      if (root->child(i)->text(QAccessible::Name).toStdString() == name) return root->child(i);
    }
    return nullptr;
  }

  QtRunLoop loop_;
  view::QtTextMeasurer measurer_;
  Screen screen_;
  QtWindow window_;
  std::shared_ptr<view::HostingView> host_;
};

TEST_F(QtWindowAccessibilityTest, WindowListsTheContentsButtonsAndTextsWithRolesAndNames) {
  QAccessibleInterface* root = Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->role(), QAccessible::Window);
  EXPECT_EQ(root->text(QAccessible::Name), QStringLiteral("Zelvo Installer"));
  const std::vector<Seen> expected = {
      {QAccessible::StaticText, "Installer"},
      {QAccessible::Button, "Install One click"},
      {QAccessible::RadioButton, "中文"},
      {QAccessible::RadioButton, "English"},
  };
  EXPECT_EQ(Children(), expected);

  // Each child knows its parent and its place, and lies inside the window on
  // the screen, where the content drew it.
  const QRect window_rect(window_.widget()->mapToGlobal(QPoint(0, 0)), window_.widget()->size());
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* child = root->child(i);
    EXPECT_TRUE(child->isValid());
    EXPECT_EQ(child->parent(), root);
    EXPECT_EQ(root->indexOfChild(child), i);
    EXPECT_TRUE(window_rect.contains(child->rect())) << i;
    EXPECT_EQ(root->childAt(child->rect().center().x(), child->rect().center().y()), child);
  }
  // The same element gives the same interface on every query.
  EXPECT_EQ(root->child(1), root->child(1));
  const Rect frame = host_->AccessibleElements()[1].frame;
  EXPECT_EQ(
      root->child(1)->rect().topLeft(),
      window_.widget()->mapToGlobal(QPoint(static_cast<int>(frame.x), static_cast<int>(frame.y))));
}

TEST_F(QtWindowAccessibilityTest, PressActionRunsTheButtonAndNamesFollowTheState) {
  QAccessibleInterface* install = ChildNamed("Install One click");
  ASSERT_NE(install, nullptr);
  QAccessibleActionInterface* actions = install->actionInterface();
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  // The press comes from the event loop, after the caller has had its answer.
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(screen_.installs, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(screen_.installs, 1);
  actions->doAction(QAccessibleActionInterface::showMenuAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(screen_.installs, 1);

  // A text offers no action.
  QAccessibleInterface* heading = ChildNamed("Installer");
  ASSERT_NE(heading, nullptr);
  ASSERT_NE(heading->actionInterface(), nullptr);
  EXPECT_TRUE(heading->actionInterface()->actionNames().isEmpty());

  // The toggle's choices: checkable, the chosen one checked and selected.
  QAccessibleInterface* zh = ChildNamed("中文");
  QAccessibleInterface* en = ChildNamed("English");
  ASSERT_NE(zh, nullptr);
  ASSERT_NE(en, nullptr);
  EXPECT_TRUE(zh->state().checkable);
  EXPECT_FALSE(zh->state().checked || zh->state().selected);
  EXPECT_TRUE(en->state().checked && en->state().selected);
  // It switches the language; the same interfaces read the new texts and states.
  zh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  host_->Rebuild();
  EXPECT_EQ(heading->text(QAccessible::Name), QStringLiteral("安装器"));
  EXPECT_EQ(install->text(QAccessible::Name), QStringLiteral("安装 一键"));
  EXPECT_TRUE(zh->state().checked && zh->state().selected);
  EXPECT_FALSE(en->state().checked || en->state().selected);
  EXPECT_EQ(zh->text(QAccessible::Name), QStringLiteral("中文"));

  // The button becomes a busy box: the same interface reads its text, busy and
  // disabled, offers no action, and a press from before does nothing.
  EXPECT_FALSE(install->state().busy || install->state().disabled);
  install->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  screen_.busy = true;
  host_->Rebuild();
  QCoreApplication::processEvents();
  EXPECT_EQ(screen_.installs, 1);
  EXPECT_TRUE(install->isValid());
  EXPECT_EQ(install->role(), QAccessible::Button);
  EXPECT_EQ(install->text(QAccessible::Name), QStringLiteral("正在安装..."));
  EXPECT_TRUE(install->state().busy && install->state().disabled);
  EXPECT_TRUE(install->actionInterface()->actionNames().isEmpty());

  // A button shown but disabled: the same interface reads a button that is
  // unavailable, neither busy nor focusable, with no action.
  screen_.busy = false;
  screen_.disabled = true;
  host_->Rebuild();
  QCoreApplication::processEvents();
  EXPECT_EQ(install->role(), QAccessible::Button);
  EXPECT_EQ(install->text(QAccessible::Name), QStringLiteral("安装 一键"));
  EXPECT_TRUE(install->state().disabled);
  EXPECT_FALSE(install->state().busy || install->state().focusable);
  EXPECT_TRUE(install->actionInterface()->actionNames().isEmpty());
}

TEST_F(QtWindowAccessibilityTest, TheWindowsShowMenuActionIsOfferedBesidesItsOwn) {
  const QStringList names = Root()->actionInterface()->actionNames();
  EXPECT_TRUE(names.contains(QAccessibleActionInterface::showMenuAction()))
      << names.join(",").toStdString();
  // Without an application's menu, showing it does nothing and harms nothing.
  Root()->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(screen_.installs, 0);
}

TEST_F(QtWindowAccessibilityTest, ChangesToldToListenersAreRenamedElementsAndANewList) {
  using Changes = QtWindowAccessibility::Changes;
  const std::vector<AccessibleElement> en = host_->AccessibleElements();
  screen_.zh = true;
  host_->Rebuild();
  const std::vector<AccessibleElement> zh = host_->AccessibleElements();
  // The heading and the install button change their names, the toggle's
  // choices their states; the toggle's names do not change.
  QAccessible::State choice;
  choice.checked = true;
  choice.selected = true;
  EXPECT_EQ(
      QtWindowAccessibility::Compare(en, zh),
      (Changes{
          {en[0].id, en[1].id}, {{en[2].id, choice}, {en[3].id, choice}}, false, std::nullopt}));
  EXPECT_EQ(QtWindowAccessibility::Compare(zh, zh), Changes{});

  // The button turns into the busy box in its place: a new name and state,
  // the same list.
  screen_.busy = true;
  host_->Rebuild();
  const std::vector<AccessibleElement> busy = host_->AccessibleElements();
  QAccessible::State at_work;
  at_work.busy = true;
  at_work.disabled = true;
  EXPECT_EQ(QtWindowAccessibility::Compare(zh, busy),
            (Changes{{zh[1].id}, {{zh[1].id, at_work}}, false, std::nullopt}));
  EXPECT_TRUE(QtWindowAccessibility::Compare({}, busy).reordered);
  // With nobody listening (offscreen has no accessibility bridge) a change
  // costs nothing and tells nobody.
  QtWindowAccessibility::ContentChanged(window_.widget());
}

TEST_F(QtWindowAccessibilityTest, TheKeyboardFocusIsAStateAndTheWindowsFocusChild) {
  using Changes = QtWindowAccessibility::Changes;
  QAccessibleInterface* heading = ChildNamed("Installer");
  QAccessibleInterface* install = ChildNamed("Install One click");
  QAccessibleInterface* zh = ChildNamed("中文");
  ASSERT_NE(heading, nullptr);
  ASSERT_NE(install, nullptr);
  ASSERT_NE(zh, nullptr);
  // Buttons and choices can take the focus, texts cannot; none has it yet.
  EXPECT_TRUE(install->state().focusable && zh->state().focusable);
  EXPECT_FALSE(heading->state().focusable);
  EXPECT_FALSE(install->state().focused || zh->state().focused);
  EXPECT_EQ(Root()->focusChild(), nullptr);

  // Tab on the window: the corner's first choice comes first in reading order.
  const std::vector<AccessibleElement> before = host_->AccessibleElements();
  QTest::keyClick(window_.widget(), Qt::Key_Tab);
  const std::vector<AccessibleElement> after = host_->AccessibleElements();
  EXPECT_TRUE(zh->state().focused);
  EXPECT_EQ(Root()->focusChild(), zh);
  QAccessible::State focus;
  focus.focused = true;
  EXPECT_EQ(QtWindowAccessibility::Compare(before, after),
            (Changes{{}, {{before[2].id, focus}}, false, before[2].id}));

  // Shift+Tab: round the start to the install button, the last; the choice
  // loses the focus.
  QTest::keyClick(window_.widget(), Qt::Key_Backtab, Qt::ShiftModifier);
  const std::vector<AccessibleElement> moved = host_->AccessibleElements();
  EXPECT_TRUE(install->state().focused);
  EXPECT_FALSE(zh->state().focused);
  EXPECT_EQ(Root()->focusChild(), install);
  EXPECT_EQ(QtWindowAccessibility::Compare(after, moved),
            (Changes{{}, {{after[1].id, focus}, {after[2].id, focus}}, false, after[1].id}));

  // Space presses it, as a click would.
  QTest::keyClick(window_.widget(), Qt::Key_Space);
  EXPECT_EQ(screen_.installs, 1);
}

}  // namespace
}  // namespace zelvo
