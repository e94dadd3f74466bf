#pragma once
// The one source of time. Every timer, time-out and delayed call reads Clock::now(), so a
// test can switch to a fake clock and advance it instead of sleeping.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class Clock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  using duration = std::chrono::system_clock::duration;

  static time_point now();

  // Switches the process to a fake clock that stands at `start` until advanced.
  static void useFake(time_point start = std::chrono::system_clock::from_time_t(1'700'000'000));
  static void useReal();
  static bool isFake();
  // Moves the fake clock forward and wakes every waiter so that due timers fire.
  static void advance(duration by);
  static void advanceTo(time_point when);

  // Blocks on `cv` until notified or until `deadline` in clock time. On a fake clock the
  // wait ends when an advance reaches the deadline. Returns false when the deadline passed.
  static bool waitUntil(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                        time_point deadline);
  // As above, but the wait also ends once `realLimit` passes on the steady clock, so that a
  // wait on a fake clock that nobody advances cannot outlast a real time-out.
  static bool waitUntil(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                        time_point deadline, std::chrono::steady_clock::time_point realLimit);
};

// Seconds as a clock duration, for code that takes time-outs as doubles.
inline Clock::duration seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace platform
