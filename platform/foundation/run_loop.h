#pragma once
// Run loops: a thread's queue of tasks and timers. The main loop belongs to the thread that
// first pumps it (the process's main thread in the executable, the test's thread in tests);
// every completion, screen update and reader result is posted there.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/clock.h"

namespace platform {

// A scheduled task or timer that can be cancelled; cancelling after it ran does nothing.
class Cancellable {
 public:
  virtual ~Cancellable() = default;
  virtual void cancel() = 0;
  virtual bool isCancelled() const = 0;
};
using CancellableRef = std::shared_ptr<Cancellable>;

class RunLoop {
 public:
  static RunLoop& main();
  // The loop of the calling thread, created on first use.
  static RunLoop& current();
  static bool isMainThread();

  virtual ~RunLoop() = default;

  virtual void post(std::function<void()> task) = 0;
  // Runs `task` once `delay` has passed on the clock.
  virtual CancellableRef postAfter(Clock::duration delay, std::function<void()> task) = 0;
  // Runs `task` every `interval` on the clock until cancelled. A timer that fell behind (a
  // fake clock advanced by several intervals) fires once for every interval that passed.
  virtual CancellableRef postRepeating(Clock::duration interval, std::function<void()> task) = 0;

  // Pumps this loop on the calling thread until `done` holds or `realTimeout` of real time has
  // passed (real time, so that a test on a fake clock cannot hang). Returns done(). It may be
  // called from a task of this loop (the inner call runs the tasks that follow). Only the
  // loop's own thread may pump it: pumping another thread's loop stops the process.
  virtual bool runUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds realTimeout = std::chrono::seconds(10)) = 0;
  // Runs every task that is due now, then returns.
  virtual void drain() = 0;
  // Pumps until stop() is called. A stop() that comes while the loop is not running is kept
  // and ends the next run() at once, so a stop sent just before a thread starts its run() is
  // not lost.
  virtual void run() = 0;
  virtual void stop() = 0;
  virtual bool isCurrent() const = 0;
  // Drops every task and timer that has not run yet (tests clear the main loop between cases).
  virtual void discardPending() = 0;
};

// A thread of its own that runs a run loop until the object is destroyed. Destruction drops
// the work that has not started and waits for a task that is running (unless a task of the
// thread itself destroys the object: then the thread ends by itself after that task).
class RunLoopThread {
 public:
  explicit RunLoopThread(std::string name);
  ~RunLoopThread();
  RunLoopThread(const RunLoopThread&) = delete;
  RunLoopThread& operator=(const RunLoopThread&) = delete;

  RunLoop& loop();
  const std::string& name() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
