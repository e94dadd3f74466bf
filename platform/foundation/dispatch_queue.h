#pragma once
// Serial dispatch queues. A queue runs one task at a time, in order, on a thread of its own;
// the main queue runs its tasks on the main run loop. Destroying a queue drops the work that
// has not started and waits for the task that is running.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace platform {

class DispatchQueue {
 public:
  // A new serial queue named `label`.
  static std::shared_ptr<DispatchQueue> create(std::string label);
  static DispatchQueue& main();

  virtual ~DispatchQueue() = default;

  virtual const std::string& label() const = 0;
  virtual void async(std::function<void()> task) = 0;
  // Runs `task` and waits for it; called from the queue itself it runs at once.
  virtual void sync(const std::function<void()>& task) = 0;
  // Runs `task` on the queue once `delay` has passed on the clock.
  virtual CancellableRef after(Clock::duration delay, std::function<void()> task) = 0;
  // A repeating timer source on this queue.
  virtual CancellableRef every(Clock::duration interval, std::function<void()> task) = 0;
  virtual bool isCurrent() const = 0;
};

// Shorthand for posting to the main queue.
inline void onMain(std::function<void()> task) { DispatchQueue::main().async(std::move(task)); }

}  // namespace platform
