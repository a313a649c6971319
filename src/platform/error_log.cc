#include "platform/error_log.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace zelvo {

void LogError(std::string_view what) {
  std::string line = "zelvo-installer: ";
  for (const char c : what) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace zelvo
