// Watches the X display's startup notifications: every message sent to the
// root window as _NET_STARTUP_INFO_BEGIN / _NET_STARTUP_INFO client messages
// (20 bytes each, the last ending with a NUL) is printed whole, one per line,
// as soon as it is complete. Prints "READY" once it listens.
//
// With --time it prints the X server's current time instead (what a launcher
// puts in a startup ID as "_TIME<n>": the time of the user's click) and ends.
//
// Usage: startup_info_watcher [--time]   (on $DISPLAY; runs until killed)

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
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
  if (argc > 1 && std::strcmp(argv[1], "--time") == 0) {
    // A property change on the root window comes back stamped with the time.
    const Atom probe = XInternAtom(display, "ZELVO_E2E_TIME_PROBE", False);
    const unsigned char nothing = 0;
    XChangeProperty(display, root, probe, XA_STRING, 8, PropModeReplace, &nothing, 0);
    while (true) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == PropertyNotify && event.xproperty.atom == probe) {
        std::printf("%lu\n", event.xproperty.time);
        XCloseDisplay(display);
        return 0;
      }
    }
  }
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
