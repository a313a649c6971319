#include "platform/status.h"

#include <cstring>

namespace zelvo {

Status Status::FromErrno(const std::string& context, int err) {
  return Status(context + ": " + std::strerror(err));
}

}  // namespace zelvo
