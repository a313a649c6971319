// Watches the X display's startup notifications: every message sent to the
// root window as _NET_STARTUP_INFO_BEGIN / _NET_STARTUP_INFO client messages
// (20 bytes each, the last ending with a NUL) is printed whole, one per line,
// as soon as it is complete. Prints "READY" once it listens.
//
// Usage: startup_info_watcher   (on $DISPLAY; runs until killed)

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <string>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "startup_info_watcher: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  // Senders address these to the root window with PropertyChangeMask.
  XSelectInput(display, root, PropertyChangeMask);
  XSync(display, False);
  std::printf("READY\n");
  std::fflush(stdout);
  std::string message;
  bool open = false;
  while (true) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage || event.xclient.format != 8) continue;
    if (event.xclient.message_type == begin) {
      message.clear();
      open = true;
    } else if (event.xclient.message_type != more || !open) {
      continue;
    }
    const char* data = event.xclient.data.b;
    const std::size_t length = strnlen(data, 20);
    message.append(data, length);
    if (length < 20) {
      std::printf("%s\n", message.c_str());
      std::fflush(stdout);
      message.clear();
      open = false;
    }
  }
}
