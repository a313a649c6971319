#include "install/install_state.h"

#include <ostream>

namespace zelvo {

std::ostream& operator<<(std::ostream& out, const InstallState& state) {
  switch (state.kind()) {
    case InstallState::Kind::kIdle:
      return out << "idle";
    case InstallState::Kind::kInstalling:
      return out << "installing(" << state.status_file() << ")";
    case InstallState::Kind::kSucceeded:
      return out << "succeeded";
    case InstallState::Kind::kFailed:
      return out << "failed(" << state.exit_code() << ")";
  }
  return out;
}

}  // namespace zelvo
