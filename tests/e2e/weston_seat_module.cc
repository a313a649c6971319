// A weston module (--modules=PATH) for the end-to-end tests: it gives a
// compositor without input devices, such as the headless backend, one seat with
// a keyboard and a pointer. Wayland clients that will not start without a seat
// (foot) then run there. Nothing types or points: the seat is only announced.

#include <libweston/libweston.h>
#include <wayland-server-core.h>

#include <new>

extern "C" {
// libweston exports these for its backends but does not declare them in the
// headers it installs.
void weston_seat_init(weston_seat* seat, weston_compositor* compositor, const char* seat_name);
void weston_seat_init_pointer(weston_seat* seat);
int weston_seat_init_keyboard(weston_seat* seat, xkb_keymap* keymap);
void weston_seat_release(weston_seat* seat);

// What weston calls once the module is loaded.
WL_EXPORT int wet_module_init(weston_compositor* compositor, int* argc, char* argv[]);
}

namespace {

struct HeadlessSeat {
  weston_seat seat{};
  wl_listener compositor_destroyed{};
};

void ReleaseSeat(wl_listener* listener, void*) {
  HeadlessSeat* headless = wl_container_of(listener, headless, compositor_destroyed);
  weston_seat_release(&headless->seat);
  delete headless;
}

}  // namespace

int wet_module_init(weston_compositor* compositor, int*, char*[]) {
  auto* headless = new (std::nothrow) HeadlessSeat;
  if (headless == nullptr) return -1;
  // Loaded twice: the first seat is enough.
  if (!weston_compositor_add_destroy_listener_once(compositor, &headless->compositor_destroyed,
                                                   ReleaseSeat)) {
    delete headless;
    return 0;
  }
  weston_seat_init(&headless->seat, compositor, "default");
  weston_seat_init_pointer(&headless->seat);
  // No keymap of its own: the compositor's configured one.
  return weston_seat_init_keyboard(&headless->seat, nullptr) < 0 ? -1 : 0;
}
