#include "platform/foundation/run_loop.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <pthread.h>

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;
using SteadyTime = SteadyClock::time_point;

class Loop;

// A delayed or repeating task. Its schedule fields belong to the loop's mutex; the task is
// taken out of the record while it runs, so a cancel from inside the task never destroys the
// function that is executing.
struct TimerRecord final : Cancellable {
  std::weak_ptr<Loop> loop;
  Clock::duration interval{};  // zero for a one-shot timer
  std::atomic<bool> cancelled{false};
  // Guarded by the loop's mutex.
  std::function<void()> task;
  Clock::time_point due;
  uint64_t seq = 0;
  bool scheduled = false;

  void cancel() override;
  bool isCancelled() const override { return cancelled.load(); }
};

// Ready work and timers run in the order of (time, sequence): a posted task counts from the
// moment it was posted, a timer from its due time. So a timer that came due before a task was
// posted runs first, which makes a post after Clock::advance a barrier for the due timers.
using OrderKey = std::pair<Clock::time_point, uint64_t>;

struct PostedTask {
  OrderKey key;
  std::function<void()> task;
};

class Loop final : public RunLoop, public std::enable_shared_from_this<Loop> {
 public:
  void post(std::function<void()> task) override {
    if (!task) return;
    std::lock_guard lock(mutex_);
    tasks_.push_back({{Clock::now(), nextSeq_++}, std::move(task)});
    wakeLocked();
  }

  CancellableRef postAfter(Clock::duration delay, std::function<void()> task) override {
    return schedule(delay, Clock::duration::zero(), std::move(task));
  }

  CancellableRef postRepeating(Clock::duration interval, std::function<void()> task) override {
    // A zero interval would fire forever without the clock moving.
    return schedule(interval, std::max(interval, Clock::duration(1)), std::move(task));
  }

  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds realTimeout) override {
    return pump(done, realLimitAfter(realTimeout), /*poll=*/true);
  }

  void drain() override {
    claimForCallingThread();
    while (runOne()) {
    }
  }

  void run() override {
    pump(
        [this] {
          std::lock_guard lock(mutex_);
          return std::exchange(stopRequested_, false);
        },
        SteadyTime::max(), /*poll=*/false);
  }

  void stop() override {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    wakeLocked();
  }

  // Gives the loop to `thread` before that thread starts pumping it.
  void assignOwner(std::thread::id thread) {
    std::thread::id none;
    owner_.compare_exchange_strong(none, thread);
  }

  bool isCurrent() const override { return owner_.load() == std::this_thread::get_id(); }

  // Makes the calling thread the loop's owner if it has none. Pumping a loop that another
  // thread owns would run that thread's work in the wrong place: a programming error that
  // is reported loudly rather than left to corrupt state.
  void claimForCallingThread() {
    auto me = std::this_thread::get_id();
    auto owner = owner_.load();
    if (owner == me) return;
    if (owner == std::thread::id() && owner_.compare_exchange_strong(owner, me)) return;
    if (owner == me) return;
    std::fprintf(stderr, "platform::RunLoop: a thread pumped a run loop that another thread owns\n");
    std::abort();
  }

  // Used by RunLoopThread: pumps until `quit` is set; stop() ends the loop only through it.
  void runUntilQuit(const std::atomic<bool>& quit) {
    pump([&quit] { return quit.load(); }, SteadyTime::max(), /*poll=*/false);
  }

  void wake() {
    std::lock_guard lock(mutex_);
    wakeLocked();
  }

  void unschedule(TimerRecord& record) {
    std::shared_ptr<TimerRecord> removed;
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (record.scheduled) {
        auto it = timers_.find({record.due, record.seq});
        if (it != timers_.end()) {
          removed = std::move(it->second);
          timers_.erase(it);
        }
        record.scheduled = false;
      }
      task = std::move(record.task);
    }
    // `removed` and `task` are released here, outside the lock: their captures may post.
  }

  // Destroys the dropped work outside the lock, since its captures may post.
  void discardPending() override {
    std::deque<PostedTask> tasks;
    std::map<OrderKey, std::shared_ptr<TimerRecord>> timers;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
      timers.swap(timers_);
      for (auto& [key, record] : timers) record->scheduled = false;
    }
  }

 private:
  static SteadyTime realLimitAfter(std::chrono::milliseconds timeout) {
    auto now = SteadyClock::now();
    if (timeout <= std::chrono::milliseconds::zero()) return now;
    auto room = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::max() - now);
    return timeout >= room ? SteadyTime::max() : now + timeout;
  }

  // Wakes a sleeping pump; a pump about to sleep sees `wakePending_` and looks again at
  // whatever condition it was checking outside the lock.
  void wakeLocked() {
    wakePending_ = true;
    if (sleepers_ > 0) wakeup_.notify_all();
  }

  CancellableRef schedule(Clock::duration delay, Clock::duration interval,
                          std::function<void()> task) {
    auto record = std::make_shared<TimerRecord>();
    record->loop = weak_from_this();
    record->interval = interval;
    if (!task) {
      record->cancelled = true;
      return record;
    }
    std::lock_guard lock(mutex_);
    record->task = std::move(task);
    record->due = Clock::now() + std::max(delay, Clock::duration::zero());
    record->seq = nextSeq_++;
    insertLocked(record);
    wakeLocked();
    return record;
  }

  void insertLocked(const std::shared_ptr<TimerRecord>& record) {
    record->scheduled = true;
    timers_.emplace(OrderKey{record->due, record->seq}, record);
  }

  // Runs the earliest ready task or due timer; false when nothing is ready.
  bool runOne() {
    std::function<void()> task;
    std::shared_ptr<TimerRecord> timer;
    {
      std::lock_guard lock(mutex_);
      const bool timerDue = !timers_.empty() && timers_.begin()->first.first <= Clock::now();
      const bool taskReady = !tasks_.empty();
      if (!timerDue && !taskReady) return false;
      if (timerDue && (!taskReady || timers_.begin()->first < tasks_.front().key)) {
        timer = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        timer->scheduled = false;
        task = std::move(timer->task);
      } else {
        task = std::move(tasks_.front().task);
        tasks_.pop_front();
      }
    }
    if (timer && timer->cancelled) return true;
    task();
    if (timer && timer->interval > Clock::duration::zero()) rearm(timer, std::move(task));
    return true;
  }

  // Puts a repeating timer back with its next due time. A timer that fell behind (a fake
  // clock advanced by several intervals) fires once for every interval that passed. It keeps
  // the sequence number of its scheduling, so a task posted after the clock reached the next
  // due time still runs after it.
  void rearm(const std::shared_ptr<TimerRecord>& timer, std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      if (!timer->cancelled) {
        timer->task = std::move(task);
        timer->due += timer->interval;
        insertLocked(timer);
        return;
      }
    }
    // Cancelled while it ran: `task` is released here, outside the lock.
  }

  bool pump(const std::function<bool()>& done, SteadyTime realLimit, bool poll) {
    claimForCallingThread();
    // A predicate may depend on state that another thread changes without posting here, so
    // runUntil also looks at it now and then while idle, backing off from 100 µs to 4 ms.
    constexpr auto kFirstPoll = std::chrono::microseconds(100);
    constexpr auto kLastPoll = std::chrono::milliseconds(4);
    SteadyClock::duration pollEvery = kFirstPoll;
    for (;;) {
      if (done()) return true;
      if (runOne()) {
        pollEvery = kFirstPoll;
        continue;
      }
      auto steadyNow = SteadyClock::now();
      if (steadyNow >= realLimit) return done();
      std::unique_lock lock(mutex_);
      if (!tasks_.empty() || std::exchange(wakePending_, false)) continue;
      auto deadline = timers_.empty() ? Clock::time_point::max() : timers_.begin()->first.first;
      auto wakeAt = realLimit;
      if (poll) {
        if (realLimit - steadyNow > pollEvery) wakeAt = steadyNow + pollEvery;
        pollEvery = std::min<SteadyClock::duration>(pollEvery * 2, kLastPoll);
      }
      ++sleepers_;
      Clock::waitUntil(wakeup_, lock, deadline, wakeAt);
      --sleepers_;
    }
  }

  std::mutex mutex_;
  std::condition_variable_any wakeup_;
  std::deque<PostedTask> tasks_;
  std::map<OrderKey, std::shared_ptr<TimerRecord>> timers_;
  uint64_t nextSeq_ = 0;
  int sleepers_ = 0;
  bool stopRequested_ = false;
  bool wakePending_ = false;
  std::atomic<std::thread::id> owner_{};
};

void TimerRecord::cancel() {
  cancelled = true;
  if (auto owner = loop.lock()) owner->unschedule(*this);
}

Loop& mainLoop() {
  // Never destroyed: queues and threads may still post to it while the process exits.
  static auto* instance = new std::shared_ptr<Loop>(std::make_shared<Loop>());
  return **instance;
}

// The loop of a thread that is not the main thread, made on first use (or installed by a
// RunLoopThread) and released when the thread ends.
thread_local std::shared_ptr<Loop> threadLoop;

}  // namespace

RunLoop& RunLoop::main() { return mainLoop(); }

RunLoop& RunLoop::current() {
  auto& main = mainLoop();
  if (main.isCurrent()) return main;
  if (!threadLoop) {
    threadLoop = std::make_shared<Loop>();
    threadLoop->claimForCallingThread();
  }
  return *threadLoop;
}

bool RunLoop::isMainThread() { return mainLoop().isCurrent(); }

// ---------------------------------------------------------------------------------------------

struct RunLoopThread::Impl {
  // Shared with the thread, which may outlive this object when it is destroyed from a task
  // running on the thread itself.
  struct State {
    std::string name;
    std::shared_ptr<Loop> loop = std::make_shared<Loop>();
    std::atomic<bool> quit{false};
  };
  std::shared_ptr<State> state = std::make_shared<State>();
  std::thread thread;
};

RunLoopThread::RunLoopThread(std::string name) : impl_(std::make_unique<Impl>()) {
  impl_->state->name = std::move(name);
  impl_->thread = std::thread([state = impl_->state] {
    // Thread names are limited to 15 bytes; the rest is only for humans anyway.
    pthread_setname_np(pthread_self(), state->name.substr(0, 15).c_str());
    state->loop->claimForCallingThread();
    threadLoop = state->loop;
    state->loop->runUntilQuit(state->quit);
    state->loop->discardPending();
    threadLoop.reset();
  });
  impl_->state->loop->assignOwner(impl_->thread.get_id());
}

RunLoopThread::~RunLoopThread() {
  auto& state = *impl_->state;
  state.quit = true;
  state.loop->wake();
  if (impl_->thread.get_id() == std::this_thread::get_id()) {
    // Destroyed by one of its own tasks: the thread finishes that task, then ends by itself.
    impl_->thread.detach();
  } else {
    impl_->thread.join();
  }
}

RunLoop& RunLoopThread::loop() { return *impl_->state->loop; }

const std::string& RunLoopThread::name() const { return impl_->state->name; }

}  // namespace platform
