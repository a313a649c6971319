#ifndef ZELVO_PLATFORM_QT_QT_FIRST_FRAME_MARKER_H_
#define ZELVO_PLATFORM_QT_QT_FIRST_FRAME_MARKER_H_

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace zelvo {

// For benchmarks only: tells bench/compare.sh when the process has painted its
// first frame. Compiled into the installer only when it is built with the
// ZELVO_BENCHMARK_HOOKS option (never a user option), and used as it is by the
// bare Qt window that the installer is compared with, so that both mark the
// same moment.
//
// When the environment variable ZELVO_BENCH_FIRST_FRAME_FILE names a file, the
// first paint event of any widget arms a zero-delay timer; that timer fires once
// the paint and the flush that follows it are done and the event loop is back,
// and writes CLOCK_MONOTONIC in nanoseconds, in decimal and a line feed, to the
// file (created with mode 0600 or truncated, never through a link). Without
// the variable nothing is installed. Header-only so that the bare window needs
// no library of ours. Main thread only.
class QtFirstFrameMarker final : public QObject {
 public:
  static constexpr char kFileVariable[] = "ZELVO_BENCH_FIRST_FRAME_FILE";

  // Call after the QCoreApplication exists.
  static void InstallFromEnvironment() {
    const char* path = std::getenv(kFileVariable);
    if (path == nullptr || *path == '\0' || QCoreApplication::instance() == nullptr) return;
    auto* marker = new QtFirstFrameMarker(path);
    marker->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(marker);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !armed_) {
      armed_ = true;
      QCoreApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] { Write(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  explicit QtFirstFrameMarker(const char* path) : path_(path) {}

  void Write() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int length =
        std::snprintf(line, sizeof line, "%lld\n",
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    const int fd = open(path_, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (write(fd, line, length) != length) {
      // A benchmark without its marker reports the run as missing; nothing to do here.
    }
    close(fd);
  }

  const char* path_;
  bool armed_ = false;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_FIRST_FRAME_MARKER_H_
