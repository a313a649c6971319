#include "x11_window_closer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <set>
#include <vector>

namespace zelvo {
namespace {

// Windows can vanish between listing and asking; such errors are expected and
// must neither print nor end the process (Xlib's default handler exits).
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

class ScopedErrorHandler {
 public:
  ScopedErrorHandler() : previous_(XSetErrorHandler(IgnoreXErrors)) {}
  ~ScopedErrorHandler() { XSetErrorHandler(previous_); }
  ScopedErrorHandler(const ScopedErrorHandler&) = delete;
  ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

 private:
  XErrorHandler previous_;
};

struct Atoms {
  Atom net_wm_name;
  Atom utf8_string;
  Atom wm_state;
  Atom net_client_list;
  Atom wm_protocols;
  Atom wm_delete_window;
};

// Reads a property as raw bytes (8-bit) or items (32-bit); empty when absent.
std::vector<unsigned char> ReadProperty(Display* display, Window window, Atom property, Atom type,
                                        int* format_out, unsigned long* items_out) {
  Atom actual_type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned char> bytes;
  if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, type, &actual_type, &format,
                         &items, &remaining, &data) == Success &&
      data != nullptr) {
    if (actual_type != None && (type == AnyPropertyType || actual_type == type)) {
      // Xlib hands 32-bit items as longs.
      const std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
      bytes.assign(data, data + items * unit);
      if (format_out != nullptr) *format_out = format;
      if (items_out != nullptr) *items_out = items;
    }
    XFree(data);
  }
  return bytes;
}

bool HasProperty(Display* display, Window window, Atom property) {
  int format = 0;
  unsigned long items = 0;
  ReadProperty(display, window, property, AnyPropertyType, &format, &items);
  return format != 0;
}

std::string NetWmName(Display* display, Window window, const Atoms& atoms) {
  auto bytes =
      ReadProperty(display, window, atoms.net_wm_name, atoms.utf8_string, nullptr, nullptr);
  return std::string(bytes.begin(), bytes.end());
}

std::string WmName(Display* display, Window window) {
  XTextProperty property{};
  if (XGetWMName(display, window, &property) == 0 || property.value == nullptr) return {};
  std::string name;
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success &&
      list != nullptr) {
    for (int i = 0; i < count; ++i) name += list[i];
    XFreeStringList(list);
  } else {
    name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
  }
  XFree(property.value);
  return name;
}

bool NameContains(Display* display, Window window, const Atoms& atoms, const std::string& text) {
  return NetWmName(display, window, atoms).find(text) != std::string::npos ||
         WmName(display, window).find(text) != std::string::npos;
}

bool IsClientWindow(Display* display, Window window, const Atoms& atoms) {
  return HasProperty(display, window, atoms.wm_state) || HasProperty(display, window, XA_WM_NAME) ||
         HasProperty(display, window, atoms.net_wm_name);
}

std::vector<Window> Children(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
    result.assign(children, children + count);
    XFree(children);
  }
  return result;
}

// The application windows: what the window manager lists, and the root's
// children, or for a child that is a frame without a name, the client inside.
std::vector<Window> TopLevelWindows(Display* display, const Atoms& atoms) {
  const Window root = DefaultRootWindow(display);
  std::set<Window> seen;
  std::vector<Window> windows;
  const auto add = [&](Window w) {
    if (seen.insert(w).second) windows.push_back(w);
  };
  int format = 0;
  unsigned long items = 0;
  auto list = ReadProperty(display, root, atoms.net_client_list, XA_WINDOW, &format, &items);
  if (format == 32) {
    const long* ids = reinterpret_cast<const long*>(list.data());
    for (unsigned long i = 0; i < items; ++i) add(static_cast<Window>(ids[i]));
  }
  for (Window child : Children(display, root)) {
    if (IsClientWindow(display, child, atoms)) {
      add(child);
      continue;
    }
    for (Window grandchild : Children(display, child)) {
      if (IsClientWindow(display, grandchild, atoms)) add(grandchild);
    }
  }
  return windows;
}

bool TakesDeleteWindow(Display* display, Window window, const Atoms& atoms) {
  Atom* protocols = nullptr;
  int count = 0;
  if (XGetWMProtocols(display, window, &protocols, &count) == 0 || protocols == nullptr) {
    return false;
  }
  const bool takes =
      std::find(protocols, protocols + count, atoms.wm_delete_window) != protocols + count;
  XFree(protocols);
  return takes;
}

}  // namespace

int X11WindowCloser::CloseWindowsWhoseNameContains(const std::string& text,
                                                   const char* display_name) {
  if (text.empty()) return 0;
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr) return 0;
  int asked = 0;
  {
    ScopedErrorHandler quiet;
    const Atoms atoms{
        XInternAtom(display, "_NET_WM_NAME", False),
        XInternAtom(display, "UTF8_STRING", False),
        XInternAtom(display, "WM_STATE", False),
        XInternAtom(display, "_NET_CLIENT_LIST", False),
        XInternAtom(display, "WM_PROTOCOLS", False),
        XInternAtom(display, "WM_DELETE_WINDOW", False),
    };
    for (Window window : TopLevelWindows(display, atoms)) {
      if (!NameContains(display, window, atoms, text)) continue;
      if (!TakesDeleteWindow(display, window, atoms)) continue;
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = atoms.wm_protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(atoms.wm_delete_window);
      event.xclient.data.l[1] = CurrentTime;
      if (XSendEvent(display, window, False, NoEventMask, &event) != 0) ++asked;
    }
    XSync(display, False);
  }
  XCloseDisplay(display);
  return asked;
}

}  // namespace zelvo
