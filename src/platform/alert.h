#ifndef ZELVO_PLATFORM_ALERT_H_
#define ZELVO_PLATFORM_ALERT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelvo {

enum class AlertStyle { kWarning = 0, kInformational = 1 };

// The answer of RunModal for the first button added; the second answers 1001,
// and so on.
inline constexpr int kAlertFirstButtonReturn = 1000;

// A modal alert as a value: what the desktop shows. Built with the setters in the
// order the caller likes; buttons keep the order in which they were added.
struct Alert {
  std::string message_text;
  std::string informative_text;
  AlertStyle style = AlertStyle::kWarning;
  std::vector<std::string> buttons;
  // The index of the button that cancels (Escape answers it); none when no
  // button cancels.
  std::optional<std::size_t> cancel_button;

  void SetMessageText(std::string text) { message_text = std::move(text); }
  void SetInformativeText(std::string text) { informative_text = std::move(text); }
  void SetAlertStyle(AlertStyle s) { style = s; }
  void AddButtonWithTitle(std::string title) { buttons.push_back(std::move(title)); }
  // Adds a button that cancels.
  void AddCancelButtonWithTitle(std::string title) {
    cancel_button = buttons.size();
    buttons.push_back(std::move(title));
  }
  bool operator==(const Alert&) const = default;
};

// Shows alerts. Main thread only. RunModal blocks until the user answers and
// returns kAlertFirstButtonReturn + index of the button chosen. The first button
// is the default (Return); the cancel button, if any, answers Escape.
// Timers of the default run-loop mode do not fire while an alert is up.
class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  virtual int RunModal(const Alert& alert) = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_ALERT_H_
