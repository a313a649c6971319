#ifndef ZELVO_PLATFORM_STATUS_H_
#define ZELVO_PLATFORM_STATUS_H_

#include <string>
#include <utility>

namespace zelvo {

// The one error convention of the core: an operation that can fail returns a
// Status. Nothing is thrown across subsystems. A failed Status carries a message
// for the user that names what failed ("/tmp/x.status: File exists").
class Status {
 public:
  Status() = default;  // success
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }
  // "<context>: <strerror(err)>", e.g. FromErrno("/tmp/a", ENOENT).
  static Status FromErrno(const std::string& context, int err);

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }

 private:
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}
  bool failed_ = false;
  std::string message_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_STATUS_H_
