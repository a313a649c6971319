#ifndef ZELVO_PLATFORM_FAKE_FAKE_SINGLE_INSTANCE_H_
#define ZELVO_PLATFORM_FAKE_FAKE_SINGLE_INSTANCE_H_

#include <functional>
#include <utility>
#include <vector>

#include "platform/single_instance.h"

namespace zelvo {

// Instances of a test that share one session: the first to claim holds the
// name until it is destroyed; a later claim hands its activation to the holder
// at once (synchronously) and is forwarded. A session marked unavailable has
// no place for the name: every claim is primary.
class FakeSingleInstance final : public SingleInstance {
 public:
  struct Session {
    FakeSingleInstance* holder = nullptr;
    bool available = true;
  };

  explicit FakeSingleInstance(Session& session) : session_(session) {}
  ~FakeSingleInstance() override {
    if (session_.holder == this) session_.holder = nullptr;
  }
  FakeSingleInstance(const FakeSingleInstance&) = delete;
  FakeSingleInstance& operator=(const FakeSingleInstance&) = delete;

  Role Claim(const Activation& own_launch) override {
    claims_.push_back(own_launch);
    if (!session_.available) return Role::kPrimary;
    if (session_.holder == nullptr || session_.holder == this) {
      session_.holder = this;
      return Role::kPrimary;
    }
    session_.holder->Receive(own_launch);
    return Role::kForwarded;
  }

  void SetActivationHandler(std::function<void(const Activation&)> handler) override {
    handler_ = std::move(handler);
  }

  // What this instance claimed with, and what later launches handed it.
  const std::vector<Activation>& claims() const { return claims_; }
  const std::vector<Activation>& received() const { return received_; }
  bool has_handler() const { return static_cast<bool>(handler_); }

 private:
  void Receive(const Activation& activation) {
    received_.push_back(activation);
    if (handler_) handler_(activation);
  }

  Session& session_;
  std::function<void(const Activation&)> handler_;
  std::vector<Activation> claims_;
  std::vector<Activation> received_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAKE_SINGLE_INSTANCE_H_
