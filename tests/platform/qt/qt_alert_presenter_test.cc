#include "platform/qt/qt_alert_presenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/qt/qt_run_loop.h"
#include "qt_test_util.h"

namespace zelvo {
namespace {

using testing_qt::WhenMessageBoxShows;

Alert MakeAlert(std::vector<std::string> buttons, std::optional<std::size_t> cancel = std::nullopt,
                AlertStyle style = AlertStyle::kWarning) {
  Alert alert;
  alert.cancel_button = cancel;
  alert.SetMessageText("Uninstall Zelvo CLI?");
  alert.SetInformativeText("This removes the daemon and its data.");
  alert.SetAlertStyle(style);
  for (auto& title : buttons) alert.AddButtonWithTitle(title);
  return alert;
}

// Every key press the alert ignores is followed by Return, so a test whose
// first key does nothing still ends, and shows what Return answers.
int AnswerWithKeys(const Alert& alert, std::vector<Qt::Key> keys, QtRunLoop* loop = nullptr) {
  WhenMessageBoxShows([keys](QMessageBox* box) {
    ASSERT_NE(box, nullptr);
    for (Qt::Key key : keys) {
      if (box->isVisible()) QTest::keyClick(box, key);
    }
    if (box->isVisible()) QTest::keyClick(box, Qt::Key_Return);
  });
  return QtAlertPresenter(loop).RunModal(alert);
}

struct KeyCase {
  const char* name;
  std::vector<std::string> buttons;
  std::optional<std::size_t> cancel;
  std::vector<Qt::Key> keys;
  int expected;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class AlertKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AlertKeyTest, KeysAnswerAsTheDesktopConventionSays) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(AnswerWithKeys(MakeAlert(c.buttons, c.cancel), c.keys), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AlertKeyTest,
    ::testing::Values(
        KeyCase{"ReturnIsTheFirstButton", {"Uninstall", "Cancel"}, 1, {Qt::Key_Return}, 1000},
        KeyCase{"EnterIsTheFirstButton", {"Uninstall", "Cancel"}, 1, {Qt::Key_Enter}, 1000},
        KeyCase{"EscapeIsTheCancelButton", {"Uninstall", "Cancel"}, 1, {Qt::Key_Escape}, 1001},
        KeyCase{"CancelNeedNotBeSecond", {"Cancel", "Go", "Later"}, 0, {Qt::Key_Escape}, 1000},
        KeyCase{"ThirdButtonCounts", {"A", "B", "C"}, 2, {Qt::Key_Escape}, 1002},
        // Without a cancel button Escape does nothing; the Return after it answers.
        KeyCase{"EscapeWithoutCancelDoesNothing", {"Retry", "Quit"}, {}, {Qt::Key_Escape}, 1000},
        // The title does not make a button cancel, in any language.
        KeyCase{"ATitleAloneDoesNotCancel", {"卸载", "取消"}, {}, {Qt::Key_Escape}, 1000},
        KeyCase{"ACancelIndexPastTheButtonsIsIgnored", {"A", "B"}, 5, {Qt::Key_Escape}, 1000},
        KeyCase{"SingleButton", {"Got it"}, {}, {Qt::Key_Return}, 1000},
        KeyCase{"NoButtonGetsOk", {}, {}, {Qt::Key_Return}, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtAlertPresenterTest, ClickingAButtonAnswersItsPlace) {
  WhenMessageBoxShows([](QMessageBox* box) {
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == "Later") QTest::mouseClick(button, Qt::LeftButton);
    }
  });
  EXPECT_EQ(QtAlertPresenter().RunModal(MakeAlert({"Now", "Later", "Cancel"}, 2)), 1001);
}

TEST(QtAlertPresenterTest, ShowsTextsIconAndButtonsInTheOrderAdded) {
  Alert alert = MakeAlert({"First", "Second", "Cancel"}, 2, AlertStyle::kInformational);
  alert.SetInformativeText("Run <b>bash</b> & see");  // never read as markup
  QString text, informative;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool informative_is_plain = false;
  std::vector<int> x_positions;
  std::vector<QString> titles;
  WhenMessageBoxShows([&](QMessageBox* box) {
    ASSERT_NE(box, nullptr);
    text = box->text();
    informative = box->informativeText();
    icon = box->icon();
    for (QLabel* label : box->findChildren<QLabel*>()) {
      if (label->text() == informative) {
        informative_is_plain = label->textFormat() == Qt::PlainText;
      }
    }
    for (const char* title : {"First", "Second", "Cancel"}) {
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == title) x_positions.push_back(button->mapToGlobal(QPoint()).x());
      }
    }
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_EQ(QtAlertPresenter().RunModal(alert), 1002);
  EXPECT_EQ(text, "Uninstall Zelvo CLI?");
  EXPECT_EQ(informative, "Run <b>bash</b> & see");
  EXPECT_TRUE(informative_is_plain);
  EXPECT_EQ(icon, QMessageBox::Information);
  ASSERT_EQ(x_positions.size(), 3u);
  EXPECT_LT(x_positions[0], x_positions[1]);
  EXPECT_LT(x_positions[1], x_positions[2]);
}

TEST(QtAlertPresenterTest, WarningIsTheStyleWhenNoneIsSet) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  WhenMessageBoxShows([&](QMessageBox* box) {
    ASSERT_NE(box, nullptr);
    icon = box->icon();
    QTest::keyClick(box, Qt::Key_Return);
  });
  Alert alert;
  alert.AddButtonWithTitle("OK");
  QtAlertPresenter().RunModal(alert);
  EXPECT_EQ(icon, QMessageBox::Warning);
}

TEST(QtAlertPresenterTest, TimersWaitWhileTheAlertIsUpAndTickOnceAfter) {
  QtRunLoop loop;
  int ticks = 0;
  auto timer = loop.ScheduleTimer(0.01, true, [&](Timer&) { ++ticks; });
  int ticks_while_up = -1;
  WhenMessageBoxShows([&](QMessageBox* box) {
    ASSERT_NE(box, nullptr);
    // Let several intervals pass inside the alert's own event loop.
    QTest::qWait(100);
    ticks_while_up = ticks;
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(QtAlertPresenter(&loop).RunModal(MakeAlert({"OK"})), 1000);
  EXPECT_EQ(ticks_while_up, 0);
  EXPECT_EQ(ticks, 0);  // the missed tick comes from the event loop, after RunModal
  EXPECT_EQ(loop.modal_depth(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, 1);
  timer->Invalidate();
}

}  // namespace
}  // namespace zelvo
