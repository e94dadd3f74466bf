/*
 * Tests RunLoop on the main loop: main-thread identity, one-shot and repeating timers, the order
 * of timers and posts, cross-thread wakeups, re-entrant runUntil, stop, and RunLoopThread.
 * FakeClockScope installs a clock that moves only when advanced. drain runs what is due now, and
 * pumpUntil pumps the main loop until a predicate holds or a real-time limit passes.
 */
#include "platform/foundation/run_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using velmora::test::FakeClockScope;
using velmora::test::pumpUntil;

class RunLoopTest : public velmora::test::SandboxTest {};

TEST_F(RunLoopTest, TestThreadIsTheMainThread) {
  EXPECT_TRUE(RunLoop::isMainThread());
  EXPECT_EQ(&RunLoop::current(), &RunLoop::main());
  EXPECT_TRUE(RunLoop::main().isCurrent());
  bool otherIsMain = true;
  // A thread created here is not the main thread, while the test thread is.
  std::thread([&] { otherIsMain = RunLoop::isMainThread(); }).join();
  EXPECT_FALSE(otherIsMain);
}

TEST_F(RunLoopTest, TimerFiresOnlyOnceItsDeadlineIsReached) {
  FakeClockScope fake;
  int fired = 0;
  RunLoop::main().postAfter(2s, [&] { ++fired; });

  RunLoop::main().drain();
  // At 1999ms the 2s timer is still 1ms short, so draining runs nothing.
  fake.advance(1999ms);
  RunLoop::main().drain();
  EXPECT_EQ(fired, 0);

  fake.advance(1ms);
  RunLoop::main().drain();
  EXPECT_EQ(fired, 1);
  // Advancing far past the deadline does not fire a one-shot timer again.
  fake.advance(10s);
  RunLoop::main().drain();
  EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, CancelledTimerNeverFiresAndCancelAfterFiringIsHarmless) {
  FakeClockScope fake;
  std::vector<std::string> fired;
  auto cancelled = RunLoop::main().postAfter(1s, [&] { fired.push_back("cancelled"); });
  auto kept = RunLoop::main().postAfter(1s, [&] { fired.push_back("kept"); });
  cancelled->cancel();
  EXPECT_TRUE(cancelled->isCancelled());

  fake.advance(1s);
  RunLoop::main().drain();
  EXPECT_EQ(fired, std::vector<std::string>{"kept"});
  // Cancelling a timer that has already fired changes nothing.
  kept->cancel();
  EXPECT_EQ(fired, std::vector<std::string>{"kept"});
}

TEST_F(RunLoopTest, TimersRunInDeadlineOrderAndBeforeLaterPosts) {
  FakeClockScope fake;
  std::vector<int> order;
  auto& loop = RunLoop::main();
  // The timers are posted out of deadline order, and the plain post (0) runs first because it is
  // due at once.
  loop.postAfter(3s, [&] { order.push_back(3); });
  loop.postAfter(1s, [&] { order.push_back(1); });
  loop.postAfter(2s, [&] { order.push_back(2); });
  loop.post([&] { order.push_back(0); });
  fake.advance(5s);
  // Posted after the advance: every timer that came due before it runs first.
  loop.post([&] { order.push_back(4); });
  loop.drain();
  // After the 5s advance the timers run by deadline (1, 2, 3), then the post made after the
  // advance (4).
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(RunLoopTest, RepeatingTimerCatchesUpAndCanCancelItself) {
  FakeClockScope fake;
  int ticks = 0;
  CancellableRef timer;
  // The handler reads `timer` only when it fires during a drain, by which time the assignment has
  // finished.
  timer = RunLoop::main().postRepeating(1s, [&] {
    if (++ticks == 5) timer->cancel();
  });
  fake.advance(500ms);
  RunLoop::main().drain();
  EXPECT_EQ(ticks, 0);
  // The clock is now at 3000ms, so the ticks due at 1s, 2s and 3s all run in one drain.
  fake.advance(2500ms);  // three intervals have passed
  RunLoop::main().drain();
  EXPECT_EQ(ticks, 3);
  // An hour's worth of intervals is due, but the handler cancels on tick 5, so the count stops
  // there.
  fake.advance(1h);
  RunLoop::main().drain();
  EXPECT_EQ(ticks, 5);
}

TEST_F(RunLoopTest, PostFromAnotherThreadWakesRunUntil) {
  std::atomic<bool> ranOnMain{false};
  std::thread poster([&] {
    // The task posted from another thread must run on the main loop, and running it must wake
    // pumpUntil.
    RunLoop::main().post([&] { ranOnMain = RunLoop::isMainThread(); });
  });
  EXPECT_TRUE(pumpUntil([&] { return ranOnMain.load(); }));
  poster.join();
}

// A predicate that another thread satisfies without posting anything is still noticed.
TEST_F(RunLoopTest, RunUntilNoticesStateChangedElsewhere) {
  std::atomic<bool> flag{false};
  std::thread setter([&] { flag = true; });
  // No task is posted, so pumpUntil has to re-check the predicate by itself within 5s.
  EXPECT_TRUE(pumpUntil([&] { return flag.load(); }, 5s));
  setter.join();
}

TEST_F(RunLoopTest, RunUntilWakesWhenFakeClockIsAdvancedElsewhere) {
  FakeClockScope fake;
  bool fired = false;
  RunLoop::main().postAfter(30s, [&] { fired = true; });
  // The clock is advanced from another thread, and this must wake the waiting main loop so the 30s
  // timer fires.
  std::thread advancer([] { Clock::advance(30s); });
  EXPECT_TRUE(pumpUntil([&] { return fired; }));
  advancer.join();
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterRealTimeout) {
  FakeClockScope fake;  // a fake clock that nobody advances must not hang the test
  bool fired = false;
  RunLoop::main().postAfter(1s, [&] { fired = true; });
  const auto start = std::chrono::steady_clock::now();
  // pumpUntil returns false after 30ms of real time while the fake clock stays still.
  EXPECT_FALSE(pumpUntil([&] { return fired; }, 30ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
  fake.advance(1s);
  // Once the clock is advanced the pending timer fires, and pumpUntil succeeds.
  EXPECT_TRUE(pumpUntil([&] { return fired; }));
}

TEST_F(RunLoopTest, ReentrantRunUntilPumpsTheSameLoop) {
  auto& loop = RunLoop::main();
  std::vector<std::string> steps;
  bool innerDone = false;
  loop.post([&] {
    steps.push_back("outer starts");
    loop.post([&] {
      steps.push_back("inner task");
      innerDone = true;
    });
    // A nested runUntil inside a task runs the inner task before the outer task continues.
    EXPECT_TRUE(loop.runUntil([&] { return innerDone; }, 5s));
    steps.push_back("outer ends");
  });
  EXPECT_TRUE(pumpUntil([&] { return steps.size() == 3; }));
  EXPECT_EQ(steps, (std::vector<std::string>{"outer starts", "inner task", "outer ends"}));
}

TEST_F(RunLoopTest, RunReturnsWhenStopped) {
  auto& loop = RunLoop::main();
  int ran = 0;
  loop.post([&] { ++ran; });
  // run returns after this task calls stop, and the task posted before it ran exactly once.
  loop.post([&] { loop.stop(); });
  loop.run();
  EXPECT_EQ(ran, 1);
}

TEST_F(RunLoopTest, RunLoopThreadRunsTasksOnItsOwnThread) {
  std::atomic<bool> onLoopThread{false};
  std::atomic<bool> currentIsLoop{false};
  {
    // Leaving this block destroys the RunLoopThread, so onLoopThread is checked only after the
    // worker has gone.
    RunLoopThread thread("worker");
    EXPECT_EQ(thread.name(), "worker");
    EXPECT_FALSE(thread.loop().isCurrent());
    auto* loop = &thread.loop();
    thread.loop().post([&, loop] {
      onLoopThread = loop->isCurrent() && !RunLoop::isMainThread();
      currentIsLoop = &RunLoop::current() == loop;
    });
    EXPECT_TRUE(pumpUntil([&] { return currentIsLoop.load(); }));
  }
  EXPECT_TRUE(onLoopThread);
}

// Every timer posted from several threads fires exactly once when the clock passes them.
TEST_F(RunLoopTest, TimersFromManyThreadsAllFire) {
  FakeClockScope fake;
  std::atomic<int> fired{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        // Deadlines range from 0 to 499ms, all within the 1s advance, so all 4×50 = 200 must fire.
        RunLoop::main().postAfter(std::chrono::milliseconds(i * 10 + t), [&] { ++fired; });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  fake.advance(1s);
  EXPECT_TRUE(pumpUntil([&] { return fired.load() == 200; }));
}

}  // namespace
}  // namespace platform
