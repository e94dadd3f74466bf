/*
 * Checks DispatchQueue as a serial worker with its own thread. Tasks run in submission order, and
 * sync blocks the caller but runs inline when called from the queue itself. Timed tasks from after
 * and every fire only when the fake clock is advanced, and cancel stops them. The main queue runs
 * only when the test thread pumps the main loop. Several tests use an empty sync as a barrier,
 * since the serial order means every earlier task has finished once it returns. A queue's
 * destructor waits for a running task, and a queue released from its own task discards whatever
 * work is still pending.
 */
#include "platform/foundation/dispatch_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using velmora::test::FakeClockScope;
using velmora::test::pumpUntil;

class DispatchQueueTest : public velmora::test::SandboxTest {};

TEST_F(DispatchQueueTest, RunsTasksInOrderOnItsOwnThread) {
  auto queue = DispatchQueue::create("order");
  EXPECT_EQ(queue->label(), "order");
  EXPECT_FALSE(queue->isCurrent());
  // The barrier sync makes order safe to read afterwards without a lock.
  std::vector<int> order;  // touched only on the queue until the sync below
  std::atomic<bool> allOnQueue{true};
  for (int i = 0; i < 100; ++i) {
    queue->async([&, i] {
      // Every task checks that it is on this queue and not on the main thread.
      if (!queue->isCurrent() || RunLoop::isMainThread()) allOnQueue = false;
      order.push_back(i);
    });
  }
  queue->sync([] {});
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(allOnQueue);
}

TEST_F(DispatchQueueTest, SyncWaitsForTheTaskAndRunsAtOnceFromTheQueueItself) {
  auto queue = DispatchQueue::create("sync");
  int value = 0;
  queue->sync([&] { value = 1; });
  EXPECT_EQ(value, 1);

  std::vector<std::string> steps;
  queue->sync([&] {
    steps.push_back("outer");
    // A sync to the same queue from its own thread runs inline instead of waiting behind the outer
    // task.
    queue->sync([&] { steps.push_back("nested"); });  // must not deadlock
    steps.push_back("after nested");
  });
  EXPECT_EQ(steps, (std::vector<std::string>{"outer", "nested", "after nested"}));
}

TEST_F(DispatchQueueTest, SyncFromManyThreadsIsSerial) {
  auto queue = DispatchQueue::create("serial");
  int counter = 0;  // guarded only by the queue's serial order
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // 4 threads times 250 increments gives 1000; a lost update would show as a smaller count.
      for (int i = 0; i < 250; ++i) queue->sync([&] { ++counter; });
    });
  }
  for (auto& thread : threads) thread.join();
  queue->sync([] {});
  EXPECT_EQ(counter, 1000);
}

TEST_F(DispatchQueueTest, AfterFiresOnTheFakeClockAndCanBeCancelled) {
  FakeClockScope fake;
  auto queue = DispatchQueue::create("after");
  std::atomic<int> fired{0};
  std::atomic<int> cancelledFired{0};
  queue->after(5s, [&] { ++fired; });
  auto cancelled = queue->after(5s, [&] { ++cancelledFired; });
  cancelled->cancel();

  // One millisecond short of the 5-second delay, so nothing may fire yet.
  fake.advance(4999ms);
  queue->sync([] {});  // everything due at this time has run before the sync task
  EXPECT_EQ(fired, 0);

  // Reaching exactly 5 seconds fires the first timer but not the cancelled one.
  fake.advance(1ms);
  queue->sync([] {});
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelledFired, 0);
}

TEST_F(DispatchQueueTest, EveryRepeatsUntilCancelled) {
  FakeClockScope fake;
  auto queue = DispatchQueue::create("every");
  std::atomic<int> ticks{0};
  auto timer = queue->every(1s, [&] { ++ticks; });
  // A 1-second period over 3 seconds fires at 1, 2 and 3 seconds, giving 3 ticks.
  fake.advance(3s);
  queue->sync([] {});
  EXPECT_EQ(ticks, 3);
  timer->cancel();
  fake.advance(3s);
  queue->sync([] {});
  EXPECT_EQ(ticks, 3);
}

TEST_F(DispatchQueueTest, MainQueueRunsOnTheMainLoop) {
  auto& main = DispatchQueue::main();
  EXPECT_TRUE(main.isCurrent());
  std::atomic<bool> ranOnMain{false};
  auto worker = DispatchQueue::create("worker");
  // The worker hands the task to the main loop, and pumpUntil on the test thread is what runs it.
  worker->async([&] { onMain([&] { ranOnMain = RunLoop::isMainThread(); }); });
  EXPECT_TRUE(pumpUntil([&] { return ranOnMain.load(); }));

  // sync to the main queue from a worker waits for the main loop to be pumped.
  std::atomic<bool> synced{false};
  worker->async([&] {
    // The worker stays blocked here until the test thread pumps the main loop.
    DispatchQueue::main().sync([] {});
    synced = true;
  });
  EXPECT_TRUE(pumpUntil([&] { return synced.load(); }));
}

TEST_F(DispatchQueueTest, DestroyingAQueueWaitsForTheRunningTask) {
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  auto queue = DispatchQueue::create("doomed");
  queue->async([&] {
    started = true;
    // Long enough for the destructor to start waiting in most runs; correct in all.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    finished = true;
  });
  ASSERT_TRUE(pumpUntil([&] { return started.load(); }));
  // Destroying the queue while its task is yielding must block until the task ends, so finished is
  // already true.
  queue.reset();
  EXPECT_TRUE(finished);
}

// Tells when the task that holds it is destroyed, whether it ran or not.
struct DropSignal {
  // Holds a reference, so the flag must outlive every task that carries a DropSignal.
  std::atomic<bool>& dropped;
  ~DropSignal() { dropped = true; }
};

TEST_F(DispatchQueueTest, QueueReleasedByItsOwnTaskDropsTheRestOfItsWork) {
  auto queue = DispatchQueue::create("self-release");
  std::atomic<bool> laterRan{false};
  std::atomic<bool> laterDropped{false};
  std::atomic<bool> timerDropped{false};
  auto* raw = queue.get();
  // Moving the only owner into the task means the queue lives exactly as long as this task holds
  // it; raw is used just to post it.
  raw->async([&, held = std::move(queue)]() mutable {
    auto later = std::make_shared<DropSignal>(laterDropped);
    held->async([&, later] { laterRan = true; });
    auto timer = std::make_shared<DropSignal>(timerDropped);
    held->after(1ms, [&, timer] { laterRan = true; });
    // After these resets the queued tasks own the only DropSignals, so each flag rises only when
    // its task is destroyed.
    later.reset();
    timer.reset();
    // The queue is destroyed from its own thread. The pending task and the 1 ms timer must then be
    // discarded without running, which sets both drop flags while laterRan stays false.
    held.reset();  // the last reference goes away on the queue's own thread
  });
  EXPECT_TRUE(pumpUntil([&] { return laterDropped && timerDropped; }));
  EXPECT_FALSE(laterRan);
}

}  // namespace
}  // namespace platform
