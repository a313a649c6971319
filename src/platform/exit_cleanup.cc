#include "platform/exit_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zelvo {
namespace {

// A slot's states. Only kArmed slots are read by RemoveAllNow.
constexpr int kFree = 0;
constexpr int kWriting = 1;
constexpr int kArmed = 2;

struct Slot {
  std::atomic<int> state{kFree};
  std::atomic<unsigned> order{0};  // when it was remembered: later is larger
  ExitCleanup::Kind kind = ExitCleanup::Kind::kFile;
  char path[PATH_MAX] = {};
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

Slot g_slots[ExitCleanup::kSlots];
std::atomic<unsigned> g_next_order{1};
// Set when RemoveAllNow begins. Remember writes a path only after it has taken
// its slot and then seen this still false; RemoveAllNow sets it before it reads
// any slot. Both sequentially consistent: a slot RemoveAllNow reads is either
// armed with a whole path or skipped.
std::atomic<bool> g_removing{false};

std::once_flag g_at_exit_once;

void RemoveAtExit() { ExitCleanup::RemoveAllNow(); }

int Remember(const std::string& path, ExitCleanup::Kind kind) {
  if (path.empty() || path.size() >= PATH_MAX || path.find('\0') != std::string::npos) return -1;
  std::call_once(g_at_exit_once, [] { std::atexit(RemoveAtExit); });
  for (int i = 0; i < ExitCleanup::kSlots; ++i) {
    Slot& slot = g_slots[i];
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kWriting)) continue;
    if (g_removing.load()) {
      slot.state.store(kFree);
      return -1;
    }
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.kind = kind;
    slot.order.store(g_next_order.fetch_add(1));
    slot.state.store(kArmed);
    return i;
  }
  return -1;
}

void Forget(int slot) {
  if (slot >= 0) g_slots[slot].state.store(kFree);
}

}  // namespace

ExitCleanup::Entry::Entry(const std::string& path, Kind kind) : slot_(Remember(path, kind)) {}

ExitCleanup::Entry::~Entry() { Forget(slot_); }

ExitCleanup::Entry::Entry(Entry&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }

ExitCleanup::Entry& ExitCleanup::Entry::operator=(Entry&& other) noexcept {
  if (this != &other) {
    Forget(slot_);
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void ExitCleanup::RemoveAllNow() {
  const int saved_errno = errno;
  g_removing.store(true);
  for (Slot& slot : g_slots) {
    if (slot.state.load() == kArmed && slot.kind == Kind::kFile) unlink(slot.path);
  }
  // Directories, the most recently remembered first; a fixed table, so a
  // selection pass per directory needs no memory.
  unsigned below = UINT_MAX;
  for (;;) {
    Slot* latest = nullptr;
    unsigned latest_order = 0;
    for (Slot& slot : g_slots) {
      if (slot.state.load() != kArmed || slot.kind != Kind::kDirectory) continue;
      const unsigned order = slot.order.load();
      if (order < below && order > latest_order) {
        latest = &slot;
        latest_order = order;
      }
    }
    if (latest == nullptr) break;
    rmdir(latest->path);
    below = latest_order;
  }
  errno = saved_errno;
}

}  // namespace zelvo
