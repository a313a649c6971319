#ifndef ZELVO_INSTALL_INSTALL_STATE_H_
#define ZELVO_INSTALL_INSTALL_STATE_H_

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>

namespace zelvo {

// Where the window's one install run stands. A plain value: copied freely,
// compared by value, owning nothing but its payload.
//
//   idle                    no run; the install button is offered
//   installing(statusFile)  a script was handed to the terminal; the run polls
//                           the absolute status path it will write
//   succeeded               the run's result was 0 (InstallRun says which word counts)
//   failed(exitCode)        any other result; -1 when the status file's was not a
//                           whole number, 129 when the run ended without one
class InstallState {
 public:
  enum class Kind { kIdle, kInstalling, kSucceeded, kFailed };

  static InstallState Idle() { return InstallState(Kind::kIdle, {}, 0); }
  static InstallState Installing(std::string status_file) {
    return InstallState(Kind::kInstalling, std::move(status_file), 0);
  }
  static InstallState Succeeded() { return InstallState(Kind::kSucceeded, {}, 0); }
  static InstallState Failed(int64_t exit_code) {
    return InstallState(Kind::kFailed, {}, exit_code);
  }

  // Idle(), the initial value.
  InstallState() : InstallState(Kind::kIdle, {}, 0) {}

  Kind kind() const { return kind_; }
  bool is_idle() const { return kind_ == Kind::kIdle; }
  bool is_installing() const { return kind_ == Kind::kInstalling; }
  bool is_succeeded() const { return kind_ == Kind::kSucceeded; }
  bool is_failed() const { return kind_ == Kind::kFailed; }

  // The payloads. REQUIRES: the matching kind; otherwise the result is empty / 0.
  const std::string& status_file() const { return status_file_; }
  int64_t exit_code() const { return exit_code_; }

  // Same case and, for installing, the same path; for failed, the same code.
  // Payload fields of other cases are always empty / 0, so memberwise equality
  // says exactly that.
  bool operator==(const InstallState&) const = default;

 private:
  InstallState(Kind kind, std::string status_file, int64_t exit_code)
      : kind_(kind), status_file_(std::move(status_file)), exit_code_(exit_code) {}

  Kind kind_;
  std::string status_file_;
  int64_t exit_code_;
};

// "idle", "installing(/tmp/x.status)", "succeeded", "failed(-1)": for test
// failure messages.
std::ostream& operator<<(std::ostream& out, const InstallState& state);

}  // namespace zelvo

#endif  // ZELVO_INSTALL_INSTALL_STATE_H_
