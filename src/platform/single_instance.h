#ifndef ZELVO_PLATFORM_SINGLE_INSTANCE_H_
#define ZELVO_PLATFORM_SINGLE_INSTANCE_H_

#include <functional>
#include <string>

namespace zelvo {

// One instance of the application per user session. The first launch claims
// the application's name where the desktop keeps such names; a later launch
// finds it taken, asks the instance holding it to come forward and ends.
//
// Main thread only. Owned by the application's entry; whoever it hands
// activations to outlives it or is told to stop by SetActivationHandler(nullptr).
class SingleInstance {
 public:
  // What a launch carries from the desktop that started it, so that the
  // instance it reaches may take the focus in its place and end the launch's
  // busy feedback. Empty values: the launch carried none.
  struct Activation {
    // The Wayland activation token (xdg-activation).
    std::string activation_token;
    // The X11 startup-notification ID.
    std::string startup_id;
    bool operator==(const Activation&) const = default;
  };

  enum class Role {
    // This process holds the name: it runs, and later launches reach it.
    kPrimary,
    // Another process holds it and has been handed `activation`: this one
    // should end, with status 0.
    kForwarded,
  };

  virtual ~SingleInstance() = default;

  // Claims the name once. Where the desktop offers no way to find another
  // instance, or the one holding the name does not answer, the result is
  // kPrimary: the application still runs.
  virtual Role Claim(const Activation& own_launch) = 0;

  // While primary: `handler` runs on the main thread for each later launch,
  // with what that launch carried. The real one has already passed the token
  // or startup ID on to the window system when the handler runs.
  virtual void SetActivationHandler(std::function<void(const Activation&)> handler) = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_SINGLE_INSTANCE_H_
