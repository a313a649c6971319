#ifndef ZELVO_PLATFORM_QT_QT_DISPLAY_FAILURE_GUARD_H_
#define ZELVO_PLATFORM_QT_QT_DISPLAY_FAILURE_GUARD_H_

#include <QtGlobal>
#include <string>

namespace zelvo {

// Put around the making of the QApplication. While it lives, Qt's messages
// are held back; a fatal one (Qt could open no display: its platform back end
// failed) ends the process with `status` after writing `line` and a newline to
// stderr, instead of Qt's abort and its advice to reinstall. When the guard
// goes, the messages held back are written as Qt writes them.
//
// One at a time; main thread only.
class QtDisplayFailureGuard {
 public:
  QtDisplayFailureGuard(std::string line, int status);
  ~QtDisplayFailureGuard();
  QtDisplayFailureGuard(const QtDisplayFailureGuard&) = delete;
  QtDisplayFailureGuard& operator=(const QtDisplayFailureGuard&) = delete;

 private:
  QtMessageHandler previous_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_DISPLAY_FAILURE_GUARD_H_
