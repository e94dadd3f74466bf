#include "platform/foundation/clock.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace platform {
namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// The process-wide clock state. `now()` reads the atomics without locking; every change of
// kind or fake time happens under `mutex`, which is also held while the registered waiters
// are notified.
struct ClockState {
  std::mutex mutex;
  std::atomic<bool> fake{false};
  std::atomic<Clock::duration::rep> fakeTicks{0};
  // The condition variables of the threads blocked in waitUntil (a variable appears once per
  // waiting thread).
  std::vector<std::condition_variable_any*> waiters;

  void notifyWaitersLocked() {
    for (auto* cv : waiters) cv->notify_all();
  }
};

ClockState& state() {
  // Never destroyed: threads that outlive main() may still read the clock.
  static auto* instance = new ClockState;
  return *instance;
}

Clock::time_point fakeNow(const ClockState& s) {
  return Clock::time_point(Clock::duration(s.fakeTicks.load(std::memory_order_acquire)));
}

// Holds the caller's lock and the clock's lock as one, so that the condition variable
// releases both atomically when it starts waiting. A notify issued under the clock lock (an
// advance, a change of kind) therefore cannot slip in between the waiter's check of the fake
// time and the start of its wait.
class BothLocks {
 public:
  BothLocks(std::unique_lock<std::mutex>& caller, std::unique_lock<std::mutex>& clock)
      : caller_(caller), clock_(clock) {}
  void lock() {
    caller_.lock();
    clock_.lock();
  }
  void unlock() {
    clock_.unlock();
    caller_.unlock();
  }

 private:
  std::unique_lock<std::mutex>& caller_;
  std::unique_lock<std::mutex>& clock_;
};

// Converts a wall-clock deadline into a steady one for the real clock's waits.
SteadyTime steadyDeadline(Clock::time_point deadline) {
  if (deadline == Clock::time_point::max()) return SteadyTime::max();
  auto remaining = deadline - std::chrono::system_clock::now();
  auto steadyNow = std::chrono::steady_clock::now();
  if (remaining <= Clock::duration::zero()) return steadyNow;
  auto room = std::chrono::duration_cast<Clock::duration>(SteadyTime::max() - steadyNow);
  if (remaining >= room) return SteadyTime::max();
  return steadyNow + std::chrono::duration_cast<SteadyTime::duration>(remaining);
}

}  // namespace

Clock::time_point Clock::now() {
  const auto& s = state();
  if (s.fake.load(std::memory_order_acquire)) return fakeNow(s);
  return std::chrono::system_clock::now();
}

void Clock::useFake(time_point start) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.fakeTicks.store(start.time_since_epoch().count(), std::memory_order_release);
  s.fake.store(true, std::memory_order_release);
  s.notifyWaitersLocked();
}

void Clock::useReal() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.fake.store(false, std::memory_order_release);
  s.notifyWaitersLocked();
}

bool Clock::isFake() { return state().fake.load(std::memory_order_acquire); }

void Clock::advance(duration by) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.fake.load(std::memory_order_relaxed) || by <= duration::zero()) return;
  s.fakeTicks.store(s.fakeTicks.load(std::memory_order_relaxed) + by.count(),
                    std::memory_order_release);
  s.notifyWaitersLocked();
}

void Clock::advanceTo(time_point when) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The fake clock never runs backwards.
  if (!s.fake.load(std::memory_order_relaxed) || when <= fakeNow(s)) return;
  s.fakeTicks.store(when.time_since_epoch().count(), std::memory_order_release);
  s.notifyWaitersLocked();
}

bool Clock::waitUntil(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                      time_point deadline) {
  return waitUntil(cv, lock, deadline, SteadyTime::max());
}

bool Clock::waitUntil(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                      time_point deadline, SteadyTime realLimit) {
  auto& s = state();
  std::unique_lock clockLock(s.mutex);
  const bool fake = s.fake.load(std::memory_order_relaxed);
  if ((fake ? fakeNow(s) : std::chrono::system_clock::now()) >= deadline) return false;

  s.waiters.push_back(&cv);
  BothLocks both(lock, clockLock);
  // A fake deadline only passes through an advance, which notifies; the real limit still holds.
  SteadyTime until = fake ? realLimit : std::min(realLimit, steadyDeadline(deadline));
  if (until == SteadyTime::max()) {
    cv.wait(both);
  } else {
    cv.wait_until(both, until);
  }
  s.waiters.erase(std::find(s.waiters.begin(), s.waiters.end(), &cv));
  clockLock.unlock();
  return now() < deadline;
}

}  // namespace platform
