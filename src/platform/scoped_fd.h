#ifndef ZELVO_PLATFORM_SCOPED_FD_H_
#define ZELVO_PLATFORM_SCOPED_FD_H_

#include <unistd.h>

namespace zelvo {

// Closes a descriptor when it goes out of scope.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  ~ScopedFd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  // Gives up ownership; the caller closes.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_SCOPED_FD_H_
