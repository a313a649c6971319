#ifndef ZELVO_PLATFORM_STATUS_OR_H_
#define ZELVO_PLATFORM_STATUS_OR_H_

#include <optional>
#include <utility>

#include "platform/status.h"

namespace zelvo {

// The result of an operation that yields a value or fails: the value, or the
// failed Status that says why. The same convention as Status, for operations
// whose success carries something.
template <typename T>
class [[nodiscard]] StatusOr {
 public:
  StatusOr(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  // REQUIRES: !status.ok().
  StatusOr(Status status) : status_(std::move(status)) {}  // NOLINT: a failure

  bool ok() const { return value_.has_value(); }
  // Ok() on success.
  const Status& status() const { return status_; }

  // REQUIRES: ok().
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  Status status_;
  std::optional<T> value_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_STATUS_OR_H_
