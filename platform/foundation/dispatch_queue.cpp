/*
 * Implements DispatchQueue in two ways: a serial queue that owns a RunLoopThread and posts to its
 * loop, and a main queue that forwards to RunLoop::main(). Both use runAndWait for sync, which
 * posts the task and blocks on a condition variable until the loop has run it. Both run a sync
 * task directly when called from their own loop, because waiting there would block the loop that
 * has to run it.
 */
#include "platform/foundation/dispatch_queue.h"

#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

// Posts `task` to `loop` and blocks the calling thread until it has run there.
void runAndWait(RunLoop& loop, const std::function<void()>& task) {
  // These locals live on the caller's stack and the posted lambda captures them by reference. That
  // holds only because the caller does not return before done is set.
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  loop.post([&] {
    task();
    // Notified under the lock: the waiter cannot return (and destroy these locals) before
    // notify_one has finished.
    std::lock_guard lock(mutex);
    done = true;
    finished.notify_one();
  });
  std::unique_lock lock(mutex);
  // The predicate covers spurious wake-ups and a task that finishes before the wait begins.
  finished.wait(lock, [&] { return done; });
}

class SerialQueue final : public DispatchQueue {
 public:
  // Members are declared label_, thread_, loop_, so thread_ is built from an initialized label_
  // and loop_ binds to the loop of a thread_ that already exists.
  explicit SerialQueue(std::string label)
      : label_(std::move(label)), thread_(label_), loop_(thread_.loop()) {}

  const std::string& label() const override { return label_; }
  void async(std::function<void()> task) override { loop_.post(std::move(task)); }

  void sync(const std::function<void()>& task) override {
    // An empty function is ignored rather than posted, so it cannot throw bad_function_call on the
    // loop.
    if (!task) return;
    if (isCurrent()) {
      task();
    } else {
      runAndWait(loop_, task);
    }
  }

  CancellableRef after(Clock::duration delay, std::function<void()> task) override {
    return loop_.postAfter(delay, std::move(task));
  }
  CancellableRef every(Clock::duration interval, std::function<void()> task) override {
    return loop_.postRepeating(interval, std::move(task));
  }
  bool isCurrent() const override { return loop_.isCurrent(); }

 private:
  std::string label_;
  RunLoopThread thread_;
  RunLoop& loop_;
};

class MainQueue final : public DispatchQueue {
 public:
  const std::string& label() const override { return label_; }
  void async(std::function<void()> task) override { RunLoop::main().post(std::move(task)); }

  void sync(const std::function<void()>& task) override {
    if (!task) return;
    if (isCurrent()) {
      task();
    } else {
      runAndWait(RunLoop::main(), task);
    }
  }

  CancellableRef after(Clock::duration delay, std::function<void()> task) override {
    return RunLoop::main().postAfter(delay, std::move(task));
  }
  CancellableRef every(Clock::duration interval, std::function<void()> task) override {
    return RunLoop::main().postRepeating(interval, std::move(task));
  }
  bool isCurrent() const override { return RunLoop::isMainThread(); }

 private:
  std::string label_ = "main";
};

}  // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::create(std::string label) {
  return std::make_shared<SerialQueue>(std::move(label));
}

DispatchQueue& DispatchQueue::main() {
  // Never destroyed, like the other process-wide singletons.
  static auto* instance = new MainQueue;
  return *instance;
}

}  // namespace platform
