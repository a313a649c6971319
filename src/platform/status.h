#ifndef ZELVO_PLATFORM_STATUS_H_
#define ZELVO_PLATFORM_STATUS_H_

#include <cstdint>
#include <string>
#include <utility>

namespace zelvo {

// Why an operation failed, as a value the product puts into words (L10n::Reason);
// the platform holds no sentence of its own for them. `subject` and `number`
// are the parameters each code names.
enum class StatusCode {
  kMessage,                  // message(): words of another program or library, as given
  kSystem,                   // subject: the path or program; number: errno
  kNotRegularFile,           // subject: the path
  kTempDirectoryNotSticky,   // subject: the directory; number: its mode bits (07777)
  kTempDirectoryOtherOwner,  // subject: the directory; number: its owner's user ID
  kNoTerminal,               // nothing
  kTerminalDidNotStartRun,   // subject: the terminal program
  kTerminalEndedBeforeRun,   // nothing
  kRunNamesTaken,            // subject: the directory the run's files go into
};

// The one error convention of the core: an operation that can fail returns a
// Status. Nothing is thrown across subsystems. A failed Status carries a code and
// its parameters, which name what failed (FromErrno("/tmp/x.status", EEXIST)).
// A Status must be looked at: the compiler refuses to let one be dropped
// silently, and a caller that has no use for a failure says so with
// IgnoreError() and a comment on why.
class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  static Status Ok() { return Status(); }
  // A failure told in words that are not the installer's own (a library's).
  static Status Error(std::string message) {
    return Status(StatusCode::kMessage, std::move(message), 0);
  }
  static Status FromErrno(const std::string& context, int err) {
    return Status(StatusCode::kSystem, context, err);
  }
  static Status Failure(StatusCode code, std::string subject = {}, std::int64_t number = 0) {
    return Status(code, std::move(subject), number);
  }

  bool ok() const { return !failed_; }
  StatusCode code() const { return code_; }
  // kMessage: the message; otherwise the code's subject.
  const std::string& subject() const { return subject_; }
  std::int64_t number() const { return number_; }
  // kMessage: the message. kSystem: "<context>: <strerror(err)>" in the C
  // library's words. Empty for the other codes, which the product words.
  std::string message() const;

  bool operator==(const Status&) const = default;

  // Drops this Status on purpose; the caller says beside it why a failure
  // changes nothing.
  void IgnoreError() const {}

 private:
  Status(StatusCode code, std::string subject, std::int64_t number)
      : failed_(true), code_(code), subject_(std::move(subject)), number_(number) {}
  bool failed_ = false;
  StatusCode code_ = StatusCode::kMessage;
  std::string subject_;
  std::int64_t number_ = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_STATUS_H_
