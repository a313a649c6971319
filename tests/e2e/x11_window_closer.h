#ifndef ZELVO_TESTS_E2E_X11_WINDOW_CLOSER_H_
#define ZELVO_TESTS_E2E_X11_WINDOW_CLOSER_H_

#include <string>

namespace zelvo {

// For the end-to-end tests: the window system asking windows to close, as a
// user closing them would. Asks top-level X11 windows to close by their name: each window whose WM_NAME or _NET_WM_NAME (UTF-8) contains the text gets
// the ICCCM WM_DELETE_WINDOW message, if it takes that message. Works with a
// window manager (its client list, or one level below its frames) and without
// one (the root window's children).
//
// Plain Xlib on a connection of its own; main thread only. Returns the number of
// windows asked, after the requests have reached the server (XSync). Returns 0,
// silently, when `display_name` (null: $DISPLAY) cannot be opened or the text is
// empty (which would match every window).
class X11WindowCloser {
 public:
  static int CloseWindowsWhoseNameContains(const std::string& text,
                                           const char* display_name = nullptr);
};

}  // namespace zelvo

#endif  // ZELVO_TESTS_E2E_X11_WINDOW_CLOSER_H_
