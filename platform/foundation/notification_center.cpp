#include "platform/foundation/notification_center.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

struct Observation {
  NotificationCenter::ObservationId id = 0;
  std::weak_ptr<void> observer;
  const void* observerAddress = nullptr;  // null: the observation has no owner
  bool gone() const { return observerAddress && observer.expired(); }
  NotificationCenter::Handler handler;
  // Cleared on removal, so that a post already under way skips it.
  std::atomic<bool> active{true};
};

using ObservationRef = std::shared_ptr<Observation>;

}  // namespace

struct NotificationCenter::Impl {
  std::mutex mutex;
  ObservationId nextId = 1;
  // Per name, in the order of registration.
  std::unordered_map<std::string, std::vector<ObservationRef>> byName;

  // Removes the observations that `drop` selects; the removed ones are returned so that
  // their handlers are destroyed outside the lock.
  template <typename Predicate>
  std::vector<ObservationRef> removeLocked(std::vector<ObservationRef>& list, Predicate drop) {
    std::vector<ObservationRef> removed;
    auto keep = std::stable_partition(list.begin(), list.end(),
                                      [&](const ObservationRef& o) { return !drop(*o); });
    for (auto it = keep; it != list.end(); ++it) {
      (*it)->active = false;
      removed.push_back(std::move(*it));
    }
    list.erase(keep, list.end());
    return removed;
  }

  std::vector<ObservationRef> removeWhere(const std::function<bool(const Observation&)>& drop,
                                          const std::string* onlyName) {
    std::vector<ObservationRef> removed;
    std::lock_guard lock(mutex);
    for (auto it = byName.begin(); it != byName.end();) {
      if (!onlyName || it->first == *onlyName) {
        auto gone = removeLocked(it->second, drop);
        removed.insert(removed.end(), std::make_move_iterator(gone.begin()),
                       std::make_move_iterator(gone.end()));
      }
      it = it->second.empty() ? byName.erase(it) : std::next(it);
    }
    return removed;
  }
};

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never destroyed: observers may unregister from static destructors.
  static auto* instance = new NotificationCenter;
  return *instance;
}

NotificationCenter::ObservationId NotificationCenter::addObserver(
    const std::shared_ptr<void>& observer, const std::string& name, Handler handler) {
  auto observation = std::make_shared<Observation>();
  observation->observer = observer;
  observation->observerAddress = observer.get();
  observation->handler = std::move(handler);

  std::vector<ObservationRef> expired;
  std::lock_guard lock(impl_->mutex);
  observation->id = impl_->nextId++;
  auto& list = impl_->byName[name];
  // Sweep observations whose observers are gone, so that a name posted rarely does not
  // collect them forever.
  expired = impl_->removeLocked(list, [](const Observation& o) { return o.gone(); });
  list.push_back(std::move(observation));
  return list.back()->id;
}

void NotificationCenter::removeObservation(ObservationId id) {
  impl_->removeWhere([id](const Observation& o) { return o.id == id; }, nullptr);
}

void NotificationCenter::removeObserver(const void* observer) {
  if (!observer) return;
  impl_->removeWhere([observer](const Observation& o) { return o.observerAddress == observer; },
                     nullptr);
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
  if (!observer) return;
  impl_->removeWhere([observer](const Observation& o) { return o.observerAddress == observer; },
                     &name);
}

void NotificationCenter::post(const std::string& name, std::any object, Value userInfo) {
  // Handlers run without the lock, over a snapshot: they may observe, remove and post.
  std::vector<ObservationRef> snapshot;
  {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->byName.find(name);
    if (it == impl_->byName.end()) return;
    snapshot = it->second;
  }
  const Notification notification{name, std::move(object), std::move(userInfo)};
  bool sawExpired = false;
  for (const auto& observation : snapshot) {
    if (!observation->active) continue;
    auto observer = observation->observer.lock();  // kept alive while its handler runs
    if (observation->gone()) {
      sawExpired = true;
      continue;
    }
    if (observation->handler) observation->handler(notification);
  }
  if (sawExpired) {
    impl_->removeWhere([](const Observation& o) { return o.gone(); }, &name);
  }
}

}  // namespace platform
