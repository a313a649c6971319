#include "platform/status.h"

#include <cstring>

namespace zelvo {

std::string Status::message() const {
  switch (code_) {
    case StatusCode::kMessage:
      return subject_;
    case StatusCode::kSystem:
      return subject_ + ": " + std::strerror(static_cast<int>(number_));
    default:
      return {};
  }
}

}  // namespace zelvo
