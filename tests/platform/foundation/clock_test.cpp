#include "platform/foundation/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/test_support.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using velmora::test::FakeClockScope;

TEST(ClockTest, FakeClockStandsStillUntilAdvanced) {
  FakeClockScope fake;
  const auto start = Clock::now();
  EXPECT_TRUE(Clock::isFake());
  EXPECT_EQ(Clock::now(), start);
  Clock::advance(1500ms);
  EXPECT_EQ(Clock::now(), start + 1500ms);
  Clock::advanceTo(start + 10s);
  EXPECT_EQ(Clock::now(), start + 10s);
  // It never runs backwards.
  Clock::advanceTo(start);
  Clock::advance(-5s);
  EXPECT_EQ(Clock::now(), start + 10s);
}

TEST(ClockTest, RealClockFollowsSystemTime) {
  Clock::useReal();
  const auto before = std::chrono::system_clock::now();
  const auto now = Clock::now();
  EXPECT_FALSE(Clock::isFake());
  EXPECT_GE(now, before);
  EXPECT_LE(now, std::chrono::system_clock::now());
}

// A thread blocked until a fake deadline wakes only when an advance from another thread
// reaches it.
TEST(ClockTest, FakeWaitEndsWhenAdvanceReachesDeadline) {
  FakeClockScope fake;
  const auto deadline = Clock::now() + 5s;
  std::mutex mutex;
  std::condition_variable_any cv;
  std::atomic<int> wakeups{0};
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};

  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    started = true;
    while (Clock::waitUntil(cv, lock, deadline)) ++wakeups;
    finished = true;
  });
  // Once started, the waiter holds `mutex` except while it is blocked in waitUntil.
  auto whenBlocked = [&] { std::lock_guard lock(mutex); };

  // An advance short of the deadline wakes the waiter, which waits again.
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return started.load(); }));
  whenBlocked();
  Clock::advance(2s);
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return wakeups.load() >= 1; }));
  EXPECT_FALSE(finished);
  whenBlocked();
  Clock::advance(3s);
  EXPECT_TRUE(velmora::test::pumpUntil([&] { return finished.load(); }));
  waiter.join();
}

TEST(ClockTest, SwitchingClockKindWakesWaiters) {
  Clock::useReal();
  std::mutex mutex;
  std::condition_variable_any cv;
  std::atomic<bool> woke{false};
  std::atomic<bool> waiting{false};
  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    waiting = true;
    // An hour away on the real clock: only the switch can end this wait in time.
    Clock::waitUntil(cv, lock, Clock::now() + 1h);
    woke = true;
  });
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return waiting.load(); }));
  // The waiter may not be blocked yet when the switch comes; switching again until it wakes
  // covers that without sleeping.
  bool fake = false;
  EXPECT_TRUE(velmora::test::pumpUntil([&] {
    fake ? Clock::useReal() : Clock::useFake();
    fake = !fake;
    return woke.load();
  }));
  waiter.join();
  Clock::useReal();
}

TEST(ClockTest, WaitUntilPastDeadlineReturnsAtOnce) {
  FakeClockScope fake;
  std::mutex mutex;
  std::condition_variable_any cv;
  std::unique_lock lock(mutex);
  EXPECT_FALSE(Clock::waitUntil(cv, lock, Clock::now()));
  EXPECT_TRUE(lock.owns_lock());
  // A real limit ends a fake wait that nobody advances.
  EXPECT_TRUE(Clock::waitUntil(cv, lock, Clock::now() + 1h,
                               std::chrono::steady_clock::now() + 1ms));
  EXPECT_TRUE(lock.owns_lock());
}

}  // namespace
}  // namespace platform
