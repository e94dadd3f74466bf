/*
 * Wraps each POST in a task that a per-client serial queue runs through the client's transfer
 * session, with an atomic three-phase state deciding who delivers the single completion. post
 * records a weak reference to the task, pruning dead or finished ones, and enqueues run. run
 * claims a task by moving it from Queued to Running. cancel either claims a still-queued task
 * itself or, for a running one, relies on the cancel flag and wakes the session so the transfer
 * notices. Completions are posted to the main queue, and cancelAll and hasPendingRequests both
 * work from a snapshot of the tasks not yet finished.
 */
#include "platform/net/http_client.h"

#include <atomic>
#include <mutex>

#include "platform/foundation/dispatch_queue.h"
#include "platform/net/internal/curl_session.h"

namespace platform {
namespace {

// A request's life: Queued -> Running -> Finished, or Queued -> Finished when cancelled before
// its turn. Whoever moves it to Finished delivers the one completion.
class QueuedTask final : public HttpTask {
 public:
  enum Phase { kQueued, kRunning, kFinished };

  QueuedTask(HttpRequest request, HttpCompletion completion, UploadProgress progress,
             std::weak_ptr<net::CurlSession> session)
      : request_(std::move(request)),
        completion_(std::move(completion)),
        progress_(progress ? std::make_shared<const UploadProgress>(std::move(progress)) : nullptr),
        session_(std::move(session)) {}

  void cancel() override {
    // The flag is set before the phase check, so a task that run() claims at the same instant
    // still sees it inside perform().
    cancelled_.store(true);
    int expected = kQueued;
    // compare_exchange_strong lets only one of cancel() and run() win a queued task; when cancel
    // wins, run() later finds the phase is not Queued and returns without a transfer.
    if (phase_.compare_exchange_strong(expected, kFinished)) {
      deliver({nullptr, {}, HttpError{HttpError::kCancelled, "cancelled"}});
    } else if (expected == kRunning) {
      if (auto session = session_.lock()) session->wakeup();
    }
  }

  bool isFinished() const override { return phase_.load() == kFinished; }

  // Called on the client's queue when the task's turn comes.
  void run(net::CurlSession& session, const std::string& baseUrl) {
    int expected = kQueued;
    if (!phase_.compare_exchange_strong(expected, kRunning)) return;
    net::TransferOutcome outcome = session.perform(baseUrl, request_, cancelled_, progress_);
    // The phase becomes Finished before the completion is posted, so isFinished() is already true
    // when the completion runs.
    phase_.store(kFinished);
    deliver(std::move(outcome));
  }

 private:
  void deliver(net::TransferOutcome outcome) {
    // A request posted without a completion finishes with nothing posted.
    if (!completion_) return;
    onMain([completion = std::move(completion_), outcome = std::move(outcome)] {
      completion(outcome.response, outcome.body, outcome.error);
    });
  }

  HttpRequest request_;
  HttpCompletion completion_;
  // Shared so that each progress report posted to the main queue can hold the one callback.
  std::shared_ptr<const UploadProgress> progress_;
  std::weak_ptr<net::CurlSession> session_;
  std::atomic<int> phase_{kQueued};
  std::atomic<bool> cancelled_{false};
};

}  // namespace

struct HttpClient::Impl {
  std::string baseUrl;
  std::shared_ptr<net::CurlSession> session;
  std::shared_ptr<DispatchQueue> queue;

  mutable std::mutex mutex;
  std::vector<std::weak_ptr<QueuedTask>> tasks;  // not yet known to be finished

  // Locks each weak pointer under the mutex and returns strong references, so callers can cancel
  // or count tasks after the lock is released without a task being destroyed mid-loop.
  std::vector<std::shared_ptr<QueuedTask>> unfinished() const {
    std::lock_guard lock(mutex);
    std::vector<std::shared_ptr<QueuedTask>> result;
    for (const auto& weak : tasks)
      if (auto task = weak.lock(); task && !task->isFinished()) result.push_back(task);
    return result;
  }
};

HttpClient::HttpClient(std::string baseUrl, SecurityPolicy policy) : impl_(std::make_shared<Impl>()) {
  impl_->baseUrl = std::move(baseUrl);
  impl_->session = std::make_shared<net::CurlSession>(policy);
  // Requests of different clients run on different queues and do not wait for each other.
  impl_->queue = DispatchQueue::create("platform.net.http " + impl_->baseUrl);
}

// Completions from this cancellation are posted to the main queue, so they arrive after the
// destructor returns.
HttpClient::~HttpClient() { cancelAll(); }

const std::string& HttpClient::baseUrl() const { return impl_->baseUrl; }

std::shared_ptr<HttpTask> HttpClient::post(HttpRequest request, HttpCompletion completion,
                                           UploadProgress progress) {
  auto task = std::make_shared<QueuedTask>(std::move(request), std::move(completion),
                                           std::move(progress), impl_->session);
  {
    std::lock_guard lock(impl_->mutex);
    // Pruning on each post keeps the list from growing with finished requests.
    std::erase_if(impl_->tasks, [](const auto& weak) {
      auto alive = weak.lock();
      return !alive || alive->isFinished();
    });
    impl_->tasks.push_back(task);
  }
  // The lambda captures its own session pointer and a copy of the base URL, so a queued run stays
  // valid after the client is destroyed.
  impl_->queue->async([task, session = impl_->session, baseUrl = impl_->baseUrl] {
    task->run(*session, baseUrl);
  });
  return task;
}

void HttpClient::cancelAll() {
  for (const auto& task : impl_->unfinished()) task->cancel();
}

bool HttpClient::hasPendingRequests() const { return !impl_->unfinished().empty(); }

}  // namespace platform
