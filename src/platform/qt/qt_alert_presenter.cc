#include "platform/qt/qt_alert_presenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "platform/qt/qt_run_loop.h"

namespace zelvo {
namespace {

QWidget* AlertParent() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->isWindow() &&
        qobject_cast<QMessageBox*>(widget) == nullptr) {
      return widget;
    }
  }
  return nullptr;
}

// Raises the run loop's modal depth for as long as it lives.
class ModalScope {
 public:
  explicit ModalScope(QtRunLoop* loop) : loop_(loop) {
    if (loop_ != nullptr) loop_->EnterModal();
  }
  ~ModalScope() {
    if (loop_ != nullptr) loop_->LeaveModal();
  }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  QtRunLoop* loop_;
};

}  // namespace

int QtAlertPresenter::RunModal(const Alert& alert) {
  QMessageBox box(AlertParent());
  box.setWindowTitle(QGuiApplication::applicationDisplayName());
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(alert.message_text));
  box.setInformativeText(QString::fromStdString(alert.informative_text));
  // Error descriptions and commands may hold '<' or '&': never read them as markup.
  for (QLabel* label : box.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  box.setIcon(alert.style == AlertStyle::kInformational ? QMessageBox::Information
                                                        : QMessageBox::Warning);

  std::vector<std::string> titles = alert.buttons;
  if (titles.empty()) titles.push_back("OK");
  std::vector<QAbstractButton*> buttons;
  int cancel_index = -1;
  if (alert.cancel_button && *alert.cancel_button < titles.size()) {
    cancel_index = static_cast<int>(*alert.cancel_button);
  }
  for (std::size_t i = 0; i < titles.size(); ++i) {
    // One role for all keeps the buttons in the order they were added.
    QPushButton* button = box.addButton(QString::fromStdString(titles[i]), QMessageBox::ActionRole);
    // Return always answers the first button, wherever the focus is.
    button->setAutoDefault(false);
    buttons.push_back(button);
  }
  box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
  if (cancel_index >= 0) box.setEscapeButton(buttons[static_cast<std::size_t>(cancel_index)]);

  {
    ModalScope modal(run_loop_);
    box.exec();
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (box.clickedButton() == buttons[i]) return kAlertFirstButtonReturn + static_cast<int>(i);
  }
  return kAlertFirstButtonReturn + (cancel_index >= 0 ? cancel_index : 0);
}

}  // namespace zelvo
